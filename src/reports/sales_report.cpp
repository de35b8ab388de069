/*
 * Builds the sales report, or with the returns flag the buyers' returns report, from the period,
 * payment, seller, warehouse, paid-status, order, cost and filter parameters, and shows its rows
 * in a grid or writes them to one of three sheets. run() resets the parameters, runs the dialog
 * and drops the report when the runner returns. form() reads options(), empties the model, builds
 * under runAction with the progress window, then hands the report to SalesReportModel. The model
 * exposes only the first rows, and a zero-delay timer passes the rest in one insert. Every export
 * goes through ensureReport(), which builds first if nothing is built, then fills a copy of a
 * template under runAction.
 */
#include "reports/sales_report.h"

#include "common/action.h"
#include "common/numtools.h"
#include "common/report_sheet.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "platform/desktop.h"
#include "reports/sales_report_wording.h"
#include "widgets/grid_delegate.h"
#include "widgets/progress_window.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using sales_report::Level;
using sales_report::Row;

// The report's rows with the grid painting of the report: two-line cells,
// a style per level, "-" for nothing. The first rows are handed to the view
// at once, the rest after they are painted.
class SalesReportModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The order is relied on: text() maps S1..Sp2 by their offset from S1, and data() right-aligns
    // every column from Kolvo onward.
    enum Column { NameG, NameT, Dat, Edizm, Kolvo, Cena, S1, Nds, S2, Cenap, Sp1, Ndsp, Sp2, ColumnCount };
    // The rows visible after a reset; canFetchMore and fetchMore hand over the remainder.
    static constexpr int kFirstRows = 500;

    // The three colours are read in the order group, item, total; sale lines get none.
    SalesReportModel(const QColor (&levelColors)[3], QObject *parent)
        : QAbstractTableModel(parent), m_groupColor(levelColors[0]), m_itemColor(levelColors[1]),
          m_totalColor(levelColors[2])
    {
    }

    // A reset, not an insert, because the whole report is replaced. m_shown becomes min(rows,
    // 500), so a 1200-row report starts with 500 rows visible.
    void setReport(sales_report::Report report)
    {
        beginResetModel();
        m_report = std::move(report);
        m_shown = std::min(int(m_report.rows.size()), kFirstRows);
        endResetModel();
    }
    // An empty report frees the rows and sets m_shown to 0.
    void clear() { setReport({}); }
    const sales_report::Report &report() const { return m_report; }

    void setHeaders(const QStringList &headers)
    {
        m_headers = headers;
        // Only the header text changes, so the rows stay as they are and no reset is needed.
        emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    }

    // Only the top level has rows. This is true while some report rows are not yet visible.
    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && m_shown < int(m_report.rows.size());
    }
    void fetchMore(const QModelIndex &parent) override
    {
        // Guards against a repeat call after everything has already been handed over.
        if (!canFetchMore(parent))
            return;
        // Everything left goes in one insert, not in batches. For example, with 1200 rows and 500
        // shown, rows 500..1199 are inserted and m_shown becomes 1200.
        beginInsertRows({}, m_shown, int(m_report.rows.size()) - 1);
        m_shown = int(m_report.rows.size());
        endInsertRows();
    }

    // The view sees only m_shown rows, so data() is asked only for rows below m_shown.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_shown; }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= m_headers.size())
            return {};
        return m_headers.at(section);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const Row &row = m_report.rows.at(size_t(index.row()));
        const int col = index.column();
        switch (role) {
        case Qt::DisplayRole:
            return text(row, col);
        case GridDelegate::SecondLineRole:
            return secondLine(row, col);
        case Qt::BackgroundRole:
            return background(row.level);
        case Qt::FontRole:
            return font(row, col);
        case Qt::TextAlignmentRole:
            // Quantity, prices and sums are right-aligned, the date is centred, and names and
            // units are left-aligned.
            return int((col >= Kolvo ? Qt::AlignRight
                        : col == Dat ? Qt::AlignHCenter
                                     : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        default:
            return {};
        }
    }

private:
    // Only item and sale-line rows show quantity and prices; group and total rows leave those
    // cells empty.
    static bool priced(const Row &row)
    {
        return row.level == sales_report::Item || row.level == sales_report::Line;
    }

    // Nothing is "-", except in group rows, which show their sums as they are.
    static QString amount(const Row &row, Money value)
    {
        if (value.isZero() && row.level != sales_report::Group)
            return QStringLiteral("-");
        // Money goes through double only to be formatted with thousands separators.
        return thousandsText(value.toDouble());
    }

    static QString text(const Row &row, int col)
    {
        switch (col) {
        case NameG:
            // A sale line shows namep here, with namek lowercased on the second line; other levels
            // show the group name.
            return row.level == sales_report::Line ? row.namep : row.nameg;
        case NameT:
            // A sale line's namet is split across two lines: characters 0..39 here and 40..139 on
            // the second line. For a 150-character name, the last 10 characters are not shown.
            return row.level == sales_report::Line ? row.namet.left(40) : row.namet;
        case Dat:
            return row.level == sales_report::Line ? row.dat.toString(QStringLiteral("dd.MM.yyyy"))
                                                   : QString();
        case Edizm:
            return row.edizm;
        case Kolvo:
            return priced(row) ? thousandsText(row.kolvo.toDouble()) : QString();
        case Cena:
            return priced(row) ? amount(row, row.cena) : QString();
        case Cenap:
            return priced(row) ? amount(row, row.cenap) : QString();
        default:
            break;
        }
        // The index is col - S1. For example, Sp1 (10) minus S1 (6) gives 4, which is sp1. Slot 3
        // belongs to Cenap, which has already returned from the switch.
        const Money amounts[] = {row.s1, row.nds, row.s2, Money(), row.sp1, row.ndsp, row.sp2};
        return amount(row, amounts[col - S1]);
    }

    QString secondLine(const Row &row, int col) const
    {
        // The second line exists only on the two name columns and, for detailed items, on the two
        // price columns.
        if (col == NameG && row.level == sales_report::Line)
            return row.namek.toLower();
        if (col == NameT && row.level == sales_report::Line)
            return row.namet.mid(40, 100);
        if (col == NameT && row.level == sales_report::Item)
            return sales_report::codeLine(row);
        // When the report is detailed, this label appears under an item row's two price columns.
        if ((col == Cena || col == Cenap) && row.level == sales_report::Item && m_report.options.detailed)
            return QStringLiteral("(средняя)");
        return QString();
    }

    // Sale lines return an empty variant, so the view paints them with its default background.
    QVariant background(Level level) const
    {
        switch (level) {
        case sales_report::Total:
            return m_totalColor;
        case sales_report::Group:
            return m_groupColor;
        case sales_report::Item:
            return m_itemColor;
        case sales_report::Line:
            break;
        }
        return {};
    }

    QFont font(const Row &row, int col) const
    {
        // Sale lines use 9 points and every other level 10. Bold goes to totals, groups and, when
        // detailed, items. Italic goes to a detailed item's prices and a sale line's name.
        QFont f(QStringLiteral("Calibri"));
        f.setPointSize(row.level == sales_report::Line ? 9 : 10);
        const bool detailedItem = row.level == sales_report::Item && m_report.options.detailed;
        f.setBold(row.level == sales_report::Total || row.level == sales_report::Group || detailedItem);
        f.setItalic((detailedItem && (col == Cena || col == Cenap)) ||
                    (row.level == sales_report::Line && col == NameT));
        return f;
    }

    QColor m_groupColor;
    QColor m_itemColor;
    QColor m_totalColor;
    sales_report::Report m_report;
    QStringList m_headers;
    int m_shown = 0;
};

namespace {

// One width per Column entry in the same order. showColumns applies these widths and wraps titles
// to each width minus 8.
constexpr int kColumnWidths[SalesReportModel::ColumnCount] = {210, 210, 75, 55, 55, 75, 75,
                                                              75,  75,  75, 75, 75, 75};

// The date edit starts on today's date, with a calendar popup and day.month.year display.
QDateEdit *dateEdit(const char *objectName, QWidget *parent)
{
    auto *edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return edit;
}

// Read-only, so only a pick changes the name, and the matching X button clears it.
QLineEdit *pickedName(const char *objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setReadOnly(true);
    edit->setMinimumWidth(200);
    return edit;
}

QComboBox *choice(const char *objectName, const QStringList &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->addItems(items);
    return box;
}

// The title broken into lines that fit the column.
QString wrapped(const QString &title, int width, const QFontMetrics &metrics)
{
    // Words are placed greedily. A word starts a new line only when the line is not empty and
    // adding the word would exceed the width, so a single word wider than the column stays whole
    // on its own line. An empty title gives an empty string.
    QStringList lines;
    QString line;
    for (const QString &word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

SalesReport::SalesReport(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm61"));
    setWindowTitle(QStringLiteral("Отчет по продажам"));
    // By default the screen runs modally with exec(); a test replaces this through
    // setDialogRunner.
    m_runDialog = [](SalesReport &screen) { screen.exec(); };
    m_wait = new ProgressWindow(this);
    m_wording = new SalesReportWording(ctx, this);
    // setupWidgets must run before connectActions, because the connections need the buttons, boxes
    // and edits it creates.
    setupWidgets();
    connectActions();
    resize(1260, 700);
}

QToolButton *SalesReport::toolButton(const QString &text, const QString &hint)
{
    auto *button = new QToolButton(this);
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

void SalesReport::setupWidgets()
{
    // The parameters must exist before setupGrid, because showColumns reads m_detailed while
    // nothing is built.
    QLayout *parameters = setupParameters();
    m_filterText = new QLabel(this);
    m_filterText->setObjectName(QStringLiteral("Label5"));
    m_filterText->setStyleSheet(QStringLiteral("color: #800000;"));
    setupGrid();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(parameters);
    layout->addWidget(m_filterText);
    layout->addWidget(m_grid);
}

QLayout *SalesReport::setupParameters()
{
    m_from = dateEdit("JvDateEdit1", this);
    m_to = dateEdit("JvDateEdit2", this);
    m_detailed = new QCheckBox(QStringLiteral("Подробно"), this);
    m_detailed->setToolTip(QStringLiteral("Подробно с датами продаж"));
    // Detailed starts checked. Toggling it rebuilds at once through the connection to form().
    m_detailed->setChecked(true);
    m_oplataName = pickedName("JvComboEdit1", this);
    m_oplataButton = toolButton(QStringLiteral("..."), QStringLiteral("Фильтр по виду оплаты  при продаже"));
    m_oplataClear = toolButton(QStringLiteral("X"), QStringLiteral("Очистить фильтр по оплате"));
    m_sellerName = pickedName("JvComboEdit2", this);
    m_sellerButton = toolButton(QStringLiteral("..."), QStringLiteral("Продавец"));
    m_sellerClear = toolButton(QStringLiteral("X"), QStringLiteral("Очистить выбор Продавец"));
    m_warehouseName = pickedName("JvComboEdit3", this);
    m_warehouseButton = toolButton(QStringLiteral("..."), QStringLiteral("Выбрать склад"));
    m_warehouseClear = toolButton(QStringLiteral("X"), QStringLiteral("Очистить выбор Склад"));
    // The item order of each combo box is what options() casts into the Paid, Order and Cost enums
    // by index.
    m_paid = choice("ComboBox1",
                    {QStringLiteral("Все"), QStringLiteral("Оплачено"), QStringLiteral("Не оплачено")}, this);
    m_order = choice(
        "ComboBox2",
        {QStringLiteral("Товары / услуги"), QStringLiteral("Услуги / товары"), QStringLiteral("По алфавиту")},
        this);
    m_cost = choice("ComboBox3",
                    {QStringLiteral("Отбирать"), QStringLiteral("Не отбирать"),
                     QStringLiteral("Для услуг цена оприх=цена продаж")},
                    this);
    m_filterButton = new QPushButton(QStringLiteral("Фильтр"), this);
    m_form = new QPushButton(QStringLiteral("Сформировать"), this);
    m_excel = new QPushButton(QStringLiteral("Excel"), this);
    m_exit = new QPushButton(QStringLiteral("Выход"), this);
    // Enter presses "Сформировать". The other buttons are not auto-default, so Enter never reaches
    // them.
    m_form->setDefault(true);
    for (QPushButton *button : {m_filterButton, m_excel, m_exit})
        button->setAutoDefault(false);

    auto *grid = new QGridLayout;
    // Each call puts the caption in column col and the widgets, packed in one row, in column col +
    // 1.
    const auto place = [&](int row, int col, const QString &caption, QList<QWidget *> widgets) {
        grid->addWidget(new QLabel(caption, this), row, col);
        auto *line = new QHBoxLayout;
        line->setSpacing(2);
        for (QWidget *w : widgets)
            line->addWidget(w);
        grid->addLayout(line, row, col + 1);
    };
    place(0, 0, QStringLiteral("Период"), {m_from, new QLabel(QStringLiteral("-"), this), m_to, m_detailed});
    place(1, 0, QStringLiteral("Оплата товара"), {m_oplataName, m_oplataButton, m_oplataClear});
    place(2, 0, QStringLiteral("Продавец"), {m_sellerName, m_sellerButton, m_sellerClear});
    place(0, 2, QStringLiteral("Статус оплаты"), {m_paid});
    place(1, 2, QStringLiteral("Склад"), {m_warehouseName, m_warehouseButton, m_warehouseClear});
    place(2, 2, QStringLiteral("Порядок"), {m_order});
    place(0, 4, QStringLiteral("Цена, стоимость оприходования"), {m_cost});
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_filterButton, m_form, m_excel, m_exit})
        buttons->addWidget(button);
    grid->addLayout(buttons, 2, 4, 1, 2);
    // Column 6 absorbs the spare width, so the parameter columns keep their natural size.
    grid->setColumnStretch(6, 1);

    // "Excel" opens this menu of three exports instead of acting on a click.
    auto *menu = new QMenu(m_excel);
    connect(menu->addAction(QStringLiteral("Экспорт текущей таблицы в Excel")), &QAction::triggered, this,
            &SalesReport::exportTable);
    connect(menu->addAction(
                QStringLiteral("Простой список без группировки (для выгрузки в КУДиР TEVO Зарплата) ")),
            &QAction::triggered, this, [this] { exportList(false); });
    connect(menu->addAction(QStringLiteral(
                "Простой список с добавлением формулировки (для выгрузки в КУДиР TEVO Зарплата) ")),
            &QAction::triggered, this, [this] { exportList(true); });
    m_excel->setMenu(menu);
    return grid;
}

void SalesReport::setupGrid()
{
    m_model = new SalesReportModel(m_ctx.session.gridColors, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    ::setupGrid(m_grid, true);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Nothing is built yet, so the date column follows the checkbox and the cost columns are
    // shown.
    showColumns();
}

void SalesReport::connectActions()
{
    connect(m_form, &QPushButton::clicked, this, &SalesReport::form);
    connect(m_filterButton, &QPushButton::clicked, this, &SalesReport::openFilter);
    connect(m_exit, &QPushButton::clicked, this, &SalesReport::reject);
    // Toggling "Подробно" rebuilds without a press of "Сформировать".
    connect(m_detailed, &QCheckBox::toggled, this, &SalesReport::form);
    connect(m_oplataButton, &QToolButton::clicked, this, &SalesReport::chooseOplata);
    connect(m_oplataClear, &QToolButton::clicked, this, &SalesReport::clearOplata);
    connect(m_sellerButton, &QToolButton::clicked, this, &SalesReport::chooseSeller);
    connect(m_sellerClear, &QToolButton::clicked, this, &SalesReport::clearSeller);
    connect(m_warehouseButton, &QToolButton::clicked, this, &SalesReport::chooseWarehouse);
    connect(m_warehouseClear, &QToolButton::clicked, this, &SalesReport::clearWarehouse);
}

void SalesReport::run(bool returns)
{
    // m_returns is set before resetParameters, which picks the window title from it.
    m_returns = returns;
    resetParameters();
    setWindowState(windowState() | Qt::WindowMaximized);
    m_runDialog(*this);
    // The runner has returned, so the window is closed and its rows are released until the next
    // run.
    m_model->clear();
    m_formed = false;
}

void SalesReport::resetParameters()
{
    setWindowTitle(m_returns ? QStringLiteral("Отчет по возвратам от Покупателей")
                             : QStringLiteral("Отчет по продажам"));
    m_order->setCurrentIndex(0);
    m_cost->setCurrentIndex(0);
    m_paid->setCurrentIndex(0);
    m_filter.clear();
    showFilter();
    m_oplata = 0;
    m_oplataName->clear();
    m_seller = 0;
    m_sellerName->clear();
    // For the warehouse, -1 means no choice; payment and seller use 0 for the same purpose.
    m_warehouse = -1;
    m_warehouseName->clear();
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_model->clear();
    m_formed = false;
    showColumns();
}

sales_report::Options SalesReport::options() const
{
    sales_report::Options o;
    o.from = m_from->date();
    o.to = m_to->date();
    o.returns = m_returns;
    o.detailed = m_detailed->isChecked();
    o.order = sales_report::Order(m_order->currentIndex());
    o.cost = sales_report::Cost(m_cost->currentIndex());
    o.paid = sales_report::Paid(m_paid->currentIndex());
    o.oplata = m_oplata;
    o.oplataName = m_oplataName->text();
    o.seller = m_seller;
    o.sellerName = m_sellerName->text();
    o.warehouse = m_warehouse;
    o.warehouseName = m_warehouseName->text();
    o.filter = m_filter;
    return o;
}

const sales_report::Report &SalesReport::report() const
{
    return m_model->report();
}

void SalesReport::form()
{
    // The parameters are read before anything is cleared.
    const sales_report::Options o = options();
    // The shown report goes first, so that two never take memory at once.
    m_model->clear();
    // If the build fails, m_formed stays false. A later export then tries to build again, and
    // showColumns follows the checkbox.
    m_formed = false;
    sales_report::Report built;
    m_wait->begin();
    // runAction reports whether the build completed; the progress callback forwards each
    // percentage to the wait window.
    const bool done = runAction(m_ctx.db, m_ctx.desktop, [this, &o, &built] {
        built = sales_report::build(m_ctx.db, o, [this](int percent) { m_wait->advance(percent); });
    });
    // The wait window closes on failure too; a failed build leaves the grid empty.
    m_wait->end();
    if (!done)
        return;
    m_model->setReport(std::move(built));
    m_formed = true;
    // This comes after m_formed is set, so the columns follow the options the report was built
    // with.
    showColumns();
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    // The first rows are painted before the rest is handed to the grid.
    if (m_model->canFetchMore({}))
        QTimer::singleShot(0, this, &SalesReport::finishLoading);
}

void SalesReport::finishLoading()
{
    // Checked again because the report may have been rebuilt or cleared before the timer fired.
    if (m_model->canFetchMore({}))
        m_model->fetchMore({});
}

// The columns of the report shown: the date only with the sale lines, the
// cost only when it is selected, titles broken to fit their widths.
void SalesReport::showColumns()
{
    const sales_report::Options &shown = m_model->report().options;
    // After a build, the date column follows the built report, not the checkbox's current state.
    const bool detailed = m_formed ? shown.detailed : m_detailed->isChecked();
    const QStringList titles = sales_report::columnTitles(detailed);
    QFont bold = m_grid->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    QStringList headers;
    for (int col = 0; col < SalesReportModel::ColumnCount; ++col) {
        m_grid->setColumnWidth(col, kColumnWidths[col]);
        // Eight pixels of margin keep the wrapped header text off the column edges.
        headers << wrapped(titles.at(col), kColumnWidths[col] - 8, metrics);
    }
    m_model->setHeaders(headers);
    m_grid->setColumnHidden(SalesReportModel::Dat, !detailed);
    // Cost columns are hidden only after a build whose cost option was Skip; an unbuilt screen
    // shows them.
    const bool costHidden = m_formed && shown.cost == sales_report::Cost::Skip;
    for (int col = sales_report::kFirstCostColumn; col <= sales_report::kLastCostColumn; ++col)
        m_grid->setColumnHidden(col, costHidden);
}

void SalesReport::openFilter()
{
    Pick pick;
    pick.screen = QStringLiteral("filter_poisk");
    // Sales list goods and services; the returns, goods.
    pick.filterRequest.goodsAndServices = !m_returns;
    pick.filter = m_filter;
    m_ctx.screens.open(pick);
    // The filter is copied back whatever happened in the filter screen, and the report is rebuilt
    // every time.
    m_filter = pick.filter;
    showFilter();
    form();
}

void SalesReport::showFilter()
{
    m_filterText->setText(m_filter.description().trimmed());
}

void SalesReport::chooseOplata()
{
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("oplata");
    pick.mode = 1;
    pick.currentId = m_oplata;
    m_ctx.screens.open(pick);
    // A cancelled pick keeps the previous payment type and its name.
    if (!pick.chosen)
        return;
    m_oplata = pick.id;
    m_oplataName->setText(pick.name.trimmed());
}

void SalesReport::clearOplata()
{
    m_oplata = 0;
    m_oplataName->clear();
}

void SalesReport::chooseSeller()
{
    Pick pick;
    pick.screen = QStringLiteral("VybKart");
    pick.currentId = m_seller;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    m_seller = pick.id;
    // The seller's name is lowercased, unlike the payment and warehouse names.
    m_sellerName->setText(pick.name.trimmed().toLower());
}

void SalesReport::clearSeller()
{
    m_seller = 0;
    m_sellerName->clear();
}

void SalesReport::chooseWarehouse()
{
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("sklad");
    pick.mode = 1;
    // No warehouse (-1) is passed as 0 for the current id.
    pick.currentId = m_warehouse == -1 ? 0 : m_warehouse;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    m_warehouse = pick.id;
    m_warehouseName->setText(pick.name.trimmed());
}

void SalesReport::clearWarehouse()
{
    m_warehouse = -1;
    m_warehouseName->clear();
}

bool SalesReport::ensureReport()
{
    // Builds only when nothing is built; the result tells whether a report now exists.
    if (!m_formed)
        form();
    return m_formed;
}

void SalesReport::exportTable()
{
    if (!ensureReport())
        return;
    exportSheet(sales_report::kTableTemplate,
                [this](XlsxSheet &sheet) { sales_report::fillTableSheet(sheet, report()); });
}

void SalesReport::exportList(bool withWording)
{
    // The report is built before the wording is asked for, so a failed build never opens the
    // wording dialog.
    if (!ensureReport())
        return;
    QString wording;
    if (withWording) {
        const std::optional<QString> asked = m_wording->run();
        // Cancelling the wording dialog cancels the export.
        if (!asked)
            return;
        wording = *asked;
    }
    // fill runs inside exportSheet before this method returns, so the wording it captures by
    // reference is still alive.
    exportSheet(sales_report::kListTemplate, [this, &wording](XlsxSheet &sheet) {
        sales_report::fillListSheet(sheet, report(), wording);
    });
}

void SalesReport::exportSheet(const QString &templateName, const std::function<void(XlsxSheet &)> &fill)
{
    ReportSheet sheet(m_ctx.desktop, m_ctx.session.WorkDir);
    // If the template copy cannot be opened, nothing is filled or shown.
    if (!sheet.open(templateName, sales_report::kSheetPrefix))
        return;
    // The sheet is shown only when the fill finished without an error.
    if (runAction(m_ctx.db, m_ctx.desktop, [&sheet, &fill] { fill(sheet.sheet()); }))
        sheet.show();
}

#include "sales_report.moc"
