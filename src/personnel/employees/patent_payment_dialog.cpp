/*
 * Edits the payment date and the paid period of one patobrt row. load reads the row into three
 * date editors and leaves the result Rejected. okClicked checks every date, then writes all three
 * back by the id that load kept, so load must run before okClicked. The dialog is accepted only
 * when runAction reports that the update went through.
 */
#include "personnel/employees/patent_payment_dialog.h"

#include "common/action.h"
#include "common/record_fields.h"
#include "common/screen_registry.h"
#include "common/sql_literals.h"
#include "personnel/employees/card_fields.h"
#include "platform/db.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>

PatentPaymentDialog::PatentPaymentDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm15"));
    setWindowTitle(QStringLiteral("Оплата Патента"));
    // Each editor carries the column name it stands for, the same names that load reads and
    // okClicked writes.
    m_dat = card_fields::dateEdit(QStringLiteral("dat"), this);
    m_start = card_fields::dateEdit(QStringLiteral("datstart"), this);
    m_end = card_fields::dateEdit(QStringLiteral("datend"), this);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Дата оплаты"), m_dat);
    form->addRow(QStringLiteral("Оплачен период с даты "), m_start);
    form->addRow(QStringLiteral("по дату "), m_end);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Ok !"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &PatentPaymentDialog::okClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void PatentPaymentDialog::load(Id id)
{
    m_id = id;
    // Only the first row of the result is used, and the id is expected to pick exactly one row.
    const QSqlRecord row =
        m_ctx.db.query(QStringLiteral("select * from patobrt where id=") + sqlId(id)).value(0);
    card_fields::setDate(m_dat, fields::date(row, "dat"));
    card_fields::setDate(m_start, fields::date(row, "datstart"));
    card_fields::setDate(m_end, fields::date(row, "datend"));
    // The result is reset on every load, so after a reload it reads Accepted only if okClicked
    // accepts again.
    setResult(Rejected);
}

void PatentPaymentDialog::okClicked()
{
    // The dates are checked in form order, and the first failure stops the save, so nothing is
    // written while any date is missing.
    for (QDateEdit *edit : {m_dat, m_start, m_end}) {
        if (!card_fields::requireDate(edit))
            return;
    }
    // accept runs only when runAction returns true, so a failed update leaves the dialog open with
    // the entered dates intact.
    if (runAction(m_ctx.db, m_ctx.desktop, [this] {
            m_ctx.db.exec(QStringLiteral("update patobrt set dat=") + sqlDate(card_fields::date(m_dat)) +
                          QStringLiteral(",datstart=") + sqlDate(card_fields::date(m_start)) +
                          QStringLiteral(",datend=") + sqlDate(card_fields::date(m_end)) +
                          QStringLiteral(" where id=") + sqlId(m_id));
        }))
        accept();
}
