#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "warehouse/sales/goods_picker_rows.h"

#include <QDialog>

#include <functional>

class ListGrid;
class PickerBatchesModel;
class GoodsGroupsModel;
class PickerItemsModel;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

// GoodsPicker, unit VyborOS_GroupTovar, form TForm580_2.
// "Выбор ": goods (never services) with their stock balance in all
// warehouses or in one, and the batches of the current item per warehouse.
// The sale, write-off and transfer editors and the cash-register export pick
// an item here. It only reads. Between calls it keeps its group, "Все группы"
// and the item last chosen; the caller's pick sets the warehouse.
class GoodsPicker final : public QDialog
{
    Q_OBJECT

public:
    explicit GoodsPicker(AppContext &ctx, QWidget *parent = nullptr);

    // Registers the screen as "VyborOS_GroupTovar", built on first use with
    // the given parent and kept.
    static void registerIn(AppContext &ctx, QWidget *parent);

    // Takes the warehouse (-1 = all) and currentId from the pick, shows the
    // screen modally and answers chosen, id, name and goods (rate, unit, price
    // without VAT and the warehouse the balances were shown for).
    void run(Pick &pick);

    // The opening steps of run without showing the screen.
    void prepare(const Pick &pick);
    // "Применить": the goods again, on the same item.
    void apply();
    // "Ok !", Enter or a double click: the current item, asking first when
    // its balance is 0.
    void okClicked();
    void cancelClicked();
    void sortByName();
    void sortByPrice();
    void chooseWarehouse();
    void clearWarehouse();
    void scanCode();
    void clearCode();

    int rowCount() const;
    int groupCount() const;
    int batchCount() const;
    Id currentId() const;
    Id warehouse() const { return m_warehouse; }
    int nameOrder() const { return m_query.nameOrder; }
    int priceOrder() const { return m_query.priceOrder; }
    bool selectItem(Id id);
    void setCurrentRow(int row);
    void setCurrentGroupRow(int row);
    Id currentGroupId() const;

    QTableView *groupGrid() const;
    QTableView *itemGrid() const { return m_itemGrid; }
    QTableView *batchGrid() const { return m_batchGrid; }
    QCheckBox *allGroupsBox() const { return m_allGroups; }
    QCheckBox *nonZeroGoodsBox() const { return m_nonZeroGoods; }
    QCheckBox *nonZeroBatchesBox() const { return m_nonZeroBatches; }
    QLineEdit *nameFilter() const { return m_name; }
    QLineEdit *groupFilter() const { return m_group; }
    QLineEdit *codeFilter() const { return m_code; }
    QLineEdit *makerFilter() const { return m_maker; }
    QLineEdit *warehouseEdit() const { return m_warehouseEdit; }
    QToolButton *nameSortButton() const { return m_nameSort; }
    QToolButton *priceSortButton() const { return m_priceSort; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Opens modally unless a test drives the screen without a window.
    void setDialogRunner(std::function<void(GoodsPicker &)> runner) { m_runDialog = std::move(runner); }

protected:
    // Enter in the goods list chooses; Enter in a filter applies it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLayout *filterRow();
    QLayout *buttonRow();
    QWidget *body();
    void connectActions();
    void resetFilters();
    void loadGroups();
    void loadItems(Id itemId);
    void refresh(Id itemId);
    void loadBatches();
    void groupChanged();
    void allGroupsClicked();
    void showWarehouse();
    void showSortState();
    void readQuery();

    AppContext &m_ctx;
    Id m_warehouse = -1;
    sales::PickerQuery m_query;
    bool m_chosen = false;
    Id m_chosenId = 0;
    QString m_chosenName;
    GoodsPick m_answer;
    bool m_loading = false;

    GoodsGroupsModel *m_groups = nullptr;
    PickerItemsModel *m_items = nullptr;
    PickerBatchesModel *m_batches = nullptr;
    ListGrid *m_groupGrid = nullptr;
    QTableView *m_itemGrid = nullptr;
    QTableView *m_batchGrid = nullptr;
    QCheckBox *m_allGroups = nullptr;
    QCheckBox *m_nonZeroGoods = nullptr;
    QCheckBox *m_nonZeroBatches = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_group = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_maker = nullptr;
    QLineEdit *m_warehouseEdit = nullptr;
    QToolButton *m_warehouseButton = nullptr;
    QToolButton *m_warehouseClear = nullptr;
    QPushButton *m_scan = nullptr;
    QToolButton *m_codeClear = nullptr;
    QPushButton *m_apply = nullptr;
    QToolButton *m_nameSort = nullptr;
    QToolButton *m_priceSort = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    std::function<void(GoodsPicker &)> m_runDialog;
};
