#pragma once

#include "common/screen_registry.h"

#include <QMainWindow>
#include <QHash>
#include <QSet>

#include <functional>

class Db;
class Desktop;
class ProgressWindow;
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
struct Session;

// MainWindow, unit main, form TForm1.
// The main window: the pages, the menus and the status line. It shows the
// login screen from its first show event and ends the program when nobody
// logs in; at close it saves the working period and the session's end time
// and commits.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    // The pages in their order.
    enum Page {
        Organisations,
        Employees,
        Timesheet,
        Accruals0,
        Service0,
        Accruals,
        Interviews,
        GoodsCards,
        Journal,
        Inventory,
        Settings,
        Reports,
        Exchange,
        PageCount
    };

    MainWindow(Session &session, Db &db, Desktop &desktop, QWidget *parent = nullptr);

    // Runs the login screen, then prepares the window; false when nobody logged in.
    bool login();
    // What follows a closed login screen; false when the window closes.
    bool afterLogin();

    QTabWidget *pages() const { return m_pages; }
    QWidget *page(Page p) const;
    bool isPageShown(Page p) const;
    QLabel *statusLabel() const { return m_status; }
    ProgressWindow *wait() const { return m_wait; }
    QAction *menuItem(const QString &menu, const QString &item) const;
    QMenu *menu(const QString &title) const;
    QPushButton *pageButton(Page p, const QString &text) const;
    class LoginScreen *passw() const { return m_passw; }
    class JournalPage *journal() const { return m_journal; }
    class InventoryPage *inventory() const { return m_inventory; }
    // "Настройки" → "Пользователи": the users screen, then a commit.
    void openUsers();
    // A reference book from the menu or the settings page (table, mode, group kind).
    void openReference(const QString &table, int mode, int kind = 0);
    void openOrgSettings();
    void openService();
    class UsersScreen *users() const { return m_users; }
    // The shared pickers and the context every screen is built with.
    ScreenRegistry &screens() { return m_screens; }
    AppContext &context() { return m_context; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setupPages();
    void setupMenus();
    void setupPageButtons();
    void registerScreens();
    void wireReferenceBooks();
    void wireReports();
    void wireExchange();
    // The personnel rooms' pages and menu items.
    void wirePersonnel();
    void showPersonnelModule(bool on);
    void addPersonnelRoute(const char *menuTitle, const char *item, const std::function<void()> &open);
    void addReportRoute(const char *button, const std::function<void()> &open);
    // A "Настройки" menu item and its page button (if any) opening one screen;
    // both are inert while the menu is disabled.
    void addSettingsRoute(const char *item, const char *button, const std::function<void()> &open);
    bool settingsAllowed() const;
    void readOpenGroupFlag();
    void readPeriod();
    void savePeriod();
    void applyAccessLevel();
    void openCatalogue(int kind);
    void hidePage(Page p);
    void setStatus(const QString &text);

    Session &m_session;
    Db &m_db;
    Desktop &m_desktop;
    ScreenRegistry m_screens;
    AppContext m_context;
    LoginScreen *m_passw = nullptr;
    UsersScreen *m_users = nullptr;
    class ReferenceBook *m_gruppa = nullptr;
    class CounterpartyList *m_counterparties = nullptr;
    class CounterpartyCard *m_counterpartyCard = nullptr;
    class OrganisationSettings *m_orgEdit = nullptr;
    class ServiceScreen *m_service = nullptr;
    class EmployeeSelection *m_employees = nullptr;
    class PersonPicker *m_molPicker = nullptr;
    class GoodsCatalogue *m_catalogue = nullptr;
    class GoodsCard *m_goodsCard = nullptr;
    class BarcodeSearch *m_barcodeLookup = nullptr;
    class EmployerList *m_employers = nullptr;
    class ValueDirectory *m_valueDirectory = nullptr;
    ProgressWindow *m_wait = nullptr;
    QTabWidget *m_pages = nullptr;
    QLabel *m_status = nullptr;
    class TimesheetPage *m_timesheetPage = nullptr;
    class AccrualsPage *m_accrualsPage = nullptr;
    class JournalPage *m_journal = nullptr;
    class GoodsCardsPage *m_goodsCards = nullptr;
    class BatchSelection *m_batchSelection = nullptr;
    class BalancesScreen *m_balances = nullptr;
    class InventoryPage *m_inventory = nullptr;
    class InventoryEditor *m_inventoryEditor = nullptr;
    class PlaceBalancesScreen *m_placeBalances = nullptr;
    class YearlySheetScreen *m_yearlySheet = nullptr;
    class MovementScreen *m_movement = nullptr;
    class CandidatesPage *m_candidates = nullptr;
    QHash<int, class PersonnelReportScreen *> m_personnelReports;
    class VacationReportScreen *m_vacationReports[2] = {}; // "Отпуска", "Список отпусков"
    class SalesReport *m_salesReport = nullptr;
    class CashRegisterExport *m_cashExport = nullptr;
    class GoodsImportScreen *m_goodsImport = nullptr;
    class SellerReport *m_sellerReport = nullptr;
    class SettlementReport *m_settlementReport = nullptr;
    class SupplierBuyerReport *m_supplierReport = nullptr;
    class SupplierBuyerReport *m_buyerReport = nullptr;
    class UnpostedReport *m_unpostedReport = nullptr;
    QDateEdit *m_serviceDate = nullptr;
    class EmployeeListPage *m_employeeList = nullptr;
    QList<QPushButton *> m_settingsButtons;
    QSet<class QAction *> m_personnelRoutes; // personnel menu items whose screens are built
    bool m_loginShown = false;
    bool m_closing = false;
};
