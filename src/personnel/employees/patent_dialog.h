#pragma once

#include "common/id.h"
#include "personnel/employees/card_fields.h"

#include <QDialog>

class ListGrid;
class PatentPaymentDialog;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
struct AppContext;

// PatentDialog, unit patent, form TForm14.
// "Патент": a work patent with its payments. Each payment dialog undoes only
// its own work when given up; "Оплачен до" follows the latest payment end.
// "Ok !" asks about each break in the payment periods and writes the patent;
// levels 4 and 5 look only. The card commits.
class PatentDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit PatentDialog(AppContext &ctx, QWidget *parent = nullptr);

    void load(Id id);
    void okClicked();
    void addPayment();
    void editPayment();
    void deletePayment();

    QLineEdit *seriesEdit() const { return m_ser; }
    QLineEdit *numberEdit() const { return m_num; }
    QDateEdit *issuedEdit() const { return m_dat; }
    QDateEdit *paidUntilEdit() const { return m_datend; }
    ListGrid *payments() const { return m_grid; }
    PatentPaymentDialog *paymentDialog() const { return m_payment; }
    void setDialogRunner(card_fields::DialogRunner runner) { m_run = std::move(runner); }

private:
    void loadPayments(Id keep);
    void applyAccessLevel();

    AppContext &m_ctx;
    Id m_id = 0;
    QLineEdit *m_ser = nullptr;
    QLineEdit *m_num = nullptr;
    QDateEdit *m_dat = nullptr;
    QDateEdit *m_datend = nullptr;
    QCheckBox *m_tclose = nullptr;
    ListGrid *m_grid = nullptr;
    QList<QPushButton *> m_paymentButtons;
    QPushButton *m_cancel = nullptr;
    PatentPaymentDialog *m_payment = nullptr;
    card_fields::DialogRunner m_run = card_fields::modalRunner();
};
