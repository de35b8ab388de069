#pragma once

#include "common/id.h"
#include "common/list_filter.h"
#include "reports/sales_report_rows.h"

#include <QDialog>

#include <functional>

class ProgressWindow;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class SalesReportModel;
class SalesReportWording;
struct AppContext;

// SalesReport, unit RepProdaj, form TForm61.
// "Отчет по продажам" (or, for the returns variant, "Отчет по возвратам от
// Покупателей"): what was sold or returned over a period by group, item and
// sale line, in a grid and in three sheets. It writes nothing but the
// wording of the simple list.
class SalesReport final : public QDialog
{
    Q_OBJECT

public:
    explicit SalesReport(AppContext &ctx, QWidget *parent = nullptr);

    // Resets the parameters and shows the screen maximized and modal; returns
    // lists only the buyers' returns. The report is dropped when the screen
    // closes ("Выход").
    void run(bool returns);

    // "Сформировать": the report under the parameters, into the grid.
    void form();
    // "Фильтр": the filter screen, its description under the parameters, then the report.
    void openFilter();
    void chooseOplata();
    void clearOplata();
    void chooseSeller();
    void clearSeller();
    void chooseWarehouse();
    void clearWarehouse();
    // The three entries of "Excel": the grid's table, and the simple list
    // of sale lines without and with the wording asked for first.
    void exportTable();
    void exportList(bool withWording);

    sales_report::Options options() const;
    const sales_report::Report &report() const;
    // Every report row is in the grid's model (the rows after the first
    // ones are handed over after the first ones are painted).
    void finishLoading();

    bool returns() const { return m_returns; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QCheckBox *detailedBox() const { return m_detailed; }
    QComboBox *paidBox() const { return m_paid; }
    QComboBox *orderBox() const { return m_order; }
    QComboBox *costBox() const { return m_cost; }
    QLineEdit *oplataEdit() const { return m_oplataName; }
    QLineEdit *sellerEdit() const { return m_sellerName; }
    QLineEdit *warehouseEdit() const { return m_warehouseName; }
    QLabel *filterLabel() const { return m_filterText; }
    QTableView *grid() const { return m_grid; }
    QPushButton *excelButton() const { return m_excel; }
    SalesReportWording *wordingDialog() const { return m_wording; }

    // Opens modally unless a test drives the screen without a window.
    void setDialogRunner(std::function<void(SalesReport &)> runner) { m_runDialog = std::move(runner); }

private:
    void setupWidgets();
    QLayout *setupParameters();
    QToolButton *toolButton(const QString &text, const QString &hint);
    void setupGrid();
    void connectActions();
    void resetParameters();
    void showFilter();
    void showColumns();
    bool ensureReport();
    void exportSheet(const QString &templateName, const std::function<void(XlsxSheet &)> &fill);

    AppContext &m_ctx;
    bool m_returns = false;
    ListFilter m_filter;
    Id m_oplata = 0;
    Id m_seller = 0;
    Id m_warehouse = -1;
    bool m_formed = false;
    SalesReportModel *m_model = nullptr;
    ProgressWindow *m_wait = nullptr;
    SalesReportWording *m_wording = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QCheckBox *m_detailed = nullptr;
    QLineEdit *m_oplataName = nullptr;
    QToolButton *m_oplataButton = nullptr;
    QToolButton *m_oplataClear = nullptr;
    QLineEdit *m_sellerName = nullptr;
    QToolButton *m_sellerButton = nullptr;
    QToolButton *m_sellerClear = nullptr;
    QComboBox *m_paid = nullptr;
    QLineEdit *m_warehouseName = nullptr;
    QToolButton *m_warehouseButton = nullptr;
    QToolButton *m_warehouseClear = nullptr;
    QComboBox *m_order = nullptr;
    QComboBox *m_cost = nullptr;
    QPushButton *m_filterButton = nullptr;
    QPushButton *m_form = nullptr;
    QPushButton *m_excel = nullptr;
    QPushButton *m_exit = nullptr;
    QLabel *m_filterText = nullptr;
    QTableView *m_grid = nullptr;
    std::function<void(SalesReport &)> m_runDialog;
};
