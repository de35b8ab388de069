/*
 * Edits one patent row and its patobrt payments. load reads the patent, fills the payment grid and
 * "Оплачен до" through loadPayments, then applies the access level. The add, edit and delete slots
 * write patobrt rows at once and reload the grid, keeping the touched row current; a payment is
 * edited in the single PatentPaymentDialog, run through m_run, which setDialogRunner can replace.
 * okClicked checks the fields, asks about each break between payment periods and updates the
 * patent. A disabled first payment button marks the dialog as read-only for every payment slot.
 */
#include "personnel/employees/patent_dialog.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/record_fields.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "personnel/employees/card_rules.h"
#include "personnel/employees/employee_records.h"
#include "personnel/employees/patent_payment_dialog.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every column is a date: the column index picks dat, datstart or datend, and roles other than
// display get an empty value.
QVariant paymentCell(const QSqlRecord &row, int column, int role)
{
    if (role != Qt::DisplayRole)
        return {};
    static const char *const columns[] = {"dat", "datstart", "datend"};
    return card_rules::dateText(fields::date(row, columns[column]));
}

} // namespace

PatentDialog::PatentDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm14"));
    setWindowTitle(QStringLiteral("Патент"));
    // Created once and reused for every payment this dialog adds or edits.
    m_payment = new PatentPaymentDialog(ctx, this);
    m_ser = card_fields::textEdit(QStringLiteral("ser"), 10, this);
    m_num = card_fields::textEdit(QStringLiteral("num"), 20, this);
    m_dat = card_fields::dateEdit(QStringLiteral("dat"), this);
    m_datend = card_fields::dateEdit(QStringLiteral("datend"), this);
    // Read-only because its value comes from the payments, set by loadPayments.
    m_datend->setReadOnly(true);
    m_tclose = new QCheckBox(QStringLiteral("Отправить в архив"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Серия"), m_ser);
    form->addRow(QStringLiteral("Номер"), m_num);
    form->addRow(QStringLiteral("Дата выдачи"), m_dat);
    form->addRow(QStringLiteral("Оплачен до"), m_datend);
    form->addRow(m_tclose);

    m_grid = new ListGrid(
        new CellsModel({QStringLiteral("Оплачено"), QStringLiteral("С даты"), QStringLiteral("по дату")},
                       paymentCell, this),
        this);
    auto *paymentRow = new QHBoxLayout;
    // Creates each payment button, connects it and appends it to m_paymentButtons in the order
    // Add, Edit, Delete; the slots test first(), the Add button, as the read-only flag.
    const auto add = [this, paymentRow](const QString &text, const QString &hint,
                                        void (PatentDialog::*slot)()) {
        QPushButton *b = card_fields::button(text, hint, this);
        connect(b, &QPushButton::clicked, this, slot);
        paymentRow->addWidget(b);
        m_paymentButtons << b;
    };
    add(QStringLiteral("Добавить"), QStringLiteral("Добавить запись"), &PatentDialog::addPayment);
    add(QStringLiteral("Изменить"), QStringLiteral("Редактировать запись"), &PatentDialog::editPayment);
    add(QStringLiteral("Удалить"), QStringLiteral("Удалить запись"), &PatentDialog::deletePayment);
    paymentRow->addStretch();
    auto *paymentsBox = new QGroupBox(QStringLiteral("Оплата патента"), this);
    auto *paymentsLayout = new QVBoxLayout(paymentsBox);
    paymentsLayout->addLayout(paymentRow);
    paymentsLayout->addWidget(m_grid);
    connect(m_grid, &QTableView::doubleClicked, this, &PatentDialog::editPayment);

    auto *ok = card_fields::button(QStringLiteral("Ok !"), QString(), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &PatentDialog::okClicked);
    m_cancel = card_fields::button(QStringLiteral("Отмена"), QString(), this);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(paymentsBox, 1);
    layout->addLayout(buttons);
    resize(460, 460);
}

void PatentDialog::load(Id id)
{
    m_id = id;
    const QSqlRecord row =
        m_ctx.db.query(QStringLiteral("select * from patent where id=") + sqlId(id)).value(0);
    m_ser->setText(fields::text(row, "ser"));
    m_num->setText(fields::text(row, "num"));
    card_fields::setDate(m_dat, fields::date(row, "dat"));
    card_fields::setDate(m_datend, fields::date(row, "datend"));
    m_tclose->setChecked(row.value(QStringLiteral("tclose")).toInt() == 1);
    // Runs after the patent's own datend was shown and sets "Оплачен до" again from the latest
    // payment end.
    loadPayments(0);
    applyAccessLevel();
    setResult(Rejected);
}

void PatentDialog::applyAccessLevel()
{
    const bool readOnly = m_ctx.session.AccessLevel == 4 || m_ctx.session.AccessLevel == 5;
    for (QWidget *w : std::initializer_list<QWidget *>{m_ser, m_num, m_dat, m_tclose})
        w->setEnabled(!readOnly);
    // Cancel is hidden too for levels 4 and 5, leaving Ok, which for those levels only rejects.
    for (QPushButton *b : std::as_const(m_paymentButtons) + QList<QPushButton *>{m_cancel}) {
        b->setVisible(!readOnly);
        b->setEnabled(!readOnly);
    }
}

void PatentDialog::loadPayments(Id keep)
{
    // Ordered by datstart, the order okClicked passes to paymentGaps.
    m_grid->setRows(m_ctx.db.query(QStringLiteral("select * from patobrt where idpat=") + sqlId(m_id) +
                                   QStringLiteral(" order by datstart")),
                    keep);
    // The maximum end over all payments, not the end of the payment with the latest start.
    card_fields::setDate(
        m_datend,
        m_ctx.db.scalar(QStringLiteral("select max(datend) from patobrt where idpat=") + sqlId(m_id))
            .toDate());
}

void PatentDialog::addPayment()
{
    if (!m_paymentButtons.first()->isEnabled())
        return;
    Id id = 0;
    // The first step inserts a payment dated today, starting where nextPaymentStart says, and
    // loads it into the payment dialog; the second runs that dialog and succeeds only on Accepted.
    // Example: a last payment ending 2024-06-30 makes the new one start 2024-07-01.
    card_fields::runRecord(
        m_ctx.db, m_ctx.desktop,
        [this, &id] {
            const QDate today = QDate::currentDate();
            const QDate start = employee_records::nextPaymentStart(m_ctx.db, m_id, today);
            id = m_ctx.db.newId(QStringLiteral("patobrt"));
            m_ctx.db.exec(QStringLiteral("insert into patobrt (id,idpat,dat,datstart) values (") + sqlId(id) +
                          QLatin1Char(',') + sqlId(m_id) + QLatin1Char(',') + sqlDate(today) +
                          QLatin1Char(',') + sqlDate(start) + QLatin1Char(')'));
            m_payment->load(id);
        },
        [this] { return m_run(*m_payment) == QDialog::Accepted; });
    // The grid is reloaded whatever the outcome, with the new id kept current when its row still
    // exists.
    runAction(m_ctx.db, m_ctx.desktop, [this, &id] { loadPayments(id); });
}

void PatentDialog::editPayment()
{
    // Needs a listed row; the grid's current row gives the payment to edit.
    if (!m_paymentButtons.first()->isEnabled() || m_grid->rowCount() == 0)
        return;
    const Id id = m_grid->currentId();
    card_fields::runRecord(
        m_ctx.db, m_ctx.desktop, [this, id] { m_payment->load(id); },
        [this] { return m_run(*m_payment) == QDialog::Accepted; });
    runAction(m_ctx.db, m_ctx.desktop, [this, id] { loadPayments(id); });
}

void PatentDialog::deletePayment()
{
    if (!m_paymentButtons.first()->isEnabled() || m_grid->rowCount() == 0)
        return;
    const Id id = m_grid->currentId();
    // Asked before anything is deleted; declining leaves the payment in place.
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        m_ctx.db.exec(QStringLiteral("delete from patobrt where id=") + sqlId(id));
        // Reloads with keep 0, since the deleted row cannot stay current.
        loadPayments(0);
    });
}

void PatentDialog::okClicked()
{
    // For levels 4 and 5 Ok closes as Rejected without checks or writes; payment changes made
    // through the slots are not undone here.
    if (m_ctx.session.AccessLevel == 4 || m_ctx.session.AccessLevel == 5) {
        reject();
        return;
    }
    // Only the issue date is required, since the paid-until date comes from the payments.
    if (!card_fields::requireDate(m_dat) || !card_fields::fitWin1251(m_ctx.desktop, {m_ser, m_num}))
        return;
    std::vector<employee_records::PatentPayment> payments;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QSqlRecord &row = m_grid->rows()->row(r);
        payments.push_back({fields::date(row, "datstart"), fields::date(row, "datend")});
    }
    // One question per break, showing the previous end and the next start; answering no to any of
    // them returns without writing.
    for (const employee_records::PaymentGap &gap : employee_records::paymentGaps(payments)) {
        if (!m_ctx.desktop.ask({QStringLiteral("Ошибка перехода дат в оплате:"),
                                card_rules::dateText(gap.previousEnd), card_rules::dateText(gap.start),
                                QStringLiteral("Продолжить ?")}))
            return;
    }
    // datend is saved as shown, which is the latest payment end read by loadPayments.
    if (runAction(m_ctx.db, m_ctx.desktop, [this] {
            m_ctx.db.exec(QStringLiteral("update patent set ser=") + sqlText(m_ser->text()) +
                          QStringLiteral(",num=") + sqlText(m_num->text()) + QStringLiteral(",dat=") +
                          sqlDate(card_fields::date(m_dat)) + QStringLiteral(",datend=") +
                          sqlDate(card_fields::date(m_datend)) + QStringLiteral(",tclose=") +
                          QString::number(m_tclose->isChecked() ? 1 : 0) + QStringLiteral(" where id=") +
                          sqlId(m_id));
        }))
        accept();
}
