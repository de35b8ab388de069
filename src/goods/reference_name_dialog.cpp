/*
 * Edits one row of a reference table. load reads its name and, for groups, fills the section list
 * and picks the stored section; okClicked checks the name, then save writes name, search name and
 * section in one update. Nothing is committed here, and result() is reset on every load so the
 * caller can tell whether this opening ended with Ok.
 */
#include "goods/reference_name_dialog.h"

#include "common/action.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "common/win1251.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared by load and chosenSectionId, so both see the sections in the same order.
const QString kSections = QStringLiteral("select * from razdel order by name");

bool isGroups(const QString &table)
{
    return table.compare(QLatin1String("gruppat"), Qt::CaseInsensitive) == 0;
}

bool isSections(const QString &table)
{
    return table.compare(QLatin1String("razdel"), Qt::CaseInsensitive) == 0;
}

} // namespace

ReferenceNameDialog::ReferenceNameDialog(Db &db, Desktop &desktop, QWidget *parent)
    : QDialog(parent), m_db(db), m_desktop(desktop)
{
    setObjectName(QStringLiteral("TForm66"));
    setWindowTitle(QStringLiteral("Ввод данных"));
    setupFields();
}

void ReferenceNameDialog::setupFields()
{
    m_nameLabel = new QLabel(QStringLiteral("Наименование"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("JvEdit1"));
    // Names longer than 100 characters cannot be typed.
    m_name->setMaxLength(100);
    m_name->setMinimumWidth(440);
    m_sectionLabel = new QLabel(QStringLiteral("Раздел"), this);
    m_section = new QComboBox(this);
    m_section->setObjectName(QStringLiteral("ComboBox1"));

    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ReferenceNameDialog::okClicked);
    auto *cancel = new QPushButton(QStringLiteral("Отменить"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_nameLabel);
    layout->addWidget(m_name);
    layout->addWidget(m_sectionLabel);
    layout->addWidget(m_section);
    layout->addLayout(buttons);
    // The dialog fits what it shows: it closes up when the section is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ReferenceNameDialog::load(const QString &table, Id id)
{
    m_table = table;
    m_id = id;
    // Without this, an Ok from an earlier opening would still read as Accepted.
    setResult(Rejected);
    m_nameLabel->setText(isGroups(table)     ? QStringLiteral("Наименование группы")
                         : isSections(table) ? QStringLiteral("Наименование раздела")
                                             : QStringLiteral("Наименование"));
    const QSqlRecord row =
        m_db.query(QStringLiteral("select * from ") + table + QStringLiteral(" where id=") + sqlId(id))
            .value(0);
    // The stored name is trimmed before it is shown.
    m_name->setText(row.value(QStringLiteral("name")).toString().trimmed());
    m_name->setFocus();

    m_sectionLabel->setVisible(isGroups(table));
    m_section->setVisible(isGroups(table));
    // Cleared for every table so a later group does not see stale items.
    m_section->clear();
    if (!isGroups(table))
        return;
    const Id sectionId = toId(row.value(QStringLiteral("idrazdel")));
    // When no section has the stored id, the combo stays on index 0, the first section by name,
    // since Qt selects the first item added.
    for (const QSqlRecord &section : m_db.query(kSections)) {
        m_section->addItem(section.value(QStringLiteral("name")).toString().trimmed());
        if (toId(section.value(QStringLiteral("id"))) == sectionId)
            m_section->setCurrentIndex(m_section->count() - 1);
    }
}

// The section is found again by its shown name; with two equal names the
// later one in the list wins, and an unknown name means no section.
Id ReferenceNameDialog::chosenSectionId()
{
    const QString chosen = m_section->currentText();
    Id id = 0;
    for (const QSqlRecord &section : m_db.query(kSections)) {
        if (section.value(QStringLiteral("name")).toString().trimmed() == chosen)
            id = toId(section.value(QStringLiteral("id")));
    }
    return id;
}

bool ReferenceNameDialog::nameFits()
{
    // The encoding check comes first; a blank name is refused only when it passes that check.
    QString message = win1251::unfitMessage(m_name->text());
    if (message.isEmpty() && m_name->text().trimmed().isEmpty())
        message = QStringLiteral("Не указано наименование");
    if (message.isEmpty())
        return true;
    m_desktop.warn({message});
    m_name->setFocus();
    return false;
}

void ReferenceNameDialog::save()
{
    // Section names are kept in capitals.
    const QString name =
        isSections(m_table) ? upperWin1251(m_name->text().trimmed()) : m_name->text().trimmed();
    QString sql = QStringLiteral("update ") + m_table + QStringLiteral(" set name=") + sqlText(name) +
                  QStringLiteral(",name2=") + sqlText(upperSearch(name));
    if (isGroups(m_table))
        sql += QStringLiteral(",idrazdel=") + sqlId(chosenSectionId());
    m_db.exec(sql + QStringLiteral(" where id=") + sqlId(m_id));
}

void ReferenceNameDialog::okClicked()
{
    // The update runs only for a fitting name, and the dialog closes only when runAction reports
    // success.
    if (nameFits() && runAction(m_db, m_desktop, [this] { save(); }))
        accept();
}
