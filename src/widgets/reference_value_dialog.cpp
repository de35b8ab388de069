/*
 * Edits the name of one sprkand row. load() remembers the id and puts that row's trimmed name into
 * the field; confirm(), also wired to "Ok !", checks the text, then writes name and its
 * upperSearch copy name2 in one update through runAction. The dialog closes only when that write
 * succeeded. confirm() updates the id given to the last load(), so load() has to come first;
 * before any load the id is 0.
 */
#include "widgets/reference_value_dialog.h"

#include "common/action.h"
#include "common/screen_registry.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "common/win1251.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ReferenceValueDialog::ReferenceValueDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm48"));
    setWindowTitle(QStringLiteral("Значение элемента Справочника"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edit1"));
    // The field accepts at most 100 characters, so no name longer than that reaches the update
    // from here.
    m_name->setMaxLength(100);

    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    // The clicked connection drops confirm()'s bool; on false the dialog simply stays open with
    // the focus back in the field.
    connect(ok, &QPushButton::clicked, this, &ReferenceValueDialog::confirm);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    // Only "Ok !" is the default button, so Enter confirms rather than cancels.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Значение"), this));
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    setMinimumWidth(460);
}

void ReferenceValueDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus is set after the base showEvent so that every showing starts in the name field.
    m_name->setFocus();
}

void ReferenceValueDialog::load(Id id)
{
    m_id = id;
    m_name->setText(m_ctx.db.scalar(QStringLiteral("select name from sprkand where id=") + sqlId(id))
                        .toString()
                        .trimmed());
}

bool ReferenceValueDialog::checkName()
{
    // The blank check runs after the storage check and replaces its message, so a name of only
    // spaces reports just "Не указано наименование".
    QString message = win1251::unfitMessage(m_name->text());
    if (m_name->text().trimmed().isEmpty())
        message = QStringLiteral("Не указано наименование");
    if (message.isEmpty())
        return true;
    // After the warning the focus goes back to the field so the user can correct the text at once.
    m_ctx.desktop.warn({message});
    m_name->setFocus();
    return false;
}

bool ReferenceValueDialog::confirm()
{
    if (!checkName())
        return false;
    // The text is written as typed, without the trimming load() applies. The three parts of the
    // statement are joined with newlines, and name2 is derived from the same text by upperSearch.
    const bool written = runAction(m_ctx.db, m_ctx.desktop, [this] {
        m_ctx.db.exec(QStringLiteral("update sprkand set name=") + sqlText(m_name->text()) +
                      QLatin1Char('\n') + QStringLiteral(",name2=") + sqlText(upperSearch(m_name->text())) +
                      QLatin1Char('\n') + QStringLiteral("where id=") + sqlId(m_id));
    });
    // accept() runs only after a successful write; if runAction reports a failure, the editor
    // stays open with the text kept.
    if (written)
        accept();
    return written;
}
