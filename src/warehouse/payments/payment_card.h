#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "warehouse/payments/payments.h"

#include <QDialog>

#include <functional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

// PaymentCard, unit obrt_oplata, form TForm65.
// "Операция Оплата": one payment row. "Ok !" and "УДАЛИТЬ" each write and
// commit in one step, together with the paid state of the payment's
// operation; "Отмена" takes back only what was done since the card opened
// (a row its caller inserted for it just before is the caller's to take
// back). "Документ" prints the cash order of a cash-desk payment.
class PaymentCard final : public QDialog
{
    Q_OBJECT

public:
    explicit PaymentCard(AppContext &ctx, QWidget *parent = nullptr);

    // Registers the card as "obrt_oplata", built on first use with the
    // given parent and kept.
    static void registerIn(AppContext &ctx, QWidget *parent);

    // Edits payment pick.currentId. Answers chosen when the card saved or
    // deleted it, the kind's name as last shown ("....." after a delete) and,
    // for an operation's payment, the operation's paid state. A payment whose
    // counterparty or kind is missing is not opened.
    void run(Pick &pick);

    bool load(Id id);
    void okClicked();
    void deleteClicked();
    // Asks before closing without saving; "Нет" by default.
    void cancelClicked();
    void reject() override;
    void printOrder();
    void chooseKind();
    void chooseCounterparty();
    // Leaving the payment date.
    void paymentDateLeft();

    Id id() const { return m_payment.id; }
    bool deleted() const { return m_deleted; }
    QLineEdit *directionEdit() const { return m_direction; }
    QDateEdit *dateEdit() const { return m_date; }
    QLineEdit *amountEdit() const { return m_amount; }
    QLineEdit *counterpartyEdit() const { return m_counterparty; }
    QToolButton *counterpartyButton() const { return m_counterpartyButton; }
    QLineEdit *kindEdit() const { return m_kind; }
    QLineEdit *numberEdit() const { return m_number; }
    QDateEdit *documentDateEdit() const { return m_documentDate; }
    QPushButton *documentButton() const { return m_document; }
    QPushButton *deleteButton() const { return m_delete; }

    // The card opens modally unless a test drives it without a window.
    void setDialogRunner(std::function<void(PaymentCard &)> runner) { m_runDialog = std::move(runner); }

private:
    void setupFields();
    void connectActions();
    void showPayment(const payments::Payment &payment);
    void updateDocumentButton();
    bool amountAccepted();
    payments::Payment shown() const;
    void answer(Pick &pick, const QString &loadedKind);

    AppContext &m_ctx;
    payments::Payment m_payment;
    std::optional<Money> m_operationTotal;
    bool m_deleted = false;
    QLineEdit *m_direction = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_counterparty = nullptr;
    QToolButton *m_counterpartyButton = nullptr;
    QLineEdit *m_kind = nullptr;
    QLineEdit *m_number = nullptr;
    QDateEdit *m_documentDate = nullptr;
    QPushButton *m_document = nullptr;
    QPushButton *m_delete = nullptr;
    std::function<void(PaymentCard &)> m_runDialog;
};
