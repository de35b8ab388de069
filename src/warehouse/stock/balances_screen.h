#pragma once

#include "common/list_filter.h"
#include "common/screen_registry.h"

#include <QDialog>

#include <functional>

class BalancesModel;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
namespace stock {
struct BalancesReport;
}

// BalancesScreen, unit JurnalOS, form TForm600.
// "Остатки на дату ": how much of every goods item each warehouse holds at
// the end of a day, one column per warehouse, narrowed by the filter screen,
// and its sheet. It only reads.
class BalancesScreen final : public QDialog
{
    Q_OBJECT

public:
    explicit BalancesScreen(AppContext &ctx, QWidget *parent = nullptr);

    // Shows the screen modally; the date, the filter and the last report stay for the next opening.
    void run();

    // "Сформировать": the report for the date and the filter.
    void form();
    // "Фильтр": the filter screen, then the report again.
    void openFilter();
    // "Excel": the shown report (formed first when there is none) into a copy of its template.
    void exportSheet();

    const ListFilter &filter() const { return m_filter; }
    const stock::BalancesReport &report() const;
    QDateEdit *dateEdit() const { return m_date; }
    QLabel *filterLabel() const { return m_filterText; }
    QTableView *grid() const { return m_grid; }

    // Opens modally unless a test drives the screen without a window.
    void setDialogRunner(std::function<void(BalancesScreen &)> runner) { m_runDialog = std::move(runner); }

private:
    void setupWidgets();
    void connectActions();
    void showFilter();
    void sizeColumns();

    AppContext &m_ctx;
    ListFilter m_filter;
    BalancesModel *m_model = nullptr;
    QDateEdit *m_date = nullptr;
    QLabel *m_filterText = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_form = nullptr;
    QPushButton *m_filterButton = nullptr;
    QPushButton *m_excel = nullptr;
    bool m_formed = false;
    std::function<void(BalancesScreen &)> m_runDialog;
};
