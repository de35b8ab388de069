#pragma once

#include "personnel/reports/personnel_reports.h"
#include "reports/report_screen.h"

#include <functional>

class ColumnChooser;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QSpinBox;

// PersonnelReportScreen, units deti_report, PatentRep, medkn_Rep, RepPat2,
// RepUvol, kadr, hist_tarif, rep_prikaz, vvodperiod; forms TForm13, TForm16,
// TForm18, TForm23, TForm28, TForm35, TForm38, TForm39, TForm641.
// One screen for every member of the employee tab's "Отчеты" menu: the
// filter panel of its kind, "Применить" (the rows rebuilt), "Excel" (the rows
// into the kind's template) and "Ok !". Nothing is written to the database.
class PersonnelReportScreen final : public ReportScreen
{
    Q_OBJECT

public:
    PersonnelReportScreen(AppContext &ctx, personnel_reports::Kind kind, QWidget *parent = nullptr);

    // Filters as the kind opens (dates today), the column chooser first for
    // the staff report, then the screen modally.
    void open();
    // "Параметры" of the staff report: the chooser, then the rows again.
    void chooseColumns();

    personnel_reports::Kind kind() const { return m_kind; }
    personnel_reports::Options options() const;
    const personnel_reports::Table &table() const { return m_table; }
    // The day ages and "this year" are counted from (today unless a test says otherwise).
    void setToday(const QDate &today) { m_today = today; }

    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QDateEdit *onDateEdit() const { return m_onDate; }
    QComboBox *staffCombo() const { return m_staff; }
    QCheckBox *youngerCheck() const { return m_younger; }
    QSpinBox *yearsSpin() const { return m_years; }
    QComboBox *documentsCombo() const { return m_documents; }
    QComboBox *archiveCombo() const { return m_archive; }
    QComboBox *igCombo() const { return m_ig; }
    QLineEdit *fioEdit() const { return m_fio; }
    QComboBox *monthFromCombo() const { return m_monthFrom; }
    QComboBox *monthToCombo() const { return m_monthTo; }
    QSpinBox *yearSpin() const { return m_year; }
    QLineEdit *branchEdit() const { return m_branchName; }
    QLineEdit *divisionEdit() const { return m_divisionName; }
    QCheckBox *withDismissedCheck() const { return m_withDismissed; }
    QCheckBox *openContractsCheck() const { return m_openOnly; }
    ColumnChooser *chooser() const { return m_chooser; }
    // Medical reports: by name, by end date (again: the other way).
    void sortByName();
    void sortByEndDate();
    // Tariff journal: "VyborTt_Pod" in mode 1 (branch) or 2 (division); a reset.
    void pickPlace(int mode);
    void resetPlace(int mode);

    // The chooser opens modally unless a test drives it without a window.
    void setChooserRunner(std::function<void(ColumnChooser &)> runner) { m_runChooser = std::move(runner); }

protected:
    void showEvent(QShowEvent *event) override;
    int build() override;
    void clearRows() override;
    ReportCell cell(int row, int column) const override;
    void showColumns() override;
    QString templateName() const override { return m_table.templateName; }
    void fillSheet(XlsxSheet &sheet) const override;

private:
    void setupFilters();
    QComboBox *addCombo(const QString &label, const QStringList &items, const char *name);
    QDateEdit *addDate(const QString &label, const char *name);
    void addFio();
    void addPlacePickers();
    void resetFilters();

    personnel_reports::Kind m_kind;
    personnel_reports::Table m_table;
    QDate m_today;
    QGridLayout *m_panel = nullptr;
    int m_panelColumn = 0;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QDateEdit *m_onDate = nullptr;
    QComboBox *m_staff = nullptr;
    QCheckBox *m_younger = nullptr;
    QSpinBox *m_years = nullptr;
    QComboBox *m_documents = nullptr;
    QComboBox *m_archive = nullptr;
    QComboBox *m_ig = nullptr;
    QLineEdit *m_fio = nullptr;
    QComboBox *m_monthFrom = nullptr;
    QComboBox *m_monthTo = nullptr;
    QSpinBox *m_year = nullptr;
    QLineEdit *m_branchName = nullptr;
    QLineEdit *m_divisionName = nullptr;
    Id m_branch = 0;
    Id m_division = 0;
    QCheckBox *m_withDismissed = nullptr;
    QCheckBox *m_openOnly = nullptr;
    int m_order = personnel_reports::ByName;
    ColumnChooser *m_chooser = nullptr;
    std::function<void(ColumnChooser &)> m_runChooser;
};
