#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "personnel/timesheet/timesheet_rows.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class ContractListDialog;

// TimesheetCard, unit tabel, form TForm19.
// "Табель": one employee's month in one division, day by day, with the
// tariff, the long-service rate and the amounts they give. "Ok !" writes the
// row and commits; a refused hour box or a closed month keeps the card open.
// "Отмена" leaves without writing once the user agrees. Levels 4 and 5 only look.
class TimesheetCard final : public QDialog
{
    Q_OBJECT

public:
    enum DayRow { Kod, Hours1, Kod2, Hours2 };

    explicit TimesheetCard(AppContext &ctx, QWidget *parent = nullptr);

    // Shows the row modally; true when it was saved.
    bool open(Id id);
    void setDialogRunner(std::function<void(TimesheetCard &)> runner) { m_runDialog = std::move(runner); }

    void okClicked();
    // "Тариф": the tariff check against the contract valid on the 1st.
    void checkTariff();
    // FSumma on what the boxes show; false (focus on the box) when one is not hours.
    bool recompute();

    QLineEdit *dayBox(DayRow row, int day) const { return m_days.at(day - 1).at(row); }
    QLineEdit *doljnEdit() const { return m_doljn; }
    QLineEdit *tarifEdit() const { return m_tarif; }
    QLineEdit *tarif2Edit() const { return m_tarif2; }
    QLineEdit *tarif3Edit() const { return m_tarif3; }
    QLineEdit *norma4Edit() const { return m_norma4; }
    QCheckBox *outputBox() const { return m_tvyvod; }
    QLabel *daysLabel() const { return m_dayotr; }
    QLabel *hoursLabel() const { return m_itogo; }
    QLabel *summaLabel() const { return m_summa; }
    QLabel *summa2Label() const { return m_summa2; }
    QLabel *dayHeader(int day) const { return m_headers.at(day - 1); }

public slots:
    void reject() override;

private:
    void setupFields();
    QWidget *dayBlock(int firstDay, int lastDay);
    void fill();
    void showTotals();
    // Reads the boxes into the card; on a refused box the focus moves there
    // and, when told, the reason is shown.
    bool collect(bool tell);
    void showContracts();
    bool readOnly() const;

    AppContext &m_ctx;
    timesheet::Card m_card;
    bool m_saved = false;
    std::function<void(TimesheetCard &)> m_runDialog;
    ContractListDialog *m_contracts = nullptr;

    QLabel *m_fio = nullptr;
    QLabel *m_place = nullptr;
    QLabel *m_period = nullptr;
    QLabel *m_service = nullptr;
    QLineEdit *m_doljn = nullptr;
    QLineEdit *m_tarif = nullptr;
    QLineEdit *m_tarif2 = nullptr;
    QLineEdit *m_tarif3 = nullptr;
    QLineEdit *m_norma4 = nullptr;
    QLabel *m_dayotr = nullptr;
    QLabel *m_itogo = nullptr;
    QLabel *m_dayotr1 = nullptr;
    QLabel *m_casotr1 = nullptr;
    QLabel *m_summa = nullptr;
    QLabel *m_summa2 = nullptr;
    QCheckBox *m_tvyvod = nullptr;
    QWidget *m_cancel = nullptr;
    std::array<std::array<QLineEdit *, 4>, timesheet::kMaxDays> m_days{};
    std::array<QLabel *, timesheet::kMaxDays> m_headers{};
};
