/*
 * Builds the program's main window and links menu items, page buttons and tabs to the screens they
 * open. The constructor creates the tabbed pages, the menus and the page buttons from the static
 * tables below, then wires them in a fixed order. Each wiring step finds a menu item or button by
 * its exact text, so the tables must hold that text and the setup steps must run first. Many
 * screens are built on first use and kept in a member; others are registered by name in m_screens
 * and opened through a Pick. Once the window first shows, the login dialog runs, and the session's
 * access level and personnel flag then decide which tabs, menus and buttons stay visible and
 * enabled; closing saves the period and the session's end time before the database is closed.
 */
#include "shell/main_window.h"

#include "common/action.h"
#include "common/lazy_screen.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "goods/barcode_search.h"
#include "goods/counterparty_card.h"
#include "goods/counterparty_list.h"
#include "goods/goods_card.h"
#include "goods/goods_catalogue.h"
#include "goods/reference_book.h"
#include "personnel/accruals/accruals_page.h"
#include "personnel/addresses/address_dialog.h"
#include "personnel/candidates/candidates_page.h"
#include "personnel/employee_selection.h"
#include "personnel/employees/employee_card.h"
#include "personnel/employees/employee_list_page.h"
#include "personnel/enterprise/branch_division_selection.h"
#include "personnel/enterprise/division_selection.h"
#include "personnel/enterprise/employer_list.h"
#include "personnel/orders/daily_orders_screen.h"
#include "personnel/payroll/payroll_exchange.h"
#include "personnel/payroll/payroll_folder_dialog.h"
#include "personnel/payroll/transfer_codes_screen.h"
#include "personnel/person_picker.h"
#include "personnel/reports/personnel_report_screen.h"
#include "personnel/timesheet/timesheet_page.h"
#include "personnel/vacations/vacation_report_screen.h"
#include "personnel/vacations/vacation_screen.h"
#include "personnel/values/value_directory.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "reports/sales_report.h"
#include "reports/seller_report.h"
#include "reports/settlement_report.h"
#include "reports/supplier_buyer_report.h"
#include "reports/unposted_report.h"
#include "shell/login_screen.h"
#include "shell/organisation_settings.h"
#include "shell/service_screen.h"
#include "shell/users_screen.h"
#include "warehouse/exchange/cash_register_export.h"
#include "warehouse/exchange/goods_import_screen.h"
#include "warehouse/inventory/inventory_editor.h"
#include "warehouse/inventory/inventory_page.h"
#include "warehouse/inventory/numbering_dialog.h"
#include "warehouse/journal/filter_screen.h"
#include "warehouse/journal/journal_page.h"
#include "warehouse/payments/payment_card.h"
#include "warehouse/payments/payments_list.h"
#include "warehouse/prices/price_history_window.h"
#include "warehouse/prices/price_list_screen.h"
#include "warehouse/prices/revaluation_screen.h"
#include "warehouse/receipts/batch_card.h"
#include "warehouse/receipts/receipt_editor.h"
#include "warehouse/sales/goods_picker.h"
#include "warehouse/sales/sale_editor.h"
#include "warehouse/sales/sale_line_card.h"
#include "warehouse/sales/sale_lines.h"
#include "warehouse/sales/sold_lines_selection.h"
#include "warehouse/stock/balances_screen.h"
#include "warehouse/stock/batch_selection.h"
#include "warehouse/stock/goods_cards_page.h"
#include "warehouse/stock/movement_card.h"
#include "warehouse/stock/movement_screen.h"
#include "warehouse/stock/place_balances_screen.h"
#include "warehouse/stock/yearly_sheet_screen.h"
#include "warehouse/transfers/transfer_editor.h"
#include "widgets/progress_window.h"
#include "widgets/reference_list_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One entry of the menu bar table. setupMenus turns it into an action, and showPersonnelModule
// walks the same table to find the personnel entries again.
struct MenuItem
{
    // Used as the action's text and also as the key menuItem matches on, so wiring code must
    // repeat it exactly.
    const char *text;
    // Sets only the starting visibility; for personnel entries showPersonnelModule overrides it
    // later.
    bool hidden;
    bool personnel = false; // shown with the personnel module on
};

// One top-level menu and its items, in display order.
struct MenuSpec
{
    // Becomes both the menu's text and its objectName, and menu() searches by objectName, so
    // titles must be unique among the menus.
    const char *title;
    std::vector<MenuItem> items;
};

// Built once on the first call and shared, so setupMenus and showPersonnelModule see the same
// entries in the same order.
const std::vector<MenuSpec> &menuSpecs()
{
    static const std::vector<MenuSpec> specs = {
        {"Файл", {{"Выход", false}}},
        {"Настройки",
         {{"Работодатели", true, true},
          {"Материальные ценности", true, true},
          {"Коды переноса начисленйи в TEVO Заработная плата и Кадры", true, true},
          {"Пользователи", false},
          {"Группы Товаров", false},
          {"Склады", false},
          {"Контрагенты", false},
          {"Настройки организации", false},
          {"Разделы Товаров", false},
          {"Принадлежность к собственности", false},
          {"Справочник Товаров", false},
          {"Справочник Сотрудники", false},
          {"Виды оплаты", false},
          {"Справочник Услуг", false},
          {"Группы услуг", false}}},
        {"Сервис",
         {{"Сервис", false},
          {"Синхронизация с TEVO Заработная плата и Кадры", true, true},
          {"Сверка карточек Сотрудников (синхронизация с TEVO ЗПиК) ", true, true},
          {"Привязка склада к операции", false}}},
    };
    return specs;
}

// Indexed by the Page enumeration: tab i gets caption i, and page(p) reads tab p. The order must
// therefore follow the enum's values, and the array holds exactly PageCount entries.
const char *const kPageCaptions[MainWindow::PageCount] = {"Работодатели, филиалы, подразделения",
                                                          "Сотрудники",
                                                          "Табель",
                                                          "Начисления",
                                                          "Сервис",
                                                          "Начисления",
                                                          "Собеседование",
                                                          "Карточки Товаров",
                                                          "Журнал операций ",
                                                          "Инвентаризация ",
                                                          "Настройки",
                                                          "Отчетность",
                                                          "Обмен данными"};

// Buttons of the settings page, laid out by setupPageButtons. pageButton and wireReferenceBooks
// match on these texts including trailing spaces, as in "Справочник Сотрудники ".
const char *const kSettingsButtons[] = {"Настройки организации",
                                        "Справочник Склады",
                                        "Справочник Разделы товаров",
                                        "Справочник Группы товаров",
                                        "Справочник Сотрудники ",
                                        "Справочник Контрагенты",
                                        "Справочник Виды оплаты",
                                        "Справочник Товары",
                                        "Справочник Услуги",
                                        "Справочник Группы услуг",
                                        "Ценники"};

// Buttons of the reporting page. wireReports enables and connects each one it names; any others
// stay disabled.
const char *const kReportButtons[] = {
    "Движение по складу",      "Остатки на дату",       "Отчет в разрезе Склад/МОЛ",
    "Ведомость по списанию",   "Ведомость по продажам", "Отчет по продажам",
    "Отчет по возвратам",      "Прайс-лист товаров",    "Отчет по Продавцам",
    "Расчеты с Контрагентами", "Отчет по Поставщикам",  "Отчет по неоприходованному товару",
    "Отчет по Покупателям"};

// Buttons of the exchange page, matched by wireExchange with their trailing spaces.
const char *const kExchangeButtons[] = {"Импорт товаров из Excel", "Импорт товаров из АТОЛ ",
                                        "Экспорт товаров в АТОЛ "};

// Items of the employee page's "Отчеты" popup. wirePersonnel enables the items found in its report
// table plus the two vacation entries.
const char *const kEmployeeReports[] = {"Дети",
                                        "Медицинские книжки",
                                        "Патент контроль оплаты",
                                        "Патент таблица",
                                        "Медицинские полисы",
                                        "Уволенные статистика",
                                        "Отпуска",
                                        "Список отпусков",
                                        "Кадровые отчеты",
                                        "Журнал изменения тарифов",
                                        "Приказы прием / увольнение",
                                        "Отчет по дням рождения"};

// Items of the timesheet "Контроль" popup. wirePersonnel connects them by position, so the first
// must stay the current-query check and the second the whole-timesheet check.
const char *const kTimesheetControl[] = {"Контроль по текущему запросу Табеля",
                                         "Контроль по всему Табелю (без фильтров)"};

// Items of the goods page's report popup; only "Прайс-лист товаров" gets a handler, in
// wireReports.
const char *const kGoodsReports[] = {
    "Ведомость за период",   "Журнал учета",      "Отчет в разрезе Склад/МОЛ", "Ведомость по списанию",
    "Ведомость по продажам", "Отчет по продажам", "Прайс-лист товаров"};

// A button for a screen that is not part of the program yet stays visible but disabled.
QPushButton *pendingButton(const QString &text, QWidget *parent)
{
    // Parented to the page, so the page owns and deletes it.
    auto *button = new QPushButton(text, parent);
    // The object name drops surrounding spaces, but pageButton matches on the visible text, which
    // keeps them.
    button->setObjectName(text.trimmed());
    button->setEnabled(false);
    return button;
}

// Creates an enabled button that pops up a menu of disabled actions. The menu is a child of the
// button, which is how wiring code later finds it with findChild<QMenu *>.
QPushButton *popupButton(const QString &text, const char *const *items, int count, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(text);
    auto *menu = new QMenu(button);
    for (int i = 0; i < count; ++i)
        menu->addAction(QString::fromUtf8(items[i]))->setEnabled(false);
    // The menu opens at the button's bottom-right corner, mapped to screen coordinates. The button
    // is the connection's context object, so the connection ends with the button.
    QObject::connect(button, &QPushButton::clicked, button,
                     [button, menu] { menu->popup(button->mapToGlobal(button->rect().bottomRight())); });
    return button;
}

// Page buttons keep one width, whatever the length of their text.
constexpr int kPageButtonWidth = 260;

} // namespace

// Builds the window in a fixed order: pages and their embedded lists, then menus, then page
// buttons. This order matters because registerScreens and the wire steps look up the journal page,
// menu items and buttons that those earlier steps create. m_context bundles the session, database,
// desktop, screen registry and this window for the screens built later.
MainWindow::MainWindow(Session &session, Db &db, Desktop &desktop, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_db(db),
      m_desktop(desktop), m_context{session, db, desktop, m_screens, this}
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("TEVO Склад ") + m_session.versionText());
    m_wait = new ProgressWindow(this);
    // One login dialog serves for the window's lifetime; its status messages go to the status bar
    // label.
    m_passw = new LoginScreen(m_session, m_db, m_desktop, this);
    connect(m_passw, &LoginScreen::statusChanged, this, &MainWindow::setStatus);
    setupPages();
    setupMenus();
    setupPageButtons();
    registerScreens();
    wireReferenceBooks();
    wireReports();
    wireExchange();
    wirePersonnel();
}

// Registers the warehouse screens in m_screens by name. Screens held in members are built on the
// first Pick that opens them and reused afterwards, so a second open shows the same instance.
void MainWindow::registerScreens()
{
    FilterScreen::registerIn(m_context, this);
    registerLazily<NumberingDialog>(m_context, this, QStringLiteral("inv_avto"),
                                    [](NumberingDialog &dialog, Pick &) { dialog.run(); });
    PaymentCard::registerIn(m_context, this);
    PaymentsList::registerIn(m_context, this);
    ReceiptEditor::registerIn(m_context, this);
    BatchCard::registerIn(m_context, this);
    MovementCard::registerIn(m_context, this);
    GoodsPicker::registerIn(m_context, this);
    SaleLineCard::registerIn(m_context, this);
    SoldLinesSelection::registerIn(m_context, this);
    SaleEditor::registerIn(m_context, this);
    TransferEditor::registerIn(m_context, this);
    PriceHistoryWindow::registerIn(m_context, this);
    RevaluationScreen::registerIn(m_context, this);
    // The journal gets a way to add return lines, and that way uses the sale editor's quantity
    // dialog.
    m_journal->setReturnLineAdder(
        sale_lines::returnLineAdder(m_db, m_desktop, SaleEditor::quantityDialog(this)));
    // The same lazy pattern as the entries below: the screen is created on first use, then run
    // with the caller's Pick so its results go back to the caller.
    m_screens.add(QStringLiteral("SkladMol_Vyb_2"), [this](Pick &pick) {
        if (!m_batchSelection)
            m_batchSelection = new BatchSelection(m_context, this);
        m_batchSelection->run(pick);
    });
    // The journal opens each kind's editor once it is registered.
    const std::pair<int, const char *> editors[] = {
        {1, "oper_postupl"}, {2, "oper"}, {3, "oper"}, {4, "oper_prodaj"}};
    // Kinds 2 and 3 share one editor screen. For each kind, the journal gets an opener that copies
    // the operation id and the created flag into a fresh Pick.
    for (const auto &[ttype, screen] : editors) {
        const QString name = QString::fromLatin1(screen);
        m_journal->setEditorOpener(ttype, [this, name](Id operId, bool created) {
            // While no screen is registered under that name, the opener returns without opening
            // anything.
            if (!m_screens.has(name))
                return;
            Pick pick;
            pick.screen = name;
            pick.currentId = operId;
            pick.created = created;
            m_screens.open(pick);
        });
    }
    // All reference tables opened through openReference share this one screen. The Pick's table,
    // mode and kind tell the single ReferenceBook which list to show.
    m_screens.add(QStringLiteral("gruppa"), [this](Pick &pick) {
        if (!m_gruppa)
            m_gruppa = new ReferenceBook(m_context, this);
        m_gruppa->run(pick);
    });
    m_screens.add(QStringLiteral("vyb_kagent"), [this](Pick &pick) {
        if (!m_counterparties)
            m_counterparties = new CounterpartyList(m_context, this);
        m_counterparties->run(pick);
    });
    m_screens.add(QStringLiteral("VybKart"), [this](Pick &pick) {
        if (!m_employees)
            m_employees = new EmployeeSelection(m_context, this);
        m_employees->run(pick);
    });
    m_screens.add(QStringLiteral("VyborMol"), [this](Pick &pick) {
        if (!m_molPicker)
            m_molPicker = new PersonPicker(m_context, this);
        m_molPicker->run(pick);
    });
    m_screens.add(QStringLiteral("kagent"), [this](Pick &pick) {
        if (!m_counterpartyCard)
            m_counterpartyCard = new CounterpartyCard(m_context, this);
        m_counterpartyCard->run(pick);
    });
    m_screens.add(QStringLiteral("VyborT_G"), [this](Pick &pick) {
        if (!m_catalogue)
            m_catalogue = new GoodsCatalogue(m_context, this);
        m_catalogue->run(pick);
    });
    m_screens.add(QStringLiteral("tt_pod"), [this](Pick &pick) {
        if (!m_goodsCard)
            m_goodsCard = new GoodsCard(m_context, this);
        m_goodsCard->run(pick);
    });
    m_screens.add(QStringLiteral("Findtovar_Barcode"), [this](Pick &pick) {
        if (!m_barcodeLookup)
            m_barcodeLookup = new BarcodeSearch(m_context, this);
        m_barcodeLookup->run(pick);
    });
}

// A button of the "Отчетность" page opening its report screen.
void MainWindow::addReportRoute(const char *button, const std::function<void()> &open)
{
    // Relies on setupPageButtons having made a reporting button with exactly this text. The button
    // starts disabled and is enabled only here.
    QPushButton *pushButton = pageButton(Reports, QString::fromUtf8(button));
    pushButton->setEnabled(true);
    connect(pushButton, &QPushButton::clicked, this, open);
}

// Connects the buttons of the reporting page. The two yearly sheets share one lazily built screen
// that gets the kind on every run, and so do the sales and returns reports. Suppliers and buyers
// each get their own screen, with the kind fixed at construction.
void MainWindow::wireReports()
{
    addReportRoute("Движение по складу", [this] {
        if (!m_movement)
            m_movement = new MovementScreen(m_context, this);
        m_movement->run();
    });
    addReportRoute("Остатки на дату", [this] {
        if (!m_balances)
            m_balances = new BalancesScreen(m_context, this);
        m_balances->run();
    });
    addReportRoute("Отчет в разрезе Склад/МОЛ", [this] {
        if (!m_placeBalances)
            m_placeBalances = new PlaceBalancesScreen(m_context, this);
        m_placeBalances->run();
    });
    // Example: the "Ведомость по продажам" button captures YearlyKind::Sales and reruns the same
    // YearlySheetScreen with it.
    for (const auto kind : {stock::YearlyKind::WriteOffs, stock::YearlyKind::Sales}) {
        addReportRoute(kind == stock::YearlyKind::WriteOffs ? "Ведомость по списанию"
                                                            : "Ведомость по продажам",
                       [this, kind] {
                           if (!m_yearlySheet)
                               m_yearlySheet = new YearlySheetScreen(m_context, this);
                           m_yearlySheet->run(kind);
                       });
    }
    // The price list, from the reporting page and the goods page's report menu; goods cards re-run after.
    const auto priceList = std::make_shared<QPointer<PriceListScreen>>();
    // The screen pointer lives in a shared QPointer because this lambda is copied into two
    // connections, and both copies must create and reuse the same screen. If that screen is ever
    // deleted, QPointer reads as null and the next call builds a new one.
    const auto openPriceList = [this, priceList] {
        if (!*priceList)
            *priceList = new PriceListScreen(m_context, this);
        (*priceList)->run();
        m_goodsCards->apply();
    };
    addReportRoute("Прайс-лист товаров", openPriceList);
    // The goods page's report actions sit in a hidden popup that setupPageButtons created.
    // findChildren searches the page recursively, so it reaches the action inside that popup's
    // menu.
    for (QAction *item : page(GoodsCards)->findChildren<QAction *>()) {
        if (item->text() == QStringLiteral("Прайс-лист товаров")) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, openPriceList);
        }
    }
    // One SalesReport serves both buttons: false runs it as the sales report, true as the returns
    // report.
    for (const bool returns : {false, true}) {
        addReportRoute(returns ? "Отчет по возвратам" : "Отчет по продажам", [this, returns] {
            if (!m_salesReport)
                m_salesReport = new SalesReport(m_context, this);
            m_salesReport->run(returns);
        });
    }
    addReportRoute("Отчет по Продавцам", [this] {
        if (!m_sellerReport)
            m_sellerReport = new SellerReport(m_context, this);
        m_sellerReport->run();
    });
    addReportRoute("Расчеты с Контрагентами", [this] {
        if (!m_settlementReport)
            m_settlementReport = new SettlementReport(m_context, this);
        m_settlementReport->run();
    });
    addReportRoute("Отчет по Поставщикам", [this] {
        if (!m_supplierReport)
            m_supplierReport =
                new SupplierBuyerReport(m_context, supplier_buyer_report::Kind::Suppliers, this);
        m_supplierReport->run();
    });
    addReportRoute("Отчет по Покупателям", [this] {
        if (!m_buyerReport)
            m_buyerReport = new SupplierBuyerReport(m_context, supplier_buyer_report::Kind::Buyers, this);
        m_buyerReport->run();
    });
    addReportRoute("Отчет по неоприходованному товару", [this] {
        if (!m_unpostedReport)
            m_unpostedReport = new UnpostedReport(m_context, this);
        m_unpostedReport->run();
    });
}

// The "Обмен данными" page: both imports share one screen, told its source.
void MainWindow::wireExchange()
{
    // Does the same as addReportRoute, but on the exchange page. The text must match a button
    // there, trailing space included.
    const auto route = [this](const char *text, const std::function<void()> &open) {
        QPushButton *button = pageButton(Exchange, QString::fromUtf8(text));
        button->setEnabled(true);
        connect(button, &QPushButton::clicked, this, open);
    };
    // Both import buttons reuse one GoodsImportScreen and pass their source on each run.
    for (const auto source : {GoodsImportScreen::Source::Workbook, GoodsImportScreen::Source::CashRegister}) {
        route(source == GoodsImportScreen::Source::Workbook ? "Импорт товаров из Excel"
                                                            : "Импорт товаров из АТОЛ ",
              [this, source] {
                  if (!m_goodsImport)
                      m_goodsImport = new GoodsImportScreen(m_context, this);
                  m_goodsImport->run(source);
              });
    }
    route("Экспорт товаров в АТОЛ ", [this] {
        if (!m_cashExport)
            m_cashExport = new CashRegisterExport(m_context, this);
        m_cashExport->run();
    });
}

// Wires the personnel module: embeds the candidate, employee, timesheet and accrual lists in their
// tabs, and connects the personnel popups and menu items. It runs after setupPageButtons, so the
// lists inserted at index 0 sit above the buttons. Their own buttons did not yet exist when the
// personnel pages' buttons were hidden.
void MainWindow::wirePersonnel()
{
    // Candidates: the tab "Собеседование" and the candidates' reference book its screens pick from.
    registerLazily<ReferenceListDialog>(m_context, this, QStringLiteral("spr_edit2"),
                                        [](ReferenceListDialog &dialog, Pick &pick) { dialog.run(pick); });
    m_candidates = new CandidatesPage(m_context, page(Interviews));
    // The cast relies on setupPages giving each page a QVBoxLayout; stretch 1 lets the list take
    // the free height.
    static_cast<QVBoxLayout *>(page(Interviews)->layout())->insertWidget(0, m_candidates, 1);
    // The candidates page loads when its tab becomes current and someone is logged in. AccessLevel
    // -1 is the state afterLogin treats as no login.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == Interviews && m_session.AccessLevel != -1)
            m_candidates->showPage();
    });
    // The personnel reports of the employee tab's "Отчеты" menu; the vacation reports follow.
    using personnel_reports::Kind;
    const std::pair<const char *, Kind> reports[] = {{"Дети", Kind::Children},
                                                     {"Медицинские книжки", Kind::MedicalBooks},
                                                     {"Патент контроль оплаты", Kind::Patents},
                                                     {"Патент таблица", Kind::PatentTable},
                                                     {"Медицинские полисы", Kind::MedicalPolicies},
                                                     {"Уволенные статистика", Kind::Dismissed},
                                                     {"Кадровые отчеты", Kind::Staff},
                                                     {"Журнал изменения тарифов", Kind::TariffJournal},
                                                     {"Приказы прием / увольнение", Kind::Orders},
                                                     {"Отчет по дням рождения", Kind::Birthdays}};
    // The popup's QMenu is a child of the button, so findChild reaches it. The same menu pointer
    // serves the vacation entries below.
    const QMenu *menu = pageButton(Employees, QStringLiteral("Отчеты"))->findChild<QMenu *>();
    // Matches each action against the report table. Actions with no match, such as the two
    // vacation entries, are left to the next loop.
    for (QAction *action : menu->actions()) {
        for (const auto &[text, kind] : reports) {
            if (action->text() != QString::fromUtf8(text))
                continue;
            action->setEnabled(true);
            connect(action, &QAction::triggered, this, [this, kind] {
                // A reference into the per-kind array, so assigning the new screen caches it for
                // the next trigger of that kind.
                PersonnelReportScreen *&screen = m_personnelReports[int(kind)];
                if (!screen)
                    screen = new PersonnelReportScreen(m_context, kind, this);
                screen->open();
            });
        }
    }
    // Vacations: the employee card's "otpusk" screen and the two vacation reports of the same menu.
    registerLazily<VacationScreen>(m_context, this, QStringLiteral("otpusk"),
                                   [](VacationScreen &screen, Pick &pick) { screen.run(pick); });
    // The flag decides both the cache slot and the report kind: "Список отпусков" uses slot 1 and
    // the list kind, and "Отпуска" uses slot 0 and the balance kind.
    for (QAction *action : menu->actions()) {
        const bool list = action->text() == QStringLiteral("Список отпусков");
        if (!list && action->text() != QStringLiteral("Отпуска"))
            continue;
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, [this, list] {
            VacationReportScreen *&screen = m_vacationReports[list ? 1 : 0];
            if (!screen)
                screen = new VacationReportScreen(
                    m_context, list ? VacationReportScreen::Kind::List : VacationReportScreen::Kind::Balance,
                    this);
            screen->open();
        });
    }
    // The enterprise tree: closing the employers commits and leads to the employees.
    addPersonnelRoute("Настройки", "Работодатели", [this] {
        if (!m_employers)
            m_employers = new EmployerList(m_context, this);
        m_employers->run();
        // The employees tab is made current after the employer list returns.
        m_pages->setCurrentIndex(Employees);
    });
    registerLazily<DivisionSelection>(m_context, this, QStringLiteral("vyborPod"),
                                      [](DivisionSelection &screen, Pick &pick) { screen.run(pick); });
    registerLazily<BranchDivisionSelection>(
        m_context, this, QStringLiteral("VyborTt_Pod"),
        [](BranchDivisionSelection &screen, Pick &pick) { screen.run(pick); });
    registerLazily<AddressDialog>(m_context, this, QStringLiteral("kladr_vvod"),
                                  [](AddressDialog &screen, Pick &pick) { screen.run(pick); });
    // Employees: the card for every room ("kart") and the list page, which takes over the "Стаж на" field.
    EmployeeCard::registerIn(m_context, this, [this] { return m_serviceDate->date(); });
    m_employeeList = new EmployeeListPage(m_context, m_serviceDate, page(Employees));
    static_cast<QVBoxLayout *>(page(Employees)->layout())->insertWidget(0, m_employeeList, 1);
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == Employees && m_session.AccessLevel != -1)
            m_employeeList->showPage();
    });
    // Timesheet and accruals: the two pages, the control menu and the shared period.
    m_timesheetPage = new TimesheetPage(m_context, page(Timesheet));
    static_cast<QVBoxLayout *>(page(Timesheet)->layout())->insertWidget(0, m_timesheetPage, 1);
    m_accrualsPage = new AccrualsPage(m_context, page(Accruals));
    static_cast<QVBoxLayout *>(page(Accruals)->layout())->insertWidget(0, m_accrualsPage, 1);
    // The accruals page asks the timesheet page for its period on each request, so both pages work
    // on one period.
    m_accrualsPage->setPeriodSource([this] { return m_timesheetPage->period(); });
    // The popup's actions come back in the order of kTimesheetControl; at(0) and at(1) depend on
    // that order and on both entries existing.
    const QList<QAction *> control =
        pageButton(Timesheet, QStringLiteral("Контроль"))->findChild<QMenu *>()->actions();
    control.at(0)->setEnabled(true);
    connect(control.at(0), &QAction::triggered, m_timesheetPage, &TimesheetPage::controlCurrent);
    control.at(1)->setEnabled(true);
    connect(control.at(1), &QAction::triggered, m_timesheetPage, &TimesheetPage::controlAll);
    // The timesheet and accrual pages load only while someone is logged in and the personnel
    // module is on.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_session.AccessLevel == -1 || !m_session.PersonnelModule)
            return;
        if (index == Timesheet)
            m_timesheetPage->showPage();
        if (index == Accruals)
            m_accrualsPage->showPage();
    });
    // Daily piece-work orders, opened by the accrual page's "Заказы".
    DailyOrdersScreen::registerIn(m_context, this);
    // Payroll program exchange: the folder dialog runs the exchange operations too.
    PayrollFolderDialog::registerIn(m_context, this);
    TransferCodesScreen::registerIn(m_context, this);
    // Both service items open the screen registered as "sinchron". The mode tells it whether to
    // act as the folder dialog or as the reconciliation.
    const auto sinchron = [this](int mode) {
        Pick pick;
        pick.screen = QStringLiteral("sinchron");
        pick.mode = mode;
        m_screens.open(pick);
    };
    addPersonnelRoute("Сервис", "Синхронизация с TEVO Заработная плата и Кадры",
                      [sinchron] { sinchron(payroll::FolderDialog); });
    addPersonnelRoute("Сервис", "Сверка карточек Сотрудников (синхронизация с TEVO ЗПиК) ",
                      [sinchron] { sinchron(payroll::Reconciliation); });
    addPersonnelRoute("Настройки", "Коды переноса начисленйи в TEVO Заработная плата и Кадры", [this] {
        Pick pick;
        pick.screen = QStringLiteral("kodperenos");
        m_screens.open(pick);
        // The commit and the switch to the employees tab happen only when the screen reports a
        // choice through pick.chosen.
        if (pick.chosen) {
            m_db.commit();
            m_pages->setCurrentIndex(Employees);
        }
    });
    // Material values: closing the directory commits and shows the employees again.
    addPersonnelRoute("Настройки", "Материальные ценности", [this] {
        if (!m_valueDirectory)
            m_valueDirectory = new ValueDirectory(m_context, this);
        m_valueDirectory->run();
        // If the employees tab is already current, setCurrentIndex below emits no change, so the
        // list is reloaded here. Otherwise the tab switch makes the list show itself through the
        // currentChanged handler.
        runAction(m_db, m_desktop, [this] { m_db.commit(); });
        if (m_pages->currentIndex() == Employees)
            runAction(m_db, m_desktop, [this] { m_employeeList->load(); });
        m_pages->setCurrentIndex(Employees);
    });
}

// Connects the items of the Настройки menu, and the matching buttons of the settings page, to
// their screens; also connects the Сервис item.
void MainWindow::wireReferenceBooks()
{
    // One reference table, reached from a menu item and, where pageButton is not null, from a
    // settings page button. mode and kind go into the Pick unchanged.
    struct Route
    {
        const char *menuItem;
        const char *pageButton;
        const char *table;
        int mode;
        int kind;
    };
    // Example: "Группы услуг" opens table "gruppat" with kind 1. It shares that table with "Группы
    // Товаров" (kind 0), and openReference sends both to the "gruppa" screen.
    static const Route routes[] = {
        {"Группы Товаров", "Справочник Группы товаров", "gruppat", ReferenceBook::Maintain, 0},
        {"Группы услуг", "Справочник Группы услуг", "gruppat", ReferenceBook::Maintain, 1},
        {"Склады", "Справочник Склады", "sklad", ReferenceBook::Maintain, 0},
        {"Разделы Товаров", "Справочник Разделы товаров", "razdel", ReferenceBook::Maintain, 0},
        {"Виды оплаты", "Справочник Виды оплаты", "oplata", ReferenceBook::Maintain, 0},
        // The ownership list is kept in select mode.
        {"Принадлежность к собственности", nullptr, "sobstv", ReferenceBook::Select, 0},
        {"Контрагенты", "Справочник Контрагенты", "post", 2, 0},
        {"Справочник Сотрудники", "Справочник Сотрудники ", "kart", EmployeeSelection::Directory, 0},
    };
    addSettingsRoute("Настройки организации", "Настройки организации", [this] { openOrgSettings(); });
    addSettingsRoute("Справочник Товаров", "Справочник Товары",
                     [this] { openCatalogue(GoodsCatalogue::Goods); });
    addSettingsRoute("Справочник Услуг", "Справочник Услуги",
                     [this] { openCatalogue(GoodsCatalogue::Services); });
    for (const Route &route : routes) {
        // route is captured by value, so each lambda keeps its own row.
        addSettingsRoute(route.menuItem, route.pageButton, [this, route] {
            openReference(QString::fromLatin1(route.table), route.mode, route.kind);
        });
    }
    // The Сервис item goes straight to openService, which checks the level itself;
    // applyAccessLevel also enables the item only for level 0.
    QAction *service = menuItem(QStringLiteral("Сервис"), QStringLiteral("Сервис"));
    connect(service, &QAction::triggered, this, &MainWindow::openService);
}

// Connects one Настройки menu item and, when button is not null, the settings page button with the
// same purpose. Both handlers check settingsAllowed at trigger time rather than at wiring time,
// because the access level is known only after login.
void MainWindow::addSettingsRoute(const char *item, const char *button, const std::function<void()> &open)
{
    QAction *action = menuItem(QStringLiteral("Настройки"), QString::fromUtf8(item));
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, [this, action, open] {
        // Hidden or disabled means inert, however the action is reached.
        if (settingsAllowed() && action->isEnabled())
            open();
    });
    if (!button)
        return;
    QPushButton *pushButton = pageButton(Settings, QString::fromUtf8(button));
    pushButton->setEnabled(true);
    connect(pushButton, &QPushButton::clicked, this, [this, open] {
        if (settingsAllowed())
            open();
    });
}

bool MainWindow::settingsAllowed() const
{
    // The Настройки menu's enabled state serves as the settings permission. applyAccessLevel
    // disables it for level 2 and above, and nothing in this file turns it back on.
    return menu(QStringLiteral("Настройки"))->menuAction()->isEnabled();
}

// exec blocks until the dialog closes. config2 is then read again, so a change of the personnel
// setting takes effect without a new login.
void MainWindow::openOrgSettings()
{
    if (!settingsAllowed())
        return;
    if (!m_orgEdit)
        m_orgEdit = new OrganisationSettings(m_context, this);
    m_orgEdit->exec();
    runAction(m_db, m_desktop, [this] { readOpenGroupFlag(); });
    m_pages->setCurrentIndex(Settings);
}

void MainWindow::readOpenGroupFlag()
{
    // Example: a row with opengruppa 1 and kadr 1 sets OpenGroupFlag to 1 and turns the personnel
    // module on. With no row, the flag is 0 and the module is off.
    const DbRows rows = m_db.query(QStringLiteral("select opengruppa, kadr from config2"));
    m_session.OpenGroupFlag = rows.isEmpty() ? 0 : rows.first().value(0).toDouble();
    // Any kadr value other than 1, null included, counts as off.
    const bool personnel = !rows.isEmpty() && rows.first().value(1).toDouble() == 1;
    // The access rules are reapplied only on a change; afterLogin applies them again in any case.
    if (personnel != m_session.PersonnelModule) {
        m_session.PersonnelModule = personnel;
        applyAccessLevel();
    }
}

void MainWindow::openService()
{
    // The service screen runs any SQL: only the developer's level reaches it.
    if (m_session.AccessLevel != 0)
        return;
    if (!m_service)
        m_service = new ServiceScreen(m_context, this);
    m_service->exec();
    m_pages->setCurrentIndex(Reports);
}

// Chooses the screen by table name: "post" goes to the counterparty list, "kart" to the employee
// selection, and any other table to the shared "gruppa" screen. For example, "sklad" opens
// "gruppa" with table "sklad". The settings tab is then made current.
void MainWindow::openReference(const QString &table, int mode, int kind)
{
    Pick pick;
    // Counterparties and employees have lists of their own; the other tables use the reference screen.
    pick.screen = table == QLatin1String("post")   ? QStringLiteral("vyb_kagent")
                  : table == QLatin1String("kart") ? QStringLiteral("VybKart")
                                                   : QStringLiteral("gruppa");
    pick.table = table;
    pick.mode = mode;
    pick.kind = kind;
    m_screens.open(pick);
    m_pages->setCurrentIndex(Settings);
}

// Opens the goods catalogue in maintain mode; kind chooses between goods and services.
void MainWindow::openCatalogue(int kind)
{
    Pick pick;
    pick.screen = QStringLiteral("VyborT_G");
    pick.mode = GoodsCatalogue::Maintain;
    pick.kind = kind;
    // Kept from the main window, the catalogue is closed with "Ok!" only.
    pick.hideCancel = true;
    m_screens.open(pick);
    m_pages->setCurrentIndex(Settings);
}

// Creates the tab widget with one page per Page value and embeds the journal, goods cards and
// inventory lists in their pages.
void MainWindow::setupPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // Tabs look like buttons.
    m_pages->setStyleSheet(
        QStringLiteral("QTabBar::tab { border: 1px solid #8f8f91; border-radius: 3px; "
                       "padding: 4px 10px; margin: 2px; background: #ececec; }"
                       "QTabBar::tab:selected { background: #c8d8f0; font-weight: bold; }"));
    for (int i = 0; i < PageCount; ++i) {
        auto *widget = new QWidget(m_pages);
        widget->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        // Installs the layout on the page; each static_cast<QVBoxLayout *> of a page layout in
        // this file depends on it.
        new QVBoxLayout(widget);
        m_pages->addTab(widget, QString::fromUtf8(kPageCaptions[i]));
    }
    // The personnel pages show after login only with the personnel module on;
    // the employer page and the two spare pages never show.
    for (const Page p : {Organisations, Employees, Timesheet, Accruals0, Service0, Accruals, Interviews})
        hidePage(p);
    // This runs before the currentChanged handler below is connected, so this switch loads
    // nothing.
    m_pages->setCurrentIndex(Journal);
    setCentralWidget(m_pages);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("JvLabel1"));
    m_status->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    statusBar()->addWidget(m_status, 1);

    m_serviceDate = new QDateEdit(page(Employees));
    for (QDateEdit *date : {m_serviceDate}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    const auto addField = [this](Page p, QWidget *field) {
        static_cast<QVBoxLayout *>(page(p)->layout())->addWidget(field, 0, Qt::AlignLeft);
    };
    m_journal = new JournalPage(m_context, page(Journal));
    static_cast<QVBoxLayout *>(page(Journal)->layout())->addWidget(m_journal, 1);
    // Both list pages can ask to close the window, and that close goes through closeEvent.
    connect(m_journal, &JournalPage::exitRequested, this, &QWidget::close);
    m_goodsCards = new GoodsCardsPage(m_context, page(GoodsCards));
    static_cast<QVBoxLayout *>(page(GoodsCards)->layout())->addWidget(m_goodsCards, 1);
    connect(m_goodsCards, &GoodsCardsPage::exitRequested, this, &QWidget::close);
    m_inventory = new InventoryPage(m_context, page(Inventory));
    static_cast<QVBoxLayout *>(page(Inventory)->layout())->addWidget(m_inventory, 1);
    // The inventory editor is created on the first open and reused for later ids.
    m_inventory->setEditorOpener([this](Id id) {
        if (!m_inventoryEditor)
            m_inventoryEditor = new InventoryEditor(m_context, this);
        m_inventoryEditor->open(id);
    });
    // The warehouse lists load when their tab becomes current, never before login. The journal's
    // first load comes from afterLogin, because the index is already Journal and no change is
    // emitted.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_session.AccessLevel == -1)
            return;
        if (index == Journal)
            m_journal->showPage();
        if (index == GoodsCards)
            m_goodsCards->showPage();
        if (index == Inventory)
            m_inventory->showPage();
    });
    // The field is added before setupPageButtons runs, so it sits above the employee page's
    // buttons; the list page inserted later at index 0 goes above the field.
    addField(Employees, m_serviceDate);
}

// Builds the menus from menuSpecs with each item disabled. Only Выход, the warehouse binding and
// Пользователи are enabled here; the rest wait for addSettingsRoute, showPersonnelModule and
// applyAccessLevel.
void MainWindow::setupMenus()
{
    for (const MenuSpec &spec : menuSpecs()) {
        QMenu *m = menuBar()->addMenu(QString::fromUtf8(spec.title));
        m->setObjectName(QString::fromUtf8(spec.title));
        for (const MenuItem &item : spec.items) {
            QAction *action = m->addAction(QString::fromUtf8(item.text));
            action->setVisible(!item.hidden);
            action->setEnabled(false);
        }
    }
    QAction *exit = menuItem(QStringLiteral("Файл"), QStringLiteral("Выход"));
    exit->setEnabled(true);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QAction *binding = menuItem(QStringLiteral("Сервис"), QStringLiteral("Привязка склада к операции"));
    binding->setEnabled(true);
    // The binding works on the journal, so the journal tab is made current first.
    connect(binding, &QAction::triggered, this, [this] {
        m_pages->setCurrentIndex(Journal);
        m_journal->bindWarehouses();
    });
    QAction *users = menuItem(QStringLiteral("Настройки"), QStringLiteral("Пользователи"));
    users->setEnabled(true);
    connect(users, &QAction::triggered, this, &MainWindow::openUsers);
}

void MainWindow::openUsers()
{
    // Hidden or disabled means inert, whatever way the action is reached.
    const QAction *item = menuItem(QStringLiteral("Настройки"), QStringLiteral("Пользователи"));
    // Level 2 and above disable the Настройки menu, which stops the dialog even when this slot is
    // reached some other way than through the menu.
    if (!settingsAllowed() || !item->isEnabled())
        return;
    if (!m_users)
        m_users = new UsersScreen(m_session, m_db, m_desktop, this);
    m_users->exec();
    runAction(m_db, m_desktop, [this] { m_db.commit(); });
    m_pages->setCurrentIndex(Settings);
}

// Lays out the page buttons, popups and exit buttons. The grid buttons start disabled, while popup
// and exit buttons start enabled; the popup entries, however, start disabled.
void MainWindow::setupPageButtons()
{
    // Buttons keep their own width on the left rather than stretching over the page.
    const auto addLeft = [this](Page p, QLayoutItem *item) {
        // The stretch after the item keeps it at its own width on the left.
        auto *row = new QHBoxLayout;
        row->addItem(item);
        row->addStretch();
        static_cast<QVBoxLayout *>(page(p)->layout())->addLayout(row);
    };
    const auto addButtons = [this, addLeft](Page p, const char *const *texts, int count) {
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(6);
        for (int i = 0; i < count; ++i) {
            QPushButton *button = pendingButton(QString::fromUtf8(texts[i]), page(p));
            button->setMinimumWidth(kPageButtonWidth);
            // Seven rows per column, filled column by column. Of the eleven settings buttons,
            // index 9 lands at row 2, column 1.
            grid->addWidget(button, i % 7, i / 7);
            if (p == Settings)
                m_settingsButtons << button;
        }
        addLeft(p, grid);
    };
    addButtons(Settings, kSettingsButtons, std::size(kSettingsButtons));
    // No route is made for "Ценники", so it stays hidden and disabled.
    pageButton(Settings, QStringLiteral("Ценники"))->setVisible(false);
    addButtons(Reports, kReportButtons, std::size(kReportButtons));
    addButtons(Exchange, kExchangeButtons, std::size(kExchangeButtons));

    const auto addPopup = [this, addLeft](Page p, const QString &text, const char *const *items, int count) {
        QPushButton *button = popupButton(text, items, count, page(p));
        button->setMinimumWidth(kPageButtonWidth);
        addLeft(p, new QWidgetItem(button));
        return button;
    };
    addPopup(Employees, QStringLiteral("Отчеты"), kEmployeeReports, std::size(kEmployeeReports));
    addPopup(Timesheet, QStringLiteral("Контроль"), kTimesheetControl, std::size(kTimesheetControl));
    // The goods page's report menu is kept hidden: the reporting page has the same reports.
    QPushButton *goodsReports =
        addPopup(GoodsCards, QStringLiteral("Отчеты"), kGoodsReports, std::size(kGoodsReports));
    goodsReports->setVisible(false);
    goodsReports->setEnabled(false);

    // The journal and goods cards pages have their own "Выход" among their actions.
    for (const Page p :
         {Employees, Timesheet, Accruals, Interviews, Inventory, Settings, Reports, Exchange}) {
        auto *exit = new QPushButton(QStringLiteral("Выход"), page(p));
        exit->setObjectName(QStringLiteral("Выход"));
        exit->setMinimumWidth(kPageButtonWidth);
        connect(exit, &QPushButton::clicked, this, &QWidget::close);
        addLeft(p, new QWidgetItem(exit));
    }
    // The personnel pages start with their buttons hidden and disabled. findChildren is recursive,
    // but the personnel lists do not exist yet, so only the buttons made here are affected;
    // showPersonnelModule shows them again.
    for (const Page p : {Employees, Timesheet, Accruals, Interviews}) {
        for (QPushButton *button : page(p)->findChildren<QPushButton *>()) {
            button->setVisible(false);
            button->setEnabled(false);
        }
    }
    // Each page ends in a stretch so its content stays at the top.
    for (int i = 0; i < PageCount; ++i)
        static_cast<QVBoxLayout *>(page(Page(i))->layout())->addStretch();
}

QWidget *MainWindow::page(Page p) const
{
    // The Page value is the tab index.
    return m_pages->widget(p);
}

bool MainWindow::isPageShown(Page p) const
{
    return m_pages->isTabVisible(p);
}

QMenu *MainWindow::menu(const QString &title) const
{
    // Finds a top-level menu by the objectName that setupMenus set to the title, or returns null.
    return menuBar()->findChild<QMenu *>(title, Qt::FindDirectChildrenOnly);
}

// Searches the menu's actions by visible text and returns the first match, or null.
QAction *MainWindow::menuItem(const QString &menuTitle, const QString &item) const
{
    const QMenu *m = menu(menuTitle);
    if (!m)
        return nullptr;
    for (QAction *action : m->actions()) {
        if (action->text() == item)
            return action;
    }
    return nullptr;
}

QPushButton *MainWindow::pageButton(Page p, const QString &text) const
{
    // Searches the page and each widget under it, embedded lists included, and returns the first
    // button whose text matches exactly, or null.
    for (QPushButton *button : page(p)->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

void MainWindow::setStatus(const QString &text)
{
    m_status->setText(text);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // m_loginShown keeps later shows, such as restoring the window, from starting another login.
    if (m_loginShown)
        return;
    m_loginShown = true;
    // The login comes first: it opens over the main window once the window is on screen.
    QTimer::singleShot(0, this, &MainWindow::login);
}

// Runs the login dialog modally and then applies its outcome. It returns false when no one logged
// in, in which case the window has been closed.
bool MainWindow::login()
{
    m_passw->prepare();
    m_passw->exec();
    return afterLogin();
}

bool MainWindow::afterLogin()
{
    // AccessLevel -1 after the dialog means nobody logged in. Otherwise the service date starts at
    // today, the period and the config2 flags are read, and the access rules are applied before
    // the first tab is chosen.
    if (m_session.AccessLevel == -1) {
        close();
        return false;
    }
    m_serviceDate->setDate(QDate::currentDate());
    runAction(m_db, m_desktop, [this] {
        readPeriod();
        readOpenGroupFlag();
    });
    applyAccessLevel();
    // Levels that hide the journal, such as level 3, start on the settings tab instead. showPage
    // is called directly because the index may already be Journal, and then currentChanged is not
    // emitted.
    if (isPageShown(Journal)) {
        m_pages->setCurrentIndex(Journal);
        m_journal->showPage();
    } else {
        m_pages->setCurrentIndex(Settings);
    }
    return true;
}

void MainWindow::readPeriod()
{
    m_timesheetPage->readPeriod();
}

void MainWindow::savePeriod()
{
    m_timesheetPage->savePeriod();
}

void MainWindow::hidePage(Page p)
{
    // The tab is hidden and disabled together so it can be neither seen nor reached.
    m_pages->setTabVisible(p, false);
    m_pages->setTabEnabled(p, false);
}

// The personnel tabs, menu items and page buttons show only with the
// "Кадровый модуль" setting on; the level's restrictions then apply as to any page.
void MainWindow::showPersonnelModule(bool on)
{
    for (const Page p : {Employees, Timesheet, Accruals, Interviews}) {
        m_pages->setTabVisible(p, on);
        m_pages->setTabEnabled(p, on);
        // The page's own buttons ("Отчеты", "Контроль", "Выход"); a page's list keeps its own states.
        for (QPushButton *button : page(p)->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
            button->setVisible(on);
            button->setEnabled(on);
        }
    }
    // Walks the same table that setupMenus used and touches only the entries flagged as personnel.
    for (const MenuSpec &spec : menuSpecs()) {
        for (const MenuItem &item : spec.items) {
            if (!item.personnel)
                continue;
            QAction *action = menuItem(QString::fromUtf8(spec.title), QString::fromUtf8(item.text));
            action->setVisible(on);
            // An item whose screen is not built yet shows disabled.
            action->setEnabled(on && m_personnelRoutes.contains(action));
        }
    }
}

// A personnel menu item opening its screen; inert while the module is off.
void MainWindow::addPersonnelRoute(const char *menuTitle, const char *item, const std::function<void()> &open)
{
    QAction *action = menuItem(QString::fromUtf8(menuTitle), QString::fromUtf8(item));
    // Recording the action here is what lets showPersonnelModule enable it. This runs during
    // construction, before the module state is known.
    m_personnelRoutes.insert(action);
    connect(action, &QAction::triggered, this, [this, action, menuTitle, open] {
        // Each condition is checked at trigger time. The module must be on, the action visible and
        // enabled, and its whole menu enabled; level 2 and above turn that menu off for Настройки
        // and Сервис.
        if (m_session.PersonnelModule && action->isVisible() && action->isEnabled() &&
            menu(QString::fromUtf8(menuTitle))->menuAction()->isEnabled())
            open();
    });
}

// Applies the session's personnel flag and access level to the tabs, menus and buttons. The
// personnel tabs are shown first so the level rules that follow can hide them again; in the
// reverse order, level 5 would get the accruals tab back. Nothing here re-shows a tab a rule has
// hidden, except showPersonnelModule for the personnel tabs.
void MainWindow::applyAccessLevel()
{
    const int level = m_session.AccessLevel;
    showPersonnelModule(m_session.PersonnelModule);
    // Example: level 3 disables Настройки, Сервис and the settings buttons, and hides the
    // accruals, goods cards, journal and inventory tabs, so afterLogin opens the settings tab.
    if (level >= 2) {
        menu(QStringLiteral("Настройки"))->menuAction()->setEnabled(false);
        menu(QStringLiteral("Сервис"))->menuAction()->setEnabled(false);
        // The page's buttons open what the menu opens, so they close with it.
        for (QPushButton *button : std::as_const(m_settingsButtons))
            button->setEnabled(false);
    }
    m_inventory->applyAccessLevel(level);
    if (level == 5)
        hidePage(Accruals);
    if (level == 3) {
        for (const Page p : {Accruals, GoodsCards, Journal, Inventory})
            hidePage(p);
    }
    if (level == 2)
        hidePage(Interviews);
    // Only level 0 gets the Сервис item, in line with the check in openService.
    menuItem(QStringLiteral("Сервис"), QStringLiteral("Сервис"))->setEnabled(level == 0);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The closing work runs once, because m_closing stays set and a repeated close saves and
    // writes nothing again. Nothing is done when the database is not open, and the event is
    // accepted in every case.
    if (!m_closing && m_db.isOpen()) {
        m_closing = true;
        // The period is saved only for a logged-in session. A server error is shown, and closing
        // continues.
        if (m_session.AccessLevel != -1) {
            try {
                savePeriod();
            } catch (const DbError &) {
                m_desktop.warn({QStringLiteral("Ошибка сервера")});
            }
        }
        try {
            // Stamps the end time on this session's obuser row, found by its id.
            m_db.exec(QStringLiteral("UPDATE obuser set timeend=CURRENT_TIMESTAMP where id=") +
                      sqlId(m_session.SessionId));
        } catch (const DbError &) {
            // The end time is a courtesy: exit goes on without it.
        }
        // Closing the database comes last, after both writes.
        closeDatabase(m_db, m_desktop);
    }
    event->accept();
}
