#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "warehouse/payments/payments.h"

#include <QDialog>

#include <functional>

class PaymentsModel;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// PaymentsList, unit oper_oplata, form TForm751.
// "Оплата": the payments of one kind, optionally of one counterparty and a
// period, with the income and expense totals, the balances before and after
// the period and the cash book of the period. A payment added here is kept
// only when its card saves it; a delete commits.
class PaymentsList final : public QDialog
{
    Q_OBJECT

public:
    explicit PaymentsList(AppContext &ctx, QWidget *parent = nullptr);

    // Registers the list as "oper_oplata", built on first use with the given
    // parent and kept.
    static void registerIn(AppContext &ctx, QWidget *parent);

    // Opens on the first payment kind, every counterparty, no period and
    // today's dates; answers nothing.
    void run(Pick &pick);

    // Zapros: the list, its totals and balances, positioned on locateId when listed.
    void load(Id locateId);
    // Papp: a new payment of the direction, kept when its card saves it.
    void addPayment(int direction);
    void editPayment();
    void deletePayment();
    // FormReport: the cash book of the period.
    void formReport();
    void chooseKind();
    void chooseCounterparty();
    void resetCounterparty();

    payments::Filter filter() const;
    const payments::Totals &totals() const { return m_totals; }
    int rowCount() const;
    Id currentId() const;
    bool selectId(Id id);
    void setCurrentRow(int row);

    QLineEdit *kindEdit() const { return m_kind; }
    QLineEdit *counterpartyEdit() const { return m_counterparty; }
    QCheckBox *dateBox() const { return m_byDate; }
    QDateEdit *dateFrom() const { return m_from; }
    QDateEdit *dateTo() const { return m_to; }
    QLineEdit *incomeEdit() const { return m_income; }
    QLineEdit *expenseEdit() const { return m_expense; }
    QLineEdit *openingEdit() const { return m_opening; }
    QLineEdit *closingEdit() const { return m_closing; }
    QTableView *grid() const { return m_grid; }
    QPushButton *button(const QString &text) const;

    // Opens modally unless a test drives the screen without a window.
    void setDialogRunner(std::function<void(PaymentsList &)> runner) { m_runDialog = std::move(runner); }

private:
    void setupFilters();
    void setupGrid();
    void setupActions();
    void connectActions();
    void reset();
    void showTotals();
    bool openCard(Id id);
    QLineEdit *totalEdit(const char *objectName);

    AppContext &m_ctx;
    Id m_oplata = 0;
    QString m_kindName;
    Id m_idpost = 0;
    payments::Totals m_totals;
    PaymentsModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QLineEdit *m_kind = nullptr;
    QLineEdit *m_counterparty = nullptr;
    QCheckBox *m_byDate = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLineEdit *m_income = nullptr;
    QLineEdit *m_expense = nullptr;
    QLineEdit *m_opening = nullptr;
    QLineEdit *m_closing = nullptr;
    QLabel *m_openingLabel = nullptr;
    QLabel *m_closingLabel = nullptr;
    bool m_loading = false;
    std::function<void(PaymentsList &)> m_runDialog;
};
