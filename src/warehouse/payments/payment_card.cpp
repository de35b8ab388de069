/*
 * Builds the payment card dialog and runs it for one oboplata row. run loads the row in an action,
 * opens the dialog inside a CardScope, keeps or cancels that scope by the dialog's result, then
 * answer fills the caller's Pick. okClicked checks the date, amount, kind and document number in
 * that order before payments::save commits. The kind and counterparty pickers and the order
 * printing go through the screen registry and ReportSheet.
 */
#include "warehouse/payments/payment_card.h"

#include "common/action.h"
#include "common/amount_input.h"
#include "common/lazy_screen.h"
#include "common/report_sheet.h"
#include "common/session.h"
#include "common/win1251.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "widgets/form_fields.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The date an empty date field holds; shown blank.
const QDate kBlankDate(1899, 12, 30);

// Because the minimum is kBlankDate and the special value text is a space, a field holding
// kBlankDate shows as blank.
QDateEdit *newDateEdit(const char *objectName, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setMinimumDate(kBlankDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    return edit;
}

void setDate(QDateEdit *edit, const QDate &date)
{
    // Invalid dates and anything on or before kBlankDate are stored as kBlankDate, so they show
    // blank.
    edit->setDate(date.isValid() && date > kBlankDate ? date : kBlankDate);
}

QDate dateOf(const QDateEdit *edit)
{
    // The reverse of setDate: the blank date reads back as an invalid QDate.
    return edit->date() == kBlankDate ? QDate() : edit->date();
}

QLineEdit *lineEdit(const char *objectName, bool readOnly, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setReadOnly(readOnly);
    return edit;
}

QHBoxLayout *withButton(QLineEdit *edit, QToolButton *button)
{
    auto *row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(button);
    return row;
}

QPushButton *pushButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // The object name equals the text, so button(text)-style lookups work, and autoDefault is off
    // so Enter triggers only the default "Ok !".
    button->setObjectName(text);
    button->setAutoDefault(false);
    return button;
}

} // namespace

PaymentCard::PaymentCard(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm65"));
    setWindowTitle(QStringLiteral("Операция Оплата"));
    // The default runner opens the card modally; setDialogRunner replaces it.
    m_runDialog = [](PaymentCard &card) { card.exec(); };
    setupFields();
    connectActions();
    resize(520, 0);
}

void PaymentCard::registerIn(AppContext &ctx, QWidget *parent)
{
    // The card is built on first open of "obrt_oplata", and each open calls run with the caller's
    // Pick.
    registerLazily<PaymentCard>(ctx, parent, QStringLiteral("obrt_oplata"),
                                [](PaymentCard &screen, Pick &pick) { screen.run(pick); });
}

void PaymentCard::setupFields()
{
    m_direction = lineEdit("ttype", true, this);
    QFont bold = m_direction->font();
    bold.setBold(true);
    m_direction->setFont(bold);
    m_date = newDateEdit("dat", this);
    m_amount = lineEdit("summa", false, this);
    m_amount->setAlignment(Qt::AlignRight);
    m_counterparty = lineEdit("idpost", true, this);
    // The counterparty button is kept as a member to be enabled per payment; the kind's button is
    // found later by its object name "oplataButton".
    m_counterpartyButton = pickerButton("idpostButton", QStringLiteral("Выбрать контрагента"), this);
    m_kind = lineEdit("oplata", true, this);
    m_number = lineEdit("numdoc", false, this);
    m_number->setMaxLength(30);
    m_documentDate = newDateEdit("datdoc", this);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QString(), m_direction);
    form->addRow(QStringLiteral("Дата операции"), m_date);
    form->addRow(QStringLiteral("Сумма оплаты"), m_amount);
    form->addRow(QStringLiteral("Контрагент"), withButton(m_counterparty, m_counterpartyButton));
    form->addRow(
        QStringLiteral("Вид оплаты"),
        withButton(m_kind, pickerButton("oplataButton", QStringLiteral("Выбрать вид оплаты"), this)));
    form->addRow(QStringLiteral("Документ номер"), m_number);
    form->addRow(QStringLiteral("Документ дата"), m_documentDate);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
}

void PaymentCard::connectActions()
{
    m_document = pushButton(QStringLiteral("Документ"), this);
    m_delete = pushButton(QStringLiteral("УДАЛИТЬ"), this);
    m_delete->setToolTip(QStringLiteral("Удалить оплату"));
    auto *ok = pushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    auto *cancel = pushButton(QStringLiteral("Отмена"), this);
    connect(ok, &QPushButton::clicked, this, &PaymentCard::okClicked);
    connect(cancel, &QPushButton::clicked, this, &PaymentCard::cancelClicked);
    connect(m_delete, &QPushButton::clicked, this, &PaymentCard::deleteClicked);
    connect(m_document, &QPushButton::clicked, this, &PaymentCard::printOrder);
    connect(m_counterpartyButton, &QToolButton::clicked, this, &PaymentCard::chooseCounterparty);
    // findChild needs setupFields to have run first, as the constructor orders it.
    connect(findChild<QToolButton *>(QStringLiteral("oplataButton")), &QToolButton::clicked, this,
            &PaymentCard::chooseKind);
    connect(m_date, &QDateEdit::editingFinished, this, &PaymentCard::paymentDateLeft);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_document);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // layout() is the QVBoxLayout made in setupFields, so this cast holds only after setupFields.
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);
}

void PaymentCard::run(Pick &pick)
{
    // The paid-state answers are cleared first, so an early return leaves oplata 0 and paid false.
    pick.payment.oplata = 0;
    pick.payment.paid = false;
    m_operationTotal = pick.payment.operationTotal;
    bool found = false;
    // No dialog opens when the action fails or no row comes back. read joins post and oplata, so a
    // payment whose counterparty or kind row is missing is not found.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, &pick, &found] { found = load(pick.currentId); }) ||
        !found)
        return;
    // The loaded kind name is kept to be answered when the card is not accepted.
    const QString loadedKind = m_payment.nameop;
    m_deleted = false;
    // A runner that ends without accept or reject counts as not accepted.
    setResult(Rejected);
    m_date->setFocus();
    // Accepting keeps what the card wrote; any other result cancels the scope, taking back what
    // was done since the card opened.
    CardScope scope(m_ctx.db);
    m_runDialog(*this);
    if (result() == Accepted)
        scope.keep();
    else
        scope.cancel();
    answer(pick, loadedKind);
}

void PaymentCard::answer(Pick &pick, const QString &loadedKind)
{
    // pick.name is kDeletedKind after a delete, the kind text trimmed after a save, and otherwise
    // the kind as loaded.
    pick.chosen = result() == Accepted;
    pick.id = m_payment.id;
    if (m_deleted)
        pick.name = payments::kDeletedKind;
    else
        pick.name = pick.chosen ? m_kind->text().trimmed() : loadedKind;
    // A payment not tied to an operation answers no paid state.
    if (m_payment.idoper == 0)
        return;
    payments::PaidState state;
    runAction(m_ctx.db, m_ctx.desktop, [this, &state] {
        // With no operation total given, currentPaidState reads the total from oper.summa.
        state = payments::currentPaidState(m_ctx.db, m_payment.idoper, m_operationTotal);
    });
    pick.payment.oplata = state.oplata;
    pick.payment.paid = state.paid;
}

bool PaymentCard::load(Id id)
{
    const std::optional<payments::Payment> payment = payments::read(m_ctx.db, id);
    if (!payment)
        return false;
    showPayment(*payment);
    return true;
}

void PaymentCard::showPayment(const payments::Payment &payment)
{
    m_payment = payment;
    m_direction->setText(payments::directionName(payment.ttype));
    setDate(m_date, payment.dat);
    // A zero amount is shown as an empty field.
    m_amount->setText(payment.summa.isZero() ? QString() : payment.summa.toString());
    m_counterparty->setText(payment.namep);
    // An operation's payment keeps the operation's counterparty.
    m_counterpartyButton->setEnabled(payment.idoper == 0);
    m_kind->setText(payment.nameop);
    m_number->setText(payment.numdoc);
    setDate(m_documentDate, payment.datdoc);
    m_document->setToolTip(payments::orderName(payment.ttype));
    updateDocumentButton();
}

// Cash orders are printed only for the cash desk.
void PaymentCard::updateDocumentButton()
{
    // The text is trimmed and upper-cased, so "касса" or " Касса " also shows the button.
    m_document->setVisible(m_kind->text().trimmed().toUpper() == QStringLiteral("КАССА"));
}

payments::Payment PaymentCard::shown() const
{
    payments::Payment p = m_payment;
    p.dat = dateOf(m_date);
    // Text that does not parse becomes zero; okClicked and printOrder check amountAccepted before
    // reading it.
    p.summa = Money::parse(m_amount->text()).value_or(Money());
    p.namep = m_counterparty->text().trimmed();
    p.nameop = m_kind->text().trimmed();
    p.numdoc = m_number->text().trimmed();
    p.datdoc = dateOf(m_documentDate);
    return p;
}

bool PaymentCard::amountAccepted()
{
    // When the reading has no value, its refusal message is shown. A value of zero or below gets
    // the message about being greater than zero.
    const amount_input::Reading amount = amount_input::read(m_amount->text(), true);
    if (amount.value && *amount.value > Money())
        return true;
    m_ctx.desktop.warn(
        {amount.value ? QStringLiteral("Сумма оплаты должна быть больше нуля") : amount.refusal});
    m_amount->setFocus();
    return false;
}

void PaymentCard::okClicked()
{
    const QDate date = dateOf(m_date);
    // An empty date or one before kFirstDate only moves focus back, with no message.
    if (!date.isValid() || date < payments::kFirstDate) {
        m_date->setFocus();
        return;
    }
    if (!amountAccepted())
        return;
    // With no kind chosen yet, Ok opens the kind picker instead of saving, so the user presses Ok
    // again after choosing.
    if (m_payment.oplata == 0) {
        chooseKind();
        return;
    }
    // A non-empty message from win1251::unfitMessage for the document number is shown, and nothing
    // is saved.
    const QString unfit = win1251::unfitMessage(m_number->text());
    if (!unfit.isEmpty()) {
        m_ctx.desktop.warn({unfit});
        m_number->setFocus();
        return;
    }
    const payments::Payment payment = shown();
    // The card closes only when the save committed; after a failed action it stays open with its
    // fields intact.
    if (runAction(m_ctx.db, m_ctx.desktop,
                  [this, &payment] { payments::save(m_ctx.db, payment, m_operationTotal); }))
        accept();
}

void PaymentCard::deleteClicked()
{
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить операцию оплаты")}))
        return;
    // payments::remove reads the row's idoper before deleting, then refreshes that operation's
    // paid state and commits.
    if (runAction(m_ctx.db, m_ctx.desktop,
                  [this] { payments::remove(m_ctx.db, m_payment.id, m_operationTotal); })) {
        // m_deleted makes answer report kDeletedKind instead of a kind name.
        m_deleted = true;
        accept();
    }
}

void PaymentCard::cancelClicked()
{
    // QDialog::reject is called by name because reject() is overridden to come here, and calling
    // it would loop.
    if (m_ctx.desktop.askDestructive(
            {QStringLiteral("Выйти без сохранения. Все изменения в карточке будут утеряны.")}))
        QDialog::reject();
}

// Escape and the window's close button ask the same question as "Отмена".
void PaymentCard::reject()
{
    cancelClicked();
}

void PaymentCard::printOrder()
{
    // Printing needs an accepted amount but not a save; it prints what the fields show now.
    if (!amountAccepted())
        return;
    const payments::Payment payment = shown();
    ReportSheet sheet(m_ctx.desktop, m_ctx.session.WorkDir);
    // Both the template and the file prefix follow the payment's direction; nothing is printed
    // when the sheet cannot be opened.
    if (!sheet.open(payments::orderTemplate(payment.ttype), payments::orderPrefix(payment.ttype)))
        return;
    // The sheet is shown only when reading the organisation and filling the cells succeeded.
    if (runAction(m_ctx.db, m_ctx.desktop, [this, &sheet, &payment] {
            payments::fillCells(sheet.sheet(),
                                payments::orderCells(payments::organisation(m_ctx.db), payment));
        }))
        sheet.show();
}

void PaymentCard::chooseKind()
{
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("oplata");
    pick.mode = 1;
    // The current kind is preselected in the "oplata" list.
    pick.currentId = m_payment.oplata;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    // The new kind goes only into the card's copy; it reaches the database on "Ok !".
    m_payment.oplata = pick.id;
    m_kind->setText(pick.name);
    updateDocumentButton();
}

void PaymentCard::chooseCounterparty()
{
    Pick pick;
    pick.screen = QStringLiteral("vyb_kagent");
    pick.mode = 1;
    pick.currentId = m_payment.idpost;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    // This is reachable only for a payment without an operation, since showPayment disables the
    // button otherwise.
    m_payment.idpost = pick.id;
    m_counterparty->setText(pick.name);
}

void PaymentCard::paymentDateLeft()
{
    // Example: for an expense whose document date is empty, leaving the payment date copies it
    // into the document date; a receipt keeps its document date as it is.
    setDate(m_documentDate,
            payments::documentDateAfter(m_payment.ttype, dateOf(m_date), dateOf(m_documentDate)));
}
