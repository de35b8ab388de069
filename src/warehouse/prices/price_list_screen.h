#pragma once

#include "common/id.h"
#include "common/list_filter.h"
#include "common/screen_registry.h"
#include "warehouse/prices/price_list.h"

#include "widgets/named_buttons.h"

#include <QDialog>

#include <functional>

class PriceListModel;
class ProgressWindow;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

// PriceListScreen, unit prais, form TForm6111.
// "Прайс-лист товаров": goods and services by group with their prices without
// and with VAT, under the filter screen and three choices; the grid stays
// empty until "Сформировать". It writes nothing itself; an item is edited
// through the goods card, which commits its own work.
class PriceListScreen final : public QDialog
{
    Q_OBJECT

public:
    explicit PriceListScreen(AppContext &ctx, QWidget *parent = nullptr);

    // Filters cleared, the choices on their first items, the list empty; shown modally.
    void run();
    // "Сформировать".
    void form();
    void openFilter();
    // "Excel": only once the list was built.
    void exportSheet();
    void editItem();
    // "Ценники": the marked items' tags, or every listed item's when at most one row is marked.
    void printTags();

    prices::PriceListChoices choices() const;
    const std::vector<prices::PriceListRow> &rows() const;
    bool formed() const { return m_formed; }
    bool selectItem(Id id);
    const ListFilter &filter() const { return m_filter; }
    void setFilter(const ListFilter &filter) { m_filter = filter; }

    QComboBox *zeroBox() const { return m_zero; }
    QComboBox *markBox() const { return m_mark; }
    QComboBox *kindBox() const { return m_kind; }
    QLabel *filterLabel() const { return m_filterLabel; }
    QTableView *grid() const { return m_grid; }
    PriceListModel *model() const { return m_model; }
    QPushButton *button(const QString &text) const;

    void setDialogRunner(std::function<void(PriceListScreen &)> runner) { m_runDialog = std::move(runner); }

private:
    void setupWidgets();

    AppContext &m_ctx;
    ListFilter m_filter;
    bool m_formed = false;
    PriceListModel *m_model = nullptr;
    ProgressWindow *m_wait = nullptr;
    QComboBox *m_zero = nullptr;
    QComboBox *m_mark = nullptr;
    QComboBox *m_kind = nullptr;
    QLabel *m_filterLabel = nullptr;
    QTableView *m_grid = nullptr;
    NamedButtons m_buttons;
    std::function<void(PriceListScreen &)> m_runDialog;
};
