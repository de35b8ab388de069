/*
 * A modal dialog for choosing a goods item for a sale. The filter edits, the warehouse choice, the
 * checkboxes and the sort buttons build m_query; its rows fill the item grid, and the current
 * item's batches fill the side grid. run prepares this state from the caller's Pick, shows the
 * dialog, and copies the choice back into the Pick. Ok !, a double click or Enter on the item grid
 * makes the choice. Database reloads go through runAction. m_loading is raised while grids are
 * refilled, so the selection handlers do not reload in the middle; loadItems then loads the
 * batches itself.
 */
#include "warehouse/sales/goods_picker.h"

#include "common/action.h"
#include "common/lazy_screen.h"
#include "common/list_grid.h"
#include "common/numtools.h"
#include "common/rows_model.h"
#include "goods/goods_groups_model.h"
#include "platform/desktop.h"
#include "widgets/enter_key.h"
#include "widgets/grid_delegate.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The colour of the balance column in the item grid.
const QColor kBlue(0, 0, 255);

// The font of the batch grid's cells and of the grid as a whole.
QFont smallFont()
{
    QFont font(QStringLiteral("Calibri"));
    font.setPointSize(8);
    return font;
}

// "20%" for a rate that is not 0 after rounding, "-" otherwise.
QString vatText(Money rate)
{
    return rate.isZero() ? QStringLiteral("-") : sales::rateText(rate) + QLatin1Char('%');
}

} // namespace

// Holds the rows of one item query. Each column is display text, with a grey-free second line that
// GridDelegate draws under it.
class PickerItemsModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // ColumnCount stays last: it sizes the title table and is what columnCount reports.
    enum Column { Name, Code, Price, Vat, PriceWithVat, Balance, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // A model reset replaces the whole list, and attached views lose their current index.
    // loadItems sets the current index again afterwards.
    void setItems(std::vector<sales::PickerItem> items)
    {
        beginResetModel();
        m_items = std::move(items);
        endResetModel();
    }
    // Uses at(), so a row outside the list throws rather than reading past the end.
    const sales::PickerItem &item(int row) const { return m_items.at(size_t(row)); }
    // Linear search by id. It returns -1 when the id is not listed, for example 0 or an item
    // filtered out by the new query.
    int rowOf(Id id) const
    {
        for (size_t r = 0; r < m_items.size(); ++r) {
            if (m_items[r].id == id)
                return int(r);
        }
        return -1;
    }

    // A flat table: a valid parent has no children.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_items.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    // Titles only for horizontal display headers. section indexes the array, so it must be below
    // ColumnCount.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char *const titles[ColumnCount] = {"Наименование", "Код / Произв.", "Цена реал.",
                                                        "НДС, %",       "Цена с НДС",    "Остаток"};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return QString::fromUtf8(titles[section]);
    }

    // The row comes from item(), so it relies on the view passing indices inside the current list.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const sales::PickerItem &i = item(index.row());
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
            return text(i, column);
        // The second line holds group/maker under the name, kodt5 under the code, and the unit
        // under the balance. Other columns have none.
        case GridDelegate::SecondLineRole:
            return column == Name      ? i.nameg + QLatin1Char('/') + i.namer
                   : column == Code    ? i.kodt5
                   : column == Balance ? i.edizm
                                       : QString();
        case Qt::ForegroundRole:
            return column == Balance ? QVariant(kBlue) : QVariant();
        case Qt::TextAlignmentRole:
            // Price, Vat, PriceWithVat and Balance follow Price in the enum, so they are
            // right-aligned and the rest left-aligned.
            return int((column >= Price ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        default:
            return {};
        }
    }

private:
    static QString text(const sales::PickerItem &i, int column)
    {
        switch (column) {
        case Name:
            return i.namet;
        case Code:
            return i.kodt;
        case Price:
            // Money is shown through its double value with thousands grouping.
            return thousandsText(i.cenar.toDouble());
        case Vat:
            return vatText(i.stnds);
        case PriceWithVat:
            // The price with VAT is derived from the sale price and the rate by
            // sales::priceWithVat, not stored in the item.
            return thousandsText(sales::priceWithVat(i.cenar, i.stnds).toDouble());
        default:
            // Balance is the only column left for the default branch.
            return thousandsText(i.oi.toDouble());
        }
    }

    std::vector<sales::PickerItem> m_items;
};

// Holds the batches of the current item in the side grid, in a small font.
class PickerBatchesModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Warehouse, Received, Balance, Supplier, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setBatches(std::vector<sales::PickerBatch> batches)
    {
        beginResetModel();
        m_batches = std::move(batches);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_batches.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Four titles, one per Column value in enum order.
        static const char *const titles[ColumnCount] = {"Склад", "Пост.", "Ост.", "Поставщик / Цена закуп"};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return QString::fromUtf8(titles[section]);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const sales::PickerBatch &b = m_batches.at(size_t(index.row()));
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
            // The received column is prefixed with "+"; the last column shows the supplier name,
            // with its purchase price as the second line.
            return column == Warehouse  ? b.names
                   : column == Received ? QLatin1Char('+') + thousandsText(b.plus.toDouble())
                   : column == Balance  ? thousandsText(b.oi.toDouble())
                                        : b.namep;
        case GridDelegate::SecondLineRole:
            return column == Supplier ? sales::purchasePriceText(b.cenap, b.stnds) : QString();
        case Qt::FontRole:
            return smallFont();
        case Qt::TextAlignmentRole:
            return int((column == Received || column == Balance ? Qt::AlignRight : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        default:
            return {};
        }
    }

private:
    std::vector<sales::PickerBatch> m_batches;
};

// m_runDialog shows the dialog maximized and modally. run calls it after prepare, so the dialog
// state is ready before it appears.
GoodsPicker::GoodsPicker(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm580_2"));
    setWindowTitle(QStringLiteral("Выбор "));
    m_runDialog = [](GoodsPicker &screen) {
        screen.setWindowState(screen.windowState() | Qt::WindowMaximized);
        screen.exec();
    };
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRow());
    layout->addLayout(buttonRow());
    layout->addWidget(body(), 1);
    connectActions();
    resize(1200, 700);
}

// Registers the screen under its name to be built on first use. Each open of the screen goes
// through run with the caller's Pick.
void GoodsPicker::registerIn(AppContext &ctx, QWidget *parent)
{
    registerLazily<GoodsPicker>(ctx, parent, QStringLiteral("VyborOS_GroupTovar"),
                                [](GoodsPicker &screen, Pick &pick) { screen.run(pick); });
}

QLayout *GoodsPicker::filterRow()
{
    // Each filter is a caption over a line edit limited to 100 characters. The dialog watches its
    // keys, so Enter in any filter re-runs the query (see eventFilter).
    const auto filter = [this](QHBoxLayout *row, const QString &caption, const char *objectName,
                               int stretch) {
        auto *column = new QVBoxLayout;
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(objectName));
        edit->setMaxLength(100);
        column->addWidget(new QLabel(caption, this));
        column->addWidget(edit);
        row->addLayout(column, stretch);
        edit->installEventFilter(this);
        return edit;
    };
    auto *row = new QHBoxLayout;
    m_name = filter(row, QStringLiteral("Наименование"), "JvEdit1", 3);
    m_group = filter(row, QStringLiteral("Группа"), "JvEdit2", 2);
    m_code = filter(row, QStringLiteral("Код товара"), "JvEdit3", 2);
    // The clear and scan buttons sit between the code and maker filters, aligned to the bottom so
    // they line up with the edits.
    m_codeClear = new QToolButton(this);
    m_codeClear->setText(QStringLiteral("X"));
    m_codeClear->setToolTip(QStringLiteral("Очистить фильтр по коду товара"));
    m_scan = new QPushButton(QStringLiteral("Штрих-код"), this);
    // Not auto-default, so Enter is not taken by a button the dialog picks as default.
    m_scan->setAutoDefault(false);
    row->addWidget(m_codeClear, 0, Qt::AlignBottom);
    row->addWidget(m_scan, 0, Qt::AlignBottom);
    m_maker = filter(row, QStringLiteral("Производитель"), "JvEdit4", 2);

    auto *warehouse = new QVBoxLayout;
    auto *warehouseLine = new QHBoxLayout;
    m_warehouseEdit = new QLineEdit(this);
    m_warehouseEdit->setObjectName(QStringLiteral("JvComboEdit1"));
    // The warehouse cannot be typed: it changes only through chooseWarehouse and clearWarehouse,
    // which keep m_warehouse in step with the text.
    m_warehouseEdit->setReadOnly(true);
    m_warehouseButton = new QToolButton(this);
    m_warehouseButton->setText(QStringLiteral("..."));
    m_warehouseButton->setToolTip(QStringLiteral("Выбрать склад"));
    m_warehouseClear = new QToolButton(this);
    m_warehouseClear->setText(QStringLiteral("X"));
    m_warehouseClear->setToolTip(QStringLiteral("Очистить выбор Склада"));
    warehouseLine->addWidget(m_warehouseEdit, 1);
    warehouseLine->addWidget(m_warehouseButton);
    warehouseLine->addWidget(m_warehouseClear);
    warehouse->addWidget(new QLabel(QStringLiteral("Склад"), this));
    warehouse->addLayout(warehouseLine);
    row->addLayout(warehouse, 2);
    return row;
}

QLayout *GoodsPicker::buttonRow()
{
    // Buttons that never become the dialog's default button.
    const auto button = [this](const QString &text, const char *objectName) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setAutoDefault(false);
        return b;
    };
    m_apply = button(QStringLiteral("Применить"), "BitBtn3");
    m_nameSort = new QToolButton(this);
    m_nameSort->setObjectName(QStringLiteral("SpeedButton1"));
    m_nameSort->setText(QStringLiteral("наим"));
    m_priceSort = new QToolButton(this);
    m_priceSort->setObjectName(QStringLiteral("SpeedButton2"));
    m_priceSort->setText(QStringLiteral("цена"));
    // The arrow shown beside each sort caption tells its order; see showSortState.
    for (QToolButton *sort : {m_nameSort, m_priceSort})
        sort->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_allGroups = new QCheckBox(QStringLiteral("Все группы"), this);
    m_allGroups->setObjectName(QStringLiteral("CheckBox1"));
    m_nonZeroGoods = new QCheckBox(QStringLiteral("Остаток<>0"), this);
    m_nonZeroGoods->setObjectName(QStringLiteral("CheckBox2"));
    m_ok = button(QStringLiteral("Ok !"), "BitBtn1");
    m_ok->setToolTip(QStringLiteral("Выбрать товар"));
    QFont bold = m_ok->font();
    bold.setBold(true);
    m_ok->setFont(bold);
    m_cancel = button(QStringLiteral("Отмена"), "BitBtn2");
    m_cancel->setToolTip(QStringLiteral("Отменить выбор, закрыть окно"));
    auto *row = new QHBoxLayout;
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_apply, m_nameSort, m_priceSort, m_allGroups, m_nonZeroGoods})
        row->addWidget(w);
    row->addStretch();
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    return row;
}

QWidget *GoodsPicker::body()
{
    auto *splitter = new QSplitter(this);
    // The group model is shared: groupCount reads its row count.
    m_groups = new GoodsGroupsModel(this);
    m_groupGrid = new ListGrid(m_groups, splitter);
    m_groupGrid->setObjectName(QStringLiteral("DBGrid2"));

    m_items = new PickerItemsModel(this);
    m_itemGrid = new QTableView(splitter);
    m_itemGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_itemGrid->setModel(m_items);
    setupGrid(m_itemGrid, true);
    // Widths for the first five item columns; the balance column keeps its default width.
    const int widths[] = {205, 105, 85, 60, 90};
    for (int c = 0; c < int(std::size(widths)); ++c)
        m_itemGrid->setColumnWidth(c, widths[c]);
    m_itemGrid->installEventFilter(this);
    m_itemGrid->setMinimumWidth(600);

    auto *right = new QWidget(splitter);
    auto *panel = new QVBoxLayout(right);
    panel->setContentsMargins(0, 0, 0, 0);
    m_nonZeroBatches = new QCheckBox(QStringLiteral("Остаток<>0"), right);
    m_nonZeroBatches->setObjectName(QStringLiteral("CheckBox3"));
    m_batches = new PickerBatchesModel(this);
    m_batchGrid = new QTableView(right);
    m_batchGrid->setObjectName(QStringLiteral("DBGrid3"));
    m_batchGrid->setModel(m_batches);
    setupGrid(m_batchGrid, true);
    m_batchGrid->setFont(smallFont());
    const int batchWidths[] = {100, 55, 55};
    for (int c = 0; c < int(std::size(batchWidths)); ++c)
        m_batchGrid->setColumnWidth(c, batchWidths[c]);
    panel->addWidget(m_nonZeroBatches);
    panel->addWidget(m_batchGrid, 1);

    splitter->addWidget(m_groupGrid);
    splitter->addWidget(m_itemGrid);
    splitter->addWidget(right);
    // Only the item grid takes extra width when the dialog grows; groups and batches keep their
    // share.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    splitter->setSizes({180, 740, 340});
    return splitter;
}

void GoodsPicker::connectActions()
{
    connect(m_ok, &QPushButton::clicked, this, &GoodsPicker::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &GoodsPicker::cancelClicked);
    connect(m_apply, &QPushButton::clicked, this, &GoodsPicker::apply);
    connect(m_nameSort, &QToolButton::clicked, this, &GoodsPicker::sortByName);
    connect(m_priceSort, &QToolButton::clicked, this, &GoodsPicker::sortByPrice);
    connect(m_warehouseButton, &QToolButton::clicked, this, &GoodsPicker::chooseWarehouse);
    connect(m_warehouseClear, &QToolButton::clicked, this, &GoodsPicker::clearWarehouse);
    connect(m_scan, &QPushButton::clicked, this, &GoodsPicker::scanCode);
    connect(m_codeClear, &QToolButton::clicked, this, &GoodsPicker::clearCode);
    connect(m_allGroups, &QCheckBox::clicked, this, &GoodsPicker::allGroupsClicked);
    connect(m_nonZeroGoods, &QCheckBox::clicked, this, &GoodsPicker::apply);
    // The batches checkbox only filters the side grid, so it reloads the batches alone, not the
    // items.
    connect(m_nonZeroBatches, &QCheckBox::clicked, this,
            [this] { runAction(m_ctx.db, m_ctx.desktop, [this] { loadBatches(); }); });
    connect(m_groupGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &GoodsPicker::groupChanged);
    // Moving through items reloads the batches, except while loadItems is refilling the grid.
    connect(m_itemGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_loading)
            runAction(m_ctx.db, m_ctx.desktop, [this] { loadBatches(); });
    });
    connect(m_itemGrid, &QTableView::doubleClicked, this, &GoodsPicker::okClicked);
}

bool GoodsPicker::eventFilter(QObject *watched, QEvent *event)
{
    // Enter is consumed: on the item grid it makes the choice, on a filter edit it applies the
    // filters.
    if (isEnterPress(event)) {
        if (watched == m_itemGrid)
            okClicked();
        else
            apply();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// pick.chosen is always written. The id, name and goods answer are written only when an item was
// chosen, so a cancelled pick keeps its old values.
void GoodsPicker::run(Pick &pick)
{
    runAction(m_ctx.db, m_ctx.desktop, [this, &pick] { prepare(pick); });
    m_runDialog(*this);
    pick.chosen = m_chosen;
    if (m_chosen) {
        pick.id = m_chosenId;
        pick.name = m_chosenName;
        pick.goods = m_answer;
    }
}

// Each run starts with no choice and both sorts ascending. Goods are unfiltered by balance,
// batches are filtered to a non-zero balance, and the filter edits are empty. The All groups box
// keeps its state from the last run.
void GoodsPicker::prepare(const Pick &pick)
{
    m_chosen = false;
    setResult(QDialog::Rejected);
    m_warehouse = pick.warehouse;
    m_query.nameOrder = sales::Ascending;
    m_query.priceOrder = sales::Ascending;
    showSortState();
    m_nonZeroGoods->setChecked(false);
    m_nonZeroBatches->setChecked(true);
    resetFilters();
    m_groupGrid->setVisible(!m_allGroups->isChecked());
    showWarehouse();
    loadGroups();
    // Selects the caller's current item, or else the item chosen last time. When neither is
    // listed, loadItems falls back to the first row.
    const Id item = pick.currentId != 0 ? pick.currentId : m_chosenId;
    loadItems(item);
    // The first group is often the empty "no group": show the next one instead.
    const int groupRow = m_groupGrid->currentRow();
    // Moves down one group only, and never past the last one. For example, with four groups and
    // row 0 empty, row 1 is shown; a second empty group is left as it is.
    if (rowCount() == 0 && groupRow >= 0 && groupRow < groupCount() - 1) {
        setCurrentGroupRow(groupRow + 1);
        loadItems(item);
    }
}

void GoodsPicker::resetFilters()
{
    for (QLineEdit *edit : {m_name, m_group, m_code, m_maker})
        edit->clear();
}

void GoodsPicker::showWarehouse()
{
    // m_warehouse of -1 means no warehouse, shown as an empty field. Any other id is shown by its
    // looked-up name.
    m_warehouseEdit->setEnabled(true);
    m_warehouseEdit->setText(m_warehouse == -1 ? QString() : sales::warehouseName(m_ctx.db, m_warehouse));
}

void GoodsPicker::showSortState()
{
    // Maps a sort state to the arrow: up for Ascending, down for Descending, and none for any
    // other value.
    const auto arrow = [](int order) {
        return order == sales::Ascending    ? Qt::UpArrow
               : order == sales::Descending ? Qt::DownArrow
                                            : Qt::NoArrow;
    };
    m_nameSort->setArrowType(arrow(m_query.nameOrder));
    m_priceSort->setArrowType(arrow(m_query.priceOrder));
}

void GoodsPicker::loadGroups()
{
    m_loading = true;
    // Reloads the groups, keeping the current group by id (-1 when there is none). m_loading stops
    // groupChanged from reloading items during the refill.
    m_groupGrid->setRows(
        m_ctx.db.query(QStringLiteral("select name, id, usl from gruppat where usl<>1 order by name")),
        m_groupGrid->currentId(-1));
    m_loading = false;
}

// Copies the screen's state into m_query. The sort orders are left alone, because only the sort
// buttons and prepare set them.
void GoodsPicker::readQuery()
{
    m_query.warehouse = m_warehouse;
    m_query.allGroups = m_allGroups->isChecked();
    m_query.groupId = m_groupGrid->currentId(0);
    m_query.name = m_name->text();
    m_query.group = m_group->text();
    m_query.code = m_code->text();
    m_query.maker = m_maker->text();
    m_query.nonZero = m_nonZeroGoods->isChecked();
}

// Queries the items, then selects itemId's row, or row 0 when it is absent. On an empty result
// that index is invalid, so currentId gives 0 and the batch grid is cleared. The batches are
// loaded explicitly, because the row-change handler is muted by m_loading.
void GoodsPicker::loadItems(Id itemId)
{
    readQuery();
    m_loading = true;
    m_items->setItems(sales::pickerItems(m_ctx.db, m_query));
    const int row = m_items->rowOf(itemId);
    m_itemGrid->setCurrentIndex(m_items->index(row >= 0 ? row : 0, 0));
    m_loading = false;
    loadBatches();
    m_itemGrid->setFocus();
}

// Reloads items through runAction, keeping itemId selected if the new query still lists it.
void GoodsPicker::refresh(Id itemId)
{
    runAction(m_ctx.db, m_ctx.desktop, [this, itemId] { loadItems(itemId); });
}

void GoodsPicker::loadBatches()
{
    // With no current item (0), the batch grid is emptied without a query.
    const Id item = currentId();
    m_batches->setBatches(
        item == 0 ? std::vector<sales::PickerBatch>()
                  : sales::pickerBatches(m_ctx.db, item, m_warehouse, m_nonZeroBatches->isChecked()));
}

void GoodsPicker::apply()
{
    // Re-runs the query and stays on the current item when it survives the new filters.
    refresh(currentId());
}

int GoodsPicker::rowCount() const
{
    return m_items->rowCount();
}

int GoodsPicker::groupCount() const
{
    return m_groups->rowCount();
}

int GoodsPicker::batchCount() const
{
    return m_batches->rowCount();
}

Id GoodsPicker::currentId() const
{
    const QModelIndex index = m_itemGrid->currentIndex();
    // 0 when no row is current or the index points past the list, which happens after a reset.
    return index.isValid() && index.row() < rowCount() ? m_items->item(index.row()).id : 0;
}

// Returns whether the id is listed; the current row is left unchanged when it is not.
bool GoodsPicker::selectItem(Id id)
{
    const int row = m_items->rowOf(id);
    if (row >= 0)
        setCurrentRow(row);
    return row >= 0;
}

void GoodsPicker::setCurrentRow(int row)
{
    m_itemGrid->setCurrentIndex(m_items->index(row, 0));
}

void GoodsPicker::setCurrentGroupRow(int row)
{
    m_groupGrid->setCurrentRow(row);
}

Id GoodsPicker::currentGroupId() const
{
    return m_groupGrid->currentId(0);
}

QTableView *GoodsPicker::groupGrid() const
{
    return m_groupGrid;
}

void GoodsPicker::groupChanged()
{
    // Ignored while groups are being reloaded, and while all groups are shown, since the group
    // then does not narrow the query. Otherwise a new group starts at its first item.
    if (m_loading || m_allGroups->isChecked())
        return;
    refresh(0);
}

// The group grid is hidden while all groups are searched.
void GoodsPicker::allGroupsClicked()
{
    m_groupGrid->setVisible(!m_allGroups->isChecked());
    apply();
}

void GoodsPicker::sortByName()
{
    // Cycles the name order through three states on each click (0, 1, 2, then back to 0) and
    // re-runs the query.
    m_query.nameOrder = (m_query.nameOrder + 1) % 3;
    showSortState();
    apply();
}

void GoodsPicker::sortByPrice()
{
    // The same three-state cycle for the price order.
    m_query.priceOrder = (m_query.priceOrder + 1) % 3;
    showSortState();
    apply();
}

void GoodsPicker::chooseWarehouse()
{
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("sklad");
    // The warehouse chooser gets 0 as its current id when no warehouse is set (-1). A cancelled
    // choice leaves everything as it was.
    pick.currentId = m_warehouse == -1 ? 0 : m_warehouse;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    m_warehouse = pick.id;
    m_warehouseEdit->setText(pick.name);
    apply();
}

void GoodsPicker::clearWarehouse()
{
    m_warehouse = -1;
    m_warehouseEdit->clear();
    apply();
}

void GoodsPicker::scanCode()
{
    // A barcode search looks across all groups, so the group filter is turned off and its grid
    // hidden first.
    m_allGroups->setChecked(true);
    m_groupGrid->setVisible(false);
    Pick pick;
    pick.screen = QStringLiteral("Findtovar_Barcode");
    pick.mode = 1;
    m_ctx.screens.open(pick);
    // The found item's name goes into the code filter only when something was chosen with an id
    // other than -1. The query is re-run either way.
    if (pick.chosen && pick.id != -1)
        m_code->setText(pick.name);
    apply();
}

void GoodsPicker::clearCode()
{
    m_code->clear();
    apply();
}

void GoodsPicker::okClicked()
{
    const QModelIndex index = m_itemGrid->currentIndex();
    // Nothing happens without a valid current row.
    if (!index.isValid() || index.row() >= rowCount())
        return;
    const sales::PickerItem &item = m_items->item(index.row());
    // A zero balance needs the user's confirmation. Declining keeps the dialog open.
    if (item.oi.isZero() && !m_ctx.desktop.ask({QStringLiteral("Остаток равен 0"),
                                                QStringLiteral("Все равно продолжить выбор ?")}))
        return;
    m_chosenId = item.id;
    m_chosenName = item.namet;
    // The answer carries the item's VAT rate, unit, sale price, an empty text and the warehouse
    // filter in force (-1 when none).
    m_answer = {item.stnds, item.edizm, item.cenar, QString(), m_warehouse};
    m_chosen = true;
    accept();
}

void GoodsPicker::cancelClicked()
{
    // Clears the choice so run reports nothing chosen.
    m_chosen = false;
    reject();
}

#include "goods_picker.moc"
