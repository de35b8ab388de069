#pragma once

#include "common/id.h"
#include "common/list_filter.h"
#include "common/screen_registry.h"
#include "warehouse/prices/revaluation.h"

#include "widgets/named_buttons.h"

#include <QDialog>

#include <functional>

class PercentDialog;
class PriceHistoryModel;
class QLabel;
class QPushButton;
class QTableView;
class RevaluationModel;

// RevaluationScreen, unit pereocen, form TForm68.
// "Переоценка товаров/услуг": goods and services under the filter with their
// prices and, beside them, the price history of the current item. Prices are
// changed item by item through the goods card in its restricted form, or for
// the whole list by a percentage in one committed action. A history row is
// deleted in an action of its own, committed at once. "Ценники" prints the
// tags of the marked goods, or of the whole list when one row is marked.
class RevaluationScreen final : public QDialog
{
    Q_OBJECT

public:
    explicit RevaluationScreen(AppContext &ctx, QWidget *parent = nullptr);

    static void registerIn(AppContext &ctx, QWidget *parent);

    // Filters cleared, the list read, the screen shown modally.
    void run();
    // The list again under the filter, on the item when it is listed.
    void load(Id keepId = 0);
    void openFilter();
    void editItem();
    void changeByPercent();
    void printTags();
    void deleteHistoryRow();

    Id currentId() const;
    bool selectId(Id id);
    const ListFilter &filter() const { return m_filter; }
    void setFilter(const ListFilter &filter) { m_filter = filter; }
    const std::vector<prices::GoodsPrice> &rows() const;

    QTableView *grid() const { return m_grid; }
    QTableView *historyGrid() const { return m_historyGrid; }
    RevaluationModel *model() const { return m_model; }
    PriceHistoryModel *historyModel() const { return m_history; }
    PercentDialog *percentDialog() const { return m_percent; }
    QLabel *filterLabel() const { return m_filterLabel; }
    QPushButton *button(const QString &text) const;

    void setDialogRunner(std::function<void(RevaluationScreen &)> runner) { m_runDialog = std::move(runner); }

private:
    void setupWidgets();
    void loadHistory();

    AppContext &m_ctx;
    ListFilter m_filter;
    RevaluationModel *m_model = nullptr;
    PriceHistoryModel *m_history = nullptr;
    QTableView *m_grid = nullptr;
    QTableView *m_historyGrid = nullptr;
    QLabel *m_filterLabel = nullptr;
    PercentDialog *m_percent = nullptr;
    NamedButtons m_buttons;
    std::function<void(RevaluationScreen &)> m_runDialog;
};
