/*
 * Edits the name of one branch or division. load stores the level and id, sets the captions for
 * that level and reads the current name. okClicked checks the typed name with nameProblem, then
 * writes it through enterprise::rename inside runAction, and closes only when the action succeeds.
 * load must run before okClicked, because rename writes to the level and id that load stored.
 */
#include "personnel/enterprise/unit_name_dialog.h"

#include "common/action.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

UnitNameDialog::UnitNameDialog(Db &db, Desktop &desktop, QWidget *parent)
    : QDialog(parent), m_db(db), m_desktop(desktop)
{
    setObjectName(QStringLiteral("UnitNameDialog"));
    m_label = new QLabel(QStringLiteral("Наименование"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("JvEdit1"));
    m_name->setMaxLength(100);
    m_name->setMinimumWidth(440);
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &UnitNameDialog::okClicked);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    // SetFixedSize sizes the dialog to its contents and keeps it from being resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void UnitNameDialog::load(enterprise::Level level, Id id)
{
    m_level = level;
    m_id = id;
    // The result is reset, so a dialog closed without "Ok !" reports Rejected even when its
    // previous use was accepted.
    setResult(Rejected);
    const bool branch = level == enterprise::Level::Branch;
    // Every level other than Branch gets the division captions.
    setWindowTitle(branch ? QStringLiteral("Филиал (Торговая точка)") : QStringLiteral("Подразделение"));
    m_label->setText(branch ? QStringLiteral("Наименование Филиала (Торговой точки)")
                            : QStringLiteral("Наименование Подразделения"));
    m_name->setText(enterprise::nameOf(m_db, level, id));
    // The old name is selected, so typing replaces it.
    m_name->selectAll();
    m_name->setFocus();
}

void UnitNameDialog::okClicked()
{
    // A refused name is only warned about and focus returns to the field; nothing is written.
    if (const QString problem = enterprise::nameProblem(m_name->text()); !problem.isEmpty()) {
        m_desktop.warn({problem});
        m_name->setFocus();
        return;
    }
    // accept runs only when runAction reports success; on failure the dialog stays open with the
    // typed name.
    if (runAction(m_db, m_desktop, [this] { enterprise::rename(m_db, m_level, m_id, m_name->text()); }))
        accept();
}
