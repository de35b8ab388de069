#pragma once

#include "personnel/vacations/vacation_reports.h"
#include "reports/report_screen.h"

class QLineEdit;

// VacationReportScreen, units RepOtpusk and RepOtp2, forms TForm32 and TForm34.
// The vacation reports of the employee tab's "Отчеты" menu: "Отчет по
// отпускам" (every employee's days per year, excluded, used and unused days
// on today, shown at once) and "Отпуска" (vacations starting inside "Период",
// with a name filter and "Применить"). "Excel" writes the rows into отпуск.xlsx
// or отпуск2.xlsx; "Ok !" closes. Nothing is written to the database.
class VacationReportScreen final : public ReportScreen
{
    Q_OBJECT

public:
    enum class Kind { Balance, List };

    VacationReportScreen(AppContext &ctx, Kind kind, QWidget *parent = nullptr);

    // The period today, then the screen modally.
    void open();

    Kind kind() const { return m_kind; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QLineEdit *fioEdit() const { return m_fio; }
    const std::vector<vacation_reports::BalanceRow> &balanceRows() const { return m_balances; }
    const std::vector<vacation_reports::ListRow> &listRows() const { return m_list; }
    // The day unused days are counted on (today unless a test says otherwise).
    void setToday(const QDate &today) { m_today = today; }

protected:
    void showEvent(QShowEvent *event) override;
    int build() override;
    void clearRows() override;
    ReportCell cell(int row, int column) const override;
    void showColumns() override;
    QString templateName() const override;
    void fillSheet(XlsxSheet &sheet) const override;

private:
    Kind m_kind;
    QDate m_today;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLineEdit *m_fio = nullptr;
    std::vector<vacation_reports::BalanceRow> m_balances;
    std::vector<vacation_reports::ListRow> m_list;
};
