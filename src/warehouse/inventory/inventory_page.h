#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "warehouse/inventory/inventory.h"

#include <QWidget>

#include <functional>
#include <optional>

class InventoryListModel;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;

// InventoryPage, the main window's page "Инвентаризация ".
// The inventories, newest first, under the date and warehouse filters; new
// inventories by warehouse or by warehouse and person, opened in the counting
// sheet; deleting one with its lines.
class InventoryPage final : public QWidget
{
    Q_OBJECT

public:
    explicit InventoryPage(AppContext &ctx, QWidget *parent = nullptr);

    // The page became current: filters back to their start, the list read.
    void showPage();
    // "Применить".
    void apply();
    void createByWarehouse();
    void createByWarehouseAndPerson();
    void editCurrent();
    void deleteCurrent();
    void chooseWarehouse();
    // Levels 4 and 5 neither create by warehouse nor delete.
    void applyAccessLevel(int level);

    Id currentId() const;
    bool selectId(Id id);
    int rowCount() const;
    const inventory::ListRow &row(int index) const;
    QTableView *grid() const { return m_grid; }
    QCheckBox *dateFilter() const { return m_byDate; }
    QDateEdit *dateFrom() const { return m_from; }
    QDateEdit *dateTo() const { return m_to; }
    QCheckBox *warehouseFilter() const { return m_byWarehouse; }
    QPushButton *button(const QString &objectName) const;

    // Asks the date of a new inventory; nothing when cancelled.
    using DateAsker = std::function<std::optional<QDate>(const QDate &preset)>;
    void setDateAsker(DateAsker asker) { m_askDate = std::move(asker); }
    // Opens the counting sheet of an inventory.
    using EditorOpener = std::function<void(Id)>;
    void setEditorOpener(EditorOpener opener) { m_openEditor = std::move(opener); }

private:
    void setupWidgets();
    void connectActions();
    void load(Id keepId);
    void create(bool withPerson);

    AppContext &m_ctx;
    Id m_warehouse = 0;
    InventoryListModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QCheckBox *m_byDate = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QCheckBox *m_byWarehouse = nullptr;
    QLineEdit *m_warehouseName = nullptr;
    QList<QPushButton *> m_buttons;
    DateAsker m_askDate;
    EditorOpener m_openEditor;
};
