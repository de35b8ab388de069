/*
 * A dialog that builds a report of stock held per warehouse and per person on a chosen date. The
 * filter widgets supply the date, four text filters, a picked warehouse id and a grouping order,
 * and filter() gathers them into one stock::PlaceBalanceFilter. form() runs stock::placeBalances
 * with that filter inside runAction and hands the result to PlaceBalancesModel, which draws the
 * rows in an eight-column grid. exportSheet reuses the last report through report(), and builds
 * one first when none is formed. run() resets every filter before calling m_runDialog, which shows
 * the dialog modally unless setDialogRunner has replaced it.
 */
#include "warehouse/stock/place_balances_screen.h"

#include "common/action.h"
#include "common/numtools.h"
#include "common/report_model.h"
#include "common/report_sheet.h"
#include "common/session.h"
#include "widgets/grid_delegate.h"
#include "widgets/report_controls.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The places: code, name, warehouse, person, balance, price, amount, receipt date.
class PlaceBalancesModel final : public ReportModel<stock::PlaceBalances, 8>
{
    Q_OBJECT

public:
    // This column order is used in three places: the header title array, the switch statements in
    // data, and the widths array in setupWidgets. Reordering the enum means reordering all three.
    enum Column { Code, Name, Warehouse, Person, Quantity, Price, Amount, Date, ColumnCount };
    // Ties the enum to the 8 passed to the ReportModel base, so adding a column without updating
    // the base fails to compile.
    static_assert(ColumnCount == 8);

    using ReportModel::ReportModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only horizontal titles in the display role are given. Vertical headers and every other
        // role get an empty QVariant.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const QString titles[] = {QStringLiteral("Код товара"), QStringLiteral("Наименование"),
                                         QStringLiteral("Склад"),      QStringLiteral("МОЛ"),
                                         QStringLiteral("Остаток"),    QStringLiteral("Цена оприх."),
                                         QStringLiteral("Сумма"),      QStringLiteral("Дата поступл.")};
        // section indexes the array directly, so the titles must follow the Column order.
        return titles[section];
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const stock::PlaceBalanceRow &r = m_report.rows.at(size_t(index.row()));
        // The SecondLineRole supplies the text that GridDelegate draws under a cell. Only Name,
        // Code and Quantity carry one, and every other column returns an empty string.
        if (role == GridDelegate::SecondLineRole) {
            switch (index.column()) {
            case Name:
                return r.nameg;
            case Code:
                return r.kodt5;
            case Quantity:
                return r.edizm;
            default:
                return QString();
            }
        }
        // Columns Quantity through Amount (indexes 4 to 6) hold numbers and are right-aligned. All
        // other columns are left-aligned.
        if (role == Qt::TextAlignmentRole)
            return index.column() >= Quantity && index.column() <= Amount
                       ? int(Qt::AlignRight | Qt::AlignVCenter)
                       : int(Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case Code:
            return r.kodt;
        case Name:
            return r.namet;
        case Warehouse:
            return r.names;
        case Person:
            return r.namem;
        case Quantity:
            // The 'g' format with 15 significant digits drops trailing zeros. For example, 12.50
            // shows as "12.5" and 3.00 shows as "3".
            return QString::number(r.kolvo.toDouble(), 'g', 15);
        case Price:
            // Price and amount go through thousandsText, the same formatting that form uses for
            // the total.
            return thousandsText(r.cena.toDouble());
        case Amount:
            return thousandsText(r.summa.toDouble());
        case Date:
            return r.dat.toString(QStringLiteral("dd.MM.yyyy"));
        default:
            return {};
        }
    }
};

PlaceBalancesScreen::PlaceBalancesScreen(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm630"));
    setWindowTitle(QStringLiteral("Отчет в разрезе Склад/МОЛ"));
    // The default runner blocks in exec(). setDialogRunner can swap it so run() works without
    // showing a window.
    m_runDialog = [](PlaceBalancesScreen &screen) { screen.exec(); };
    setupWidgets();
    resize(1200, 680);
}

void PlaceBalancesScreen::setupWidgets()
{
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("JvDateEdit1"));
    m_date->setToolTip(QStringLiteral("Отчет на дату"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Each line edit is parented to the dialog and named from a Latin-1 string.
    const auto edit = [this](const char *name) {
        auto *field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        return field;
    };
    m_name = edit("JvEdit1");
    m_code = edit("JvEdit5");
    m_maker = edit("JvEdit6");
    m_person = edit("JvEdit2");
    // This field is read-only. Its text changes only in chooseWarehouse and clearWarehouse, and
    // the chosen id is kept separately in m_warehouse.
    m_warehouseName = edit("JvComboEdit1");
    m_warehouseName->setReadOnly(true);
    m_warehouseName->setToolTip(QStringLiteral("Выбрать склад"));
    auto *pick = new QToolButton(this);
    pick->setText(QStringLiteral("..."));
    pick->setToolTip(QStringLiteral("Выбрать склад"));
    auto *clear = new QPushButton(QStringLiteral("Очистить выбор Склад"), this);
    m_grouping = new QComboBox(this);
    m_grouping->setObjectName(QStringLiteral("ComboBox1"));
    // The item order matters: filter() maps index 1 to PersonWarehouse and every other index to
    // WarehousePerson.
    m_grouping->addItems({QStringLiteral("Склад/МОЛ"), QStringLiteral("МОЛ/Склад")});
    auto *formButton = new QPushButton(QStringLiteral("Сформировать"), this);
    formButton->setDefault(true);
    auto *excel = new QPushButton(QStringLiteral("Excel"), this);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    // Only formButton keeps the default role, so Enter builds the report even when focus rests on
    // Clear, Excel or Exit.
    for (QPushButton *b : {clear, excel, exit})
        b->setAutoDefault(false);
    m_total = edit("JvEdit4");
    m_total->setReadOnly(true);

    m_model = new PlaceBalancesModel(this);
    m_grid = makeReportGrid(m_model, this);
    // The widths are in Column order, and each one is widened by 20 px. For example, the Name
    // column gets 250 + 20 = 270.
    const int widths[] = {85, 250, 150, 250, 70, 70, 70, 70};
    for (int col = 0; col < PlaceBalancesModel::ColumnCount; ++col)
        m_grid->setColumnWidth(col, widths[col] + 20);

    auto *filters = new QGridLayout;
    // Each filter takes two grid columns: its label at col*2 and its field at col*2+1. The four
    // filters on row 0 therefore fill grid columns 0 to 7.
    const auto add = [this, filters](int row, int col, const QString &label, QWidget *field) {
        filters->addWidget(new QLabel(label, this), row, col * 2);
        filters->addWidget(field, row, col * 2 + 1);
    };
    add(0, 0, QStringLiteral("Дата"), m_date);
    add(0, 1, QStringLiteral("Наименование"), m_name);
    add(0, 2, QStringLiteral("Код"), m_code);
    add(0, 3, QStringLiteral("Произв."), m_maker);
    add(1, 0, QStringLiteral("МОЛ"), m_person);
    auto *warehouseRow = new QHBoxLayout;
    warehouseRow->addWidget(m_warehouseName, 1);
    warehouseRow->addWidget(pick);
    warehouseRow->addWidget(clear);
    // On row 1, the warehouse label sits at column 2, its edit, pick button and clear button span
    // columns 3 to 5, and the grouping box sits at column 7.
    filters->addWidget(new QLabel(QStringLiteral("Склад"), this), 1, 2);
    filters->addLayout(warehouseRow, 1, 3, 1, 3);
    filters->addWidget(m_grouping, 1, 7);
    auto *actions = new QHBoxLayout;
    actions->addWidget(formButton);
    actions->addWidget(excel);
    actions->addStretch();
    actions->addWidget(new QLabel(QStringLiteral("Итого сумма:"), this));
    actions->addWidget(m_total);
    actions->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(actions);
    layout->addWidget(m_grid, 1);

    connect(pick, &QToolButton::clicked, this, &PlaceBalancesScreen::chooseWarehouse);
    connect(clear, &QPushButton::clicked, this, &PlaceBalancesScreen::clearWarehouse);
    connect(formButton, &QPushButton::clicked, this, &PlaceBalancesScreen::form);
    connect(excel, &QPushButton::clicked, this, &PlaceBalancesScreen::exportSheet);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void PlaceBalancesScreen::run()
{
    // Every run starts from today's date, empty text filters, the first grouping and no warehouse,
    // whatever the previous run left behind.
    clearFilters();
    m_runDialog(*this);
}

void PlaceBalancesScreen::clearFilters()
{
    m_date->setDate(QDate::currentDate());
    for (QLineEdit *field : {m_name, m_code, m_maker, m_person})
        field->clear();
    m_grouping->setCurrentIndex(0);
    clearWarehouse();
}

void PlaceBalancesScreen::clearWarehouse()
{
    // -1 stands for no warehouse chosen. filter() passes the value on unchanged as f.warehouse.
    m_warehouse = -1;
    m_warehouseName->clear();
}

void PlaceBalancesScreen::chooseWarehouse()
{
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("sklad");
    // The picker opens on the current warehouse id, which is -1 when none is chosen.
    pick.currentId = double(m_warehouse);
    m_ctx.screens.open(pick);
    // Leaving the picker without a choice keeps the previous id and name.
    if (!pick.chosen)
        return;
    m_warehouse = toId(pick.id);
    // The chosen id is converted with toId, and the name is stored trimmed.
    m_warehouseName->setText(pick.name.trimmed());
}

stock::PlaceBalanceFilter PlaceBalancesScreen::filter() const
{
    stock::PlaceBalanceFilter f;
    f.date = m_date->date();
    f.name = m_name->text();
    f.code = m_code->text();
    f.maker = m_maker->text();
    f.person = m_person->text();
    f.warehouse = m_warehouse;
    // Only index 1 selects PersonWarehouse. Index 0, and -1 when nothing is selected, both give
    // WarehousePerson.
    f.grouping = m_grouping->currentIndex() == 1 ? stock::PlaceGrouping::PersonWarehouse
                                                 : stock::PlaceGrouping::WarehousePerson;
    return f;
}

const stock::PlaceBalances &PlaceBalancesScreen::report() const
{
    return m_model->report();
}

void PlaceBalancesScreen::form()
{
    // The filter is read before the action runs. The lambda captures it by reference, which is
    // fine because it lives until runAction returns.
    const stock::PlaceBalanceFilter f = filter();
    m_ctx.db.renew();
    // runAction's result is stored in m_formed, which exportSheet checks before exporting.
    m_formed = runAction(m_ctx.db, m_ctx.desktop,
                         [this, &f] { m_model->setReport(stock::placeBalances(m_ctx.db, f)); });
    // The total is taken from the model's report and formatted like the Price and Amount columns.
    m_total->setText(thousandsText(report().total.toDouble()));
    // The first row is selected only when the report has any rows.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

void PlaceBalancesScreen::exportSheet()
{
    // If nothing has been formed yet, the report is built with the current filters. If m_formed is
    // still false afterwards, the export is skipped.
    if (!m_formed)
        form();
    if (!m_formed)
        return;
    // The sheet is filled from the report the model currently holds, so it shows the last build
    // even if the filters have changed since.
    showFilledSheet(m_ctx.db, m_ctx.desktop, m_ctx.session.WorkDir, stock::kPlaceBalancesTemplate,
                    QStringLiteral("J"),
                    [this](XlsxSheet &sheet) { stock::fillPlaceBalancesSheet(sheet, report()); });
}

#include "place_balances_screen.moc"
