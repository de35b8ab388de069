#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "personnel/accruals/accruals.h"

#include <QDialog>

#include <functional>

class Desktop;
class QLabel;
class QLineEdit;

// Starts the system's calculator; tells the user when there is none.
void openCalculator(Desktop &desktop);

// AccrualCard, unit kartnac, form TForm29.
// "Начисления сотрудник": the hand-entered amounts of one timesheet row
// (piece-work rate and quantity, other accruals, sick and vacation pay); the
// tariff and long-service sums stay the timesheet's. "Ok !" writes and
// commits; "Отмена" leaves without writing; levels 4 and 5 only look.
class AccrualCard final : public QDialog
{
    Q_OBJECT

public:
    explicit AccrualCard(AppContext &ctx, QWidget *parent = nullptr);

    // Shows the row modally with its header texts; true when it was saved.
    bool open(Id id, const QString &fio, const QString &place);
    void setDialogRunner(std::function<void(AccrualCard &)> runner) { m_runDialog = std::move(runner); }

    void okClicked();
    // Rascet on what the fields show; false (focus on it) when one is not an amount.
    bool recompute();

    QLineEdit *sdeltEdit() const { return m_sdelt; }
    QLineEdit *sdelkEdit() const { return m_sdelk; }
    QLineEdit *proceeEdit() const { return m_procee; }
    QLineEdit *bolnEdit() const { return m_boln; }
    QLineEdit *otpuskEdit() const { return m_otpusk; }
    QLabel *sdelnLabel() const { return m_sdeln; }
    QLabel *plusLabel() const { return m_plus; }
    QLabel *contractLabel() const { return m_contractCaption; }
    QLabel *contractTariff() const { return m_contractTariff; }
    const accruals::Card &card() const { return m_card; }

public slots:
    void reject() override;

private:
    void setupFields();
    void fill(const QString &fio, const QString &place);
    void showAmounts();
    bool collect(bool tell);
    bool readOnly() const;

    AppContext &m_ctx;
    accruals::Card m_card;
    bool m_saved = false;
    std::function<void(AccrualCard &)> m_runDialog;

    QLabel *m_fio = nullptr;
    QLabel *m_period = nullptr;
    QLabel *m_place = nullptr;
    QLabel *m_dayotr = nullptr;
    QLabel *m_itogo = nullptr;
    QLabel *m_tarif = nullptr;
    QLabel *m_service = nullptr;
    QLabel *m_summa = nullptr;
    QLabel *m_summa2 = nullptr;
    QLabel *m_sdeln = nullptr;
    QLabel *m_plus = nullptr;
    QLabel *m_contractCaption = nullptr;
    QLabel *m_contractTariff = nullptr;
    QLineEdit *m_sdelt = nullptr;
    QLineEdit *m_sdelk = nullptr;
    QLineEdit *m_procee = nullptr;
    QLineEdit *m_boln = nullptr;
    QLineEdit *m_otpusk = nullptr;
    QWidget *m_cancel = nullptr;
};
