#pragma once

#include "common/id.h"
#include "common/list_filter.h"
#include "common/screen_registry.h"

#include <QDialog>

#include <functional>

class MovementModel;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
namespace stock {
struct MovementReport;
}

// MovementScreen, unit VedomOS, form TForm550.
// "Движение по складу за период": opening balance, receipts, issues and
// closing balance of every goods item in one warehouse, in quantity and at
// the item's purchase price, with the four money totals, and its sheet. It
// only reads.
class MovementScreen final : public QDialog
{
    Q_OBJECT

public:
    enum Total { Opening, Received, Issued, Closing, TotalCount };

    explicit MovementScreen(AppContext &ctx, QWidget *parent = nullptr);

    // Shows the screen modally; the warehouse, the dates, the filter and the
    // last report stay for the next opening.
    void run();

    // "Сформировать": the report for the warehouse, the period and the
    // filter; without a warehouse the user is told to choose one and the
    // warehouse picker opens.
    void form();
    // The "Склад" picker: the reference screen of the warehouses.
    void chooseWarehouse();
    // "Фильтр": the filter screen, then the report again.
    void openFilter();
    // "Excel": the shown report (formed first when there is none) into a copy of its template.
    void exportSheet();

    Id warehouse() const { return m_warehouse; }
    const ListFilter &filter() const { return m_filter; }
    const stock::MovementReport &report() const;
    QLineEdit *warehouseEdit() const { return m_warehouseName; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QLabel *filterLabel() const { return m_filterText; }
    QLineEdit *totalField(Total total) const { return m_totals[total]; }
    QTableView *grid() const { return m_grid; }

    // Opens modally unless a test drives the screen without a window.
    void setDialogRunner(std::function<void(MovementScreen &)> runner) { m_runDialog = std::move(runner); }

private:
    void setupWidgets();
    QLayout *setupTotals();
    void connectActions();
    void showFilter();
    void showTotals();

    AppContext &m_ctx;
    Id m_warehouse = -1;
    ListFilter m_filter;
    MovementModel *m_model = nullptr;
    QLineEdit *m_warehouseName = nullptr;
    QToolButton *m_warehouseButton = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLabel *m_filterText = nullptr;
    QLineEdit *m_totals[TotalCount] = {};
    QTableView *m_grid = nullptr;
    QPushButton *m_form = nullptr;
    QPushButton *m_filterButton = nullptr;
    QPushButton *m_excel = nullptr;
    bool m_formed = false;
    std::function<void(MovementScreen &)> m_runDialog;
};
