/*
 * Implements the goods cards page: a CardsModel list of cards, a CardPlacesModel panel for the
 * current card, and the buttons, sort box and tick box above them. Every filter change, sort
 * change, tick box change or edit goes through refresh. refresh reloads the first m_firstRows
 * cards with panel following turned off, positions on the card to keep, then reads the panel once.
 * When more rows may exist, a zero-delay timer calls finishLoading, which reads the rest and moves
 * to a kept card that came only with them. showPage resets the filters and starts this cycle, and
 * a non-spontaneous hide stops panel reads until the next showPage.
 */
#include "warehouse/stock/goods_cards_page.h"

#include "common/action.h"
#include "common/numtools.h"
#include "common/session.h"
#include "platform/db.h"
#include "warehouse/stock/place_filter.h"
#include "widgets/grid_delegate.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPushButton>
#include <QSplitter>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Unlike plusText and minusText, this formats zero as a number rather than leaving it blank.
QString amountText(Money value)
{
    return thousandsText(value.toDouble());
}

QVariant alignment(bool right)
{
    // Right or left alignment, always vertically centred, returned as an int in the QVariant.
    return int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

} // namespace

// The cards: the first ones as soon as they are read, the rest of a long
// list when asked for more (right after the first ones are shown, or when
// the view scrolls to the end).
class CardsModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Columns in display order. data right-aligns every column from Price onward, so the money
    // columns must stay after the text columns.
    enum Column { Date, Name, Code, Supplier, Price, SalePrice, Balance, ColumnCount };

    CardsModel(Db &db, Desktop &desktop, QObject *parent)
        : QAbstractTableModel(parent), m_db(db), m_desktop(desktop)
    {
    }

    // Throws DbError; the list shown before stays then.
    void load(const stock::CardsFilter &filter, int firstRows)
    {
        // The rows are read into a local vector before the reset begins. If readCards throws, the
        // model and the list it shows stay untouched.
        std::vector<stock::CardRow> rows;
        stock::readCards(m_db, stock::firstCardsSql(filter, firstRows), rows);
        beginResetModel();
        m_filter = filter;
        m_rows = std::move(rows);
        // A full first batch may mean more rows exist. With firstRows 100, reading 100 rows sets
        // m_more and reading 99 does not. If the list holds exactly 100 rows, fetchMore later
        // finds nothing new and inserts nothing.
        m_more = int(m_rows.size()) == firstRows;
        endResetModel();
    }

    // at() throws for a row outside the rows read so far.
    const stock::CardRow &row(int r) const { return m_rows.at(size_t(r)); }
    int rowOf(Id id) const
    {
        // Linear search over the rows read so far; a card not yet read gives -1.
        for (size_t r = 0; r < m_rows.size(); ++r) {
            if (m_rows[r].id == id)
                return int(r);
        }
        return -1;
    }

    // Only the top level can grow, and only until one fetch has run after each load.
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && m_more; }

    // The whole list's statement without the cards already shown; a failed
    // read is told at once and leaves the rows read so far.
    void fetchMore(const QModelIndex &parent) override
    {
        if (!canFetchMore(parent))
            return;
        // Cleared before reading, so at most one fetch runs per load, even when the read fails. A
        // failed fetch is not retried until the next load.
        m_more = false;
        std::vector<Id> shown;
        shown.reserve(m_rows.size());
        for (const stock::CardRow &r : m_rows)
            shown.push_back(r.id);
        std::vector<stock::CardRow> rest;
        // The whole list is read again rather than continued from an offset, and cards already
        // shown are skipped by id. Any card that appeared since the first read is added at the
        // end, whatever its place in the sort order.
        const QString sql = stock::cardsSql(m_filter);
        // An empty rest must not reach beginInsertRows, because the last row would then come
        // before the first.
        if (!runAction(m_db, m_desktop, [&] { stock::readCards(m_db, sql, rest, shown); }) || rest.empty())
            return;
        // For example, with 100 rows shown and 40 more read, this inserts rows 100 to 139.
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rest.size() - 1));
        m_rows.insert(m_rows.end(), std::make_move_iterator(rest.begin()),
                      std::make_move_iterator(rest.end()));
        endInsertRows();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char *const titles[] = {
            "Дата",         "Наименование", "Код товара", "Поставщик, документ",
            "Цена поступ.", "Цена реализ.", "Остат."};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
            return {};
        return QString::fromUtf8(titles[section]);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const stock::CardRow &r = m_rows.at(size_t(index.row()));
        switch (role) {
        case Qt::DisplayRole:
            // The display role is the first line of a cell; GridDelegate::SecondLineRole supplies
            // the smaller second line.
            return first(r, index.column());
        case GridDelegate::SecondLineRole:
            return second(r, index.column());
        case Qt::ForegroundRole:
            return index.column() == Balance ? QVariant(QColor(0, 0, 128)) : QVariant();
        case Qt::TextAlignmentRole:
            // Price, SalePrice and Balance are right-aligned; the text columns are left-aligned.
            return alignment(index.column() >= Price);
        default:
            return {};
        }
    }

private:
    // The default case serves Balance.
    static QString first(const stock::CardRow &r, int column)
    {
        switch (column) {
        case Date:
            return r.dat.toString(QStringLiteral("dd.MM.yyyy"));
        case Name:
            return r.namet;
        case Code:
            return r.kodt;
        case Supplier:
            return r.namep;
        case Price:
            return amountText(r.cena);
        case SalePrice:
            return amountText(r.cenareal);
        default:
            return amountText(r.oi);
        }
    }

    static QString second(const stock::CardRow &r, int column)
    {
        switch (column) {
        case Name:
            // The second line of the name cell shows nameg and namer joined by a slash.
            return r.nameg + QLatin1Char('/') + r.namer;
        case Code:
            return r.kodt5;
        case Supplier:
            return r.dokum;
        default:
            return {};
        }
    }

    Db &m_db;
    Desktop &m_desktop;
    stock::CardsFilter m_filter;
    std::vector<stock::CardRow> m_rows;
    bool m_more = false;
};

// The selected card's share per warehouse: what came in with "+", what went
// out negated, zeros blank.
class CardPlacesModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The Perem cell shows perem1 in its first line and perem2, negated, in its second line.
    enum Column { Name, Plus, Prod, Minus, Perem, Oi, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setPlaces(std::vector<stock::CardPlace> places)
    {
        beginResetModel();
        m_places = std::move(places);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_places.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char *const titles[] = {"Склад", "Пост.", "Прод.", "Спис.", "Перем.", "Ост."};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
            return {};
        return QString::fromUtf8(titles[section]);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const stock::CardPlace &p = m_places.at(size_t(index.row()));
        switch (role) {
        case Qt::DisplayRole:
            return first(p, index.column());
        case GridDelegate::SecondLineRole:
            return index.column() == Perem ? stock::minusText(p.perem2) : QString();
        case Qt::ForegroundRole:
            return index.column() == Oi ? QVariant(QColor(0, 0, 255)) : QVariant();
        case Qt::TextAlignmentRole:
            // Every column except the warehouse name is right-aligned.
            return alignment(index.column() != Name);
        default:
            return {};
        }
    }

private:
    static QString first(const stock::CardPlace &p, int column)
    {
        switch (column) {
        case Name:
            return p.name;
        case Plus:
            return stock::plusText(p.plus);
        case Prod:
            return stock::minusText(p.prod);
        case Minus:
            return stock::minusText(p.minus);
        case Perem:
            return stock::plusText(p.perem1);
        default:
            // Oi shows its sign as it is, without "+", and stays blank when zero.
            return p.oi.isZero() ? QString() : amountText(p.oi);
        }
    }

    std::vector<stock::CardPlace> m_places;
};

GoodsCardsPage::GoodsCardsPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("GoodsCards"));
    // Created first, because filter() and resetFilters read it.
    m_warehouseFilter = new PlaceFilter(ctx, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(setupActions());
    setupGrid();
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_grid);
    splitter->addWidget(setupPanel());
    // The panel keeps the width of its columns; the cards take the rest.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    layout->addWidget(splitter, 1);
    // Must run after the grid and the panel exist: it finds the buttons by their text, and it
    // needs the grid's selection model, which exists only after setModel.
    connectActions();
}

QPushButton *GoodsCardsPage::addButton(const QString &text, const QString &hint, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    // button() looks buttons up by this name, so two buttons with the same text would both resolve
    // to the first one added.
    b->setObjectName(text);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    m_buttons << b;
    return b;
}

QWidget *GoodsCardsPage::setupActions()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(addButton(QStringLiteral("Выход"), QString(), row));
    layout->addWidget(
        addButton(QStringLiteral("Редактировать"), QStringLiteral("Редактировать запись"), row));
    layout->addWidget(addButton(QStringLiteral("Применить"), QStringLiteral("Обновить"), row));
    layout->addWidget(addButton(QStringLiteral("Фильтр"), QString(), row));
    m_sort = new QComboBox(row);
    m_sort->setObjectName(QStringLiteral("ComboBox1"));
    m_sort->setToolTip(QStringLiteral("Порядок сотрировки"));
    // The items follow CardsOrder, because filter() casts the current index straight to it.
    m_sort->addItems({QStringLiteral("По дате поступления"), QStringLiteral("По Наименованию"),
                      QStringLiteral("По Группе, по Наименованию"),
                      QStringLiteral("По дате поступления по убыванию")});
    layout->addWidget(m_sort);
    m_nonZero = new QCheckBox(QStringLiteral("Не выводить остаток=0"), row);
    m_nonZero->setObjectName(QStringLiteral("CheckBox1"));
    layout->addWidget(m_nonZero);
    layout->addStretch();
    return row;
}

void GoodsCardsPage::setupGrid()
{
    m_model = new CardsModel(m_ctx.db, m_ctx.desktop, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    ::setupGrid(m_grid, true);
    // One width per CardsModel column, in the order of its Column enum.
    const int widths[CardsModel::ColumnCount] = {75, 200, 100, 160, 95, 95, 70};
    for (int c = 0; c < CardsModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, widths[c]);
}

QWidget *GoodsCardsPage::setupPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    QPushButton *filter =
        addButton(QStringLiteral("Склад/МОЛ"),
                  QStringLiteral("Дополнительный фильтр карточки ОС\nпо МОЛ, Складу"), panel);
    layout->addWidget(filter, 0, Qt::AlignLeft);
    m_places = new CardPlacesModel(this);
    m_placesGrid = new QTableView(panel);
    m_placesGrid->setObjectName(QStringLiteral("DBGrid2"));
    m_placesGrid->setModel(m_places);
    ::setupGrid(m_placesGrid, true);
    const int widths[CardPlacesModel::ColumnCount] = {130, 60, 60, 60, 60, 60};
    for (int c = 0; c < CardPlacesModel::ColumnCount; ++c)
        m_placesGrid->setColumnWidth(c, widths[c]);
    layout->addWidget(m_placesGrid, 1);
    // The panel's column widths add up to 130 + 5 × 60 = 430, so 440 leaves room for the frame.
    panel->setMinimumWidth(440);
    return panel;
}

void GoodsCardsPage::connectActions()
{
    connect(button(QStringLiteral("Выход")), &QPushButton::clicked, this, &GoodsCardsPage::exitRequested);
    connect(button(QStringLiteral("Редактировать")), &QPushButton::clicked, this, &GoodsCardsPage::editCard);
    connect(button(QStringLiteral("Применить")), &QPushButton::clicked, this, &GoodsCardsPage::apply);
    connect(button(QStringLiteral("Фильтр")), &QPushButton::clicked, this, &GoodsCardsPage::openFilter);
    connect(button(QStringLiteral("Склад/МОЛ")), &QPushButton::clicked, this,
            &GoodsCardsPage::openWarehouseFilter);
    // Changing the sort or the tick box reloads the list on the same card. resetFilters blocks
    // both signals, so a reset does not trigger its own reload.
    connect(m_sort, &QComboBox::currentIndexChanged, this, &GoodsCardsPage::apply);
    connect(m_nonZero, &QCheckBox::toggled, this, &GoodsCardsPage::apply);
    connect(m_grid, &QTableView::doubleClicked, this, &GoodsCardsPage::editCard);
    // Reads the panel on each move of the current row, except while refresh is resetting and
    // repositioning the list.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_followSelection)
            showPlaces();
    });
}

QPushButton *GoodsCardsPage::button(const QString &text) const
{
    for (QPushButton *b : m_buttons) {
        if (b->objectName() == text)
            return b;
    }
    // Returns nullptr for a text that no button carries.
    return nullptr;
}

void GoodsCardsPage::showPage()
{
    resetFilters();
    // Set before refresh, so the panel is read for the first card.
    m_active = true;
    refresh(0);
}

// Every filter of the page back to its start: nothing chosen, the date
// filter off over today, "По Наименованию".
void GoodsCardsPage::resetFilters()
{
    m_lists.clear();
    m_lists.dateFrom = QDate::currentDate();
    m_lists.dateTo = QDate::currentDate();
    m_warehouseFilter->clear();
    // The blockers stop setChecked and setCurrentIndex from calling apply. showPage then reloads
    // once with the reset state.
    const QSignalBlocker sort(m_sort);
    const QSignalBlocker box(m_nonZero);
    m_nonZero->setChecked(false);
    m_sort->setCurrentIndex(stock::ByName);
}

void GoodsCardsPage::hideEvent(QHideEvent *event)
{
    // Spontaneous hides, such as the window being minimised, come from the window system and leave
    // the page active. Only hiding the page itself stops panel reads.
    if (!event->spontaneous())
        m_active = false;
    QWidget::hideEvent(event);
}

stock::CardsFilter GoodsCardsPage::filter() const
{
    stock::CardsFilter f;
    f.lists = m_lists;
    f.warehouse = m_warehouseFilter->warehouse();
    f.mol = m_warehouseFilter->mol();
    f.nonZero = m_nonZero->isChecked();
    // The cast relies on the combo box items keeping the order of CardsOrder.
    f.order = stock::CardsOrder(m_sort->currentIndex());
    return f;
}

void GoodsCardsPage::apply()
{
    // Keeps the current card; when no card is current the id is 0, and the list starts at its
    // first row.
    refresh(currentId());
}

void GoodsCardsPage::openFilter()
{
    // The filter screen gets a copy of the current lists filter. Whatever it leaves in pick.filter
    // is then taken as the new filter, and the list reloads even if nothing changed.
    Pick pick;
    pick.screen = QStringLiteral("filter_poisk");
    pick.filter = m_lists;
    pick.filterRequest.goodsCardExtras = true;
    m_ctx.screens.open(pick);
    m_lists = pick.filter;
    apply();
}

void GoodsCardsPage::openWarehouseFilter()
{
    // The list reloads after the warehouse and person filter screen, whatever it returns.
    m_warehouseFilter->run();
    apply();
}

// The panel is read once, for the card the list stays on.
void GoodsCardsPage::refresh(Id keepId)
{
    // Following is off while the list is rebuilt, so the reset and setCurrentRow do not each read
    // the panel. The single showPlaces call below reads it for the card the list ends on.
    m_followSelection = false;
    // A DbError from the load is reported by runAction and leaves the previous list shown; the
    // panel is still read for its current card.
    runAction(m_ctx.db, m_ctx.desktop, [this, keepId] { load(keepId); });
    m_followSelection = true;
    showPlaces();
    m_grid->setFocus();
}

void GoodsCardsPage::load(Id keepId)
{
    m_model->load(filter(), m_firstRows);
    // Cleared so that a card still waiting from an earlier load is not located in this one.
    m_pendingLocate = 0;
    // A keepId of 0 means there is no card to keep. If the kept card is not among the first rows,
    // the first row becomes current. The id is remembered only while more rows may still hold the
    // card.
    if (keepId <= 0 || !selectId(keepId)) {
        if (rowCount() > 0)
            setCurrentRow(0);
        if (keepId > 0 && m_model->canFetchMore({}))
            m_pendingLocate = keepId;
    }
    // Records the card current now, so that finishLoading can tell whether the user has moved
    // since.
    m_shownId = currentId();
    // The first rows are painted before the rest is read.
    if (m_model->canFetchMore({}))
        QTimer::singleShot(0, this, &GoodsCardsPage::finishLoading);
}

void GoodsCardsPage::finishLoading()
{
    // Checked again, because the view may already have fetched the rest while scrolling to the
    // end.
    if (m_model->canFetchMore({}))
        m_model->fetchMore({});
    // The card to stay on came with the rest, unless the user moved meanwhile.
    if (m_pendingLocate != 0 && currentId() == m_shownId)
        selectId(m_pendingLocate);
    // The pending card is cleared even when it was not found or the user had moved away.
    m_pendingLocate = 0;
}

void GoodsCardsPage::showPlaces()
{
    // An inactive page leaves the panel as it is.
    if (!m_active)
        return;
    const Id id = currentId();
    std::vector<stock::CardPlace> places;
    // With no current card, places stays empty and the panel is cleared. A failed read returns
    // early and leaves the previous card's rows in the panel.
    if (id != 0 && !runAction(m_ctx.db, m_ctx.desktop,
                              [this, id, &places] { places = stock::cardPlaces(m_ctx.db, id); }))
        return;
    m_places->setPlaces(std::move(places));
}

void GoodsCardsPage::editCard()
{
    // Nothing opens without a valid current row, for example in an empty list.
    const int row = m_grid->currentIndex().row();
    if (row < 0 || row >= rowCount())
        return;
    const stock::CardRow &card = m_model->row(row);
    Pick pick;
    pick.screen = QStringLiteral("obrt_edit");
    pick.currentId = card.id;
    // A card with an idoper above 0 opens read-only.
    pick.readOnly = card.idoper > 0;
    m_ctx.screens.open(pick);
    // Reloads on the id that pick holds after the screen returns, so the list stays on that card.
    refresh(pick.currentId);
}

int GoodsCardsPage::rowCount() const
{
    return m_model->rowCount();
}

const stock::CardRow &GoodsCardsPage::card(int row) const
{
    return m_model->row(row);
}

Id GoodsCardsPage::currentId() const
{
    const QModelIndex index = m_grid->currentIndex();
    // Returns 0 when no row is current or the index lies beyond the rows read.
    return index.isValid() && index.row() < rowCount() ? m_model->row(index.row()).id : 0;
}

bool GoodsCardsPage::selectId(Id id)
{
    const int row = m_model->rowOf(id);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

void GoodsCardsPage::setCurrentRow(int row)
{
    // Setting the current index fires currentRowChanged, which reads the panel when following is
    // on.
    m_grid->setCurrentIndex(m_model->index(row, 0));
    m_grid->scrollTo(m_model->index(row, 0));
}

#include "goods_cards_page.moc"
