#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "warehouse/stock/place_balances.h"

#include <QDialog>

#include <functional>

class PlaceBalancesModel;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;

// PlaceBalancesScreen, unit inv_sklad_mol, form TForm630.
// "Отчет в разрезе Склад/МОЛ": what every batch holds with every warehouse
// and person at the end of the chosen day, by warehouse then person or the
// other way round, and its sheet with subtotals. It only reads.
class PlaceBalancesScreen final : public QDialog
{
    Q_OBJECT

public:
    explicit PlaceBalancesScreen(AppContext &ctx, QWidget *parent = nullptr);

    // Clears every filter and the warehouse, then shows the screen modally.
    void run();
    void clearFilters();
    // "Сформировать".
    void form();
    // "Excel": the rows of the last build.
    void exportSheet();
    void chooseWarehouse();
    // "Очистить выбор Склад".
    void clearWarehouse();

    stock::PlaceBalanceFilter filter() const;
    const stock::PlaceBalances &report() const;
    QDateEdit *dateEdit() const { return m_date; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *makerEdit() const { return m_maker; }
    QLineEdit *personEdit() const { return m_person; }
    QLineEdit *warehouseEdit() const { return m_warehouseName; }
    QComboBox *groupingBox() const { return m_grouping; }
    QLineEdit *totalEdit() const { return m_total; }
    QTableView *grid() const { return m_grid; }
    void setDialogRunner(std::function<void(PlaceBalancesScreen &)> runner)
    {
        m_runDialog = std::move(runner);
    }

private:
    void setupWidgets();

    AppContext &m_ctx;
    Id m_warehouse = -1;
    bool m_formed = false;
    PlaceBalancesModel *m_model = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_maker = nullptr;
    QLineEdit *m_person = nullptr;
    QLineEdit *m_warehouseName = nullptr;
    QComboBox *m_grouping = nullptr;
    QLineEdit *m_total = nullptr;
    QTableView *m_grid = nullptr;
    std::function<void(PlaceBalancesScreen &)> m_runDialog;
};
