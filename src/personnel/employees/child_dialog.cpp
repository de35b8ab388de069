/*
 * Edits one deti row. load reads the name and birth date into the two fields; okClicked validates
 * them and writes them back with an update inside runAction, closing the dialog only when that
 * action succeeds. The dialog is created once and reused, so load must run before each showing.
 */
#include "personnel/employees/child_dialog.h"

#include "common/action.h"
#include "common/record_fields.h"
#include "common/screen_registry.h"
#include "common/sql_literals.h"
#include "personnel/employees/card_fields.h"
#include "platform/db.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

ChildDialog::ChildDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm7"));
    setWindowTitle(QStringLiteral("Дети"));
    m_name = card_fields::textEdit(QStringLiteral("name"), 100, this);
    m_birthday = card_fields::dateEdit(QStringLiteral("birthday"), this);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("ФИО"), m_name);
    form->addRow(QStringLiteral("Дата рождения"), m_birthday);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Ok !"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &ChildDialog::okClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    resize(420, 0);
}

void ChildDialog::load(Id id)
{
    m_id = id;
    const QSqlRecord row =
        m_ctx.db.query(QStringLiteral("select * from deti where id=") + sqlId(id)).value(0);
    m_name->setText(fields::text(row, "name"));
    card_fields::setDate(m_birthday, fields::date(row, "birthday"));
    // Resets the result left by an earlier showing, so closing the window without Ok reads as
    // rejected.
    setResult(Rejected);
    m_name->setFocus();
}

void ChildDialog::okClicked()
{
    // The date check runs first; when it fails, the text is not checked and no message about it is
    // shown.
    if (!card_fields::requireDate(m_birthday) || !card_fields::fitWin1251(m_ctx.desktop, {m_name}))
        return;
    // accept runs only when the update went through runAction without failing; otherwise the
    // dialog stays open with the user's input.
    if (runAction(m_ctx.db, m_ctx.desktop, [this] {
            m_ctx.db.exec(QStringLiteral("update deti set name=") + sqlText(m_name->text()) +
                          QStringLiteral(",birthday=") + sqlDate(card_fields::date(m_birthday)) +
                          QStringLiteral(" where id=") + sqlId(m_id));
        }))
        accept();
}
