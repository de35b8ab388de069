/*
 * The price-list screen. Three combo boxes and the filter screen's filter feed
 * prices::buildPriceList, and its rows fill a PriceListModel shown in a grid. form() rebuilds the
 * list, and it runs again after the filter changes and after an item is edited. The Excel export
 * and the price tags both work on the formed rows, and they do nothing until a form() has
 * succeeded, which m_formed records. Editing opens the goods card and commits afterwards.
 */
#include "warehouse/prices/price_list_screen.h"

#include "common/action.h"
#include "common/report_sheet.h"
#include "common/row_list_model.h"
#include "common/session.h"
#include "platform/desktop.h"
#include "warehouse/prices/price_tags.h"
#include "warehouse/prices/price_texts.h"
#include "widgets/grid_delegate.h"
#include "widgets/progress_window.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using prices::PriceListRow;

// The price-list rows with the grid painting of the price list: group rows
// bold on lavender, prices grouped, the code and manufacturer under the name.
class PriceListModel final : public RowListModel<PriceListRow>
{
    Q_OBJECT

public:
    // Columns follow the sheet's A to F order; Cenap and every column after it hold numbers and
    // are right-aligned.
    enum Column { NameG, NameT, Edizm, Cenap, Ndsp, Sp2, ColumnCount };

    explicit PriceListModel(QObject *parent)
        : RowListModel({QStringLiteral("Группа"), QStringLiteral("Наименование"), QStringLiteral("Ед.изм."),
                        QStringLiteral("Цена (без НДС)"), QStringLiteral("НДС,%"),
                        QStringLiteral("Итого цена")},
                       parent)
    {
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const PriceListRow &row = m_rows.at(size_t(index.row()));
        const bool group = row.uroven == prices::GroupRow;
        const int col = index.column();
        switch (role) {
        case Qt::DisplayRole:
            // A group row shows only its name, in the group column; its other cells stay empty.
            return group ? (col == NameG ? row.nameg : QString()) : text(row, col);
        case GridDelegate::SecondLineRole:
            // The code and kod5 sit under the name; trimming means an item with neither gets no
            // second line.
            return !group && col == NameT ? (row.kodt + QLatin1Char(' ') + row.kodt5).trimmed() : QString();
        case Qt::BackgroundRole:
            // The same colour as kGroupFill on the sheet's group rows.
            return group ? QVariant(QColor(240, 236, 255)) : QVariant();
        case Qt::FontRole:
            if (group) {
                QFont f(QStringLiteral("Calibri"));
                f.setPointSize(10);
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::TextAlignmentRole:
            return int((col >= Cenap ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        default:
            return {};
        }
    }

private:
    static QString text(const PriceListRow &row, int col)
    {
        switch (col) {
        case NameT:
            return row.namet;
        case Edizm:
            return row.edizm;
        case Cenap:
            return prices::moneyText(row.cenap);
        case Ndsp:
            return prices::rateText(row.ndsp);
        case Sp2:
            return prices::moneyText(row.sp2);
        default:
            return QString();
        }
    }

    // Only item rows stand for goods.
    std::optional<Id> itemOf(const PriceListRow &row) const override
    {
        return row.uroven == prices::ItemRow ? std::optional<Id>(row.idtovar) : std::nullopt;
    }
};

PriceListScreen::PriceListScreen(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm6111"));
    setWindowTitle(QStringLiteral("Прайс-лист товаров"));
    m_runDialog = [](PriceListScreen &screen) { screen.exec(); };
    m_wait = new ProgressWindow(this);
    setupWidgets();
}

void PriceListScreen::setupWidgets()
{
    // Builds a combo with its object name and items, in the order the enums expect.
    const auto combo = [this](const char *objectName, const QStringList &items) {
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(objectName));
        box->addItems(items);
        return box;
    };
    m_zero = combo("ComboBox1", {QStringLiteral("Не выводить товар с ценой = 0,00 руб"),
                                 QStringLiteral("Выводить все товары"),
                                 QStringLiteral("Выводить только товар с ценой = 0,00 руб")});
    m_mark = combo("ComboBox2", {QStringLiteral("Выводить только с признаком Прайс"),
                                 QStringLiteral("Выводить все товары"),
                                 QStringLiteral("Выводить только без признака Прайс")});
    m_kind = combo("ComboBox3", {QStringLiteral("Все"), QStringLiteral("Товары"), QStringLiteral("Услуги")});

    auto *top = new QHBoxLayout;
    // m_buttons.add creates each button with its text, tooltip and slot; button() finds a button
    // again by its text.
    top->addWidget(m_buttons.add(this, QStringLiteral("Сформировать"), QStringLiteral("Обновить"),
                                 &PriceListScreen::form));
    top->addWidget(m_buttons.add(this, QStringLiteral("Фильтр"),
                                 QStringLiteral("Настройка параметров фильтра"),
                                 &PriceListScreen::openFilter));
    top->addWidget(m_buttons.add(this, QStringLiteral("Excel"), QStringLiteral("Экспорт отчета в Excel"),
                                 &PriceListScreen::exportSheet));
    top->addWidget(m_buttons.add(this, QStringLiteral("Редактировать"),
                                 QStringLiteral("Редактировать запись"), &PriceListScreen::editItem));
    top->addWidget(m_buttons.add(this, QStringLiteral("Ценники"),
                                 QStringLiteral("Ценники отмеченных товаров (или всего списка) в Excel"),
                                 &PriceListScreen::printTags));
    top->addStretch();
    // "Выход" accepts the dialog; run() then empties the list.
    top->addWidget(m_buttons.add(this, QStringLiteral("Выход"), QString(), &PriceListScreen::accept));
    auto *choices = new QHBoxLayout;
    choices->addWidget(m_zero);
    choices->addWidget(m_mark);
    choices->addWidget(m_kind);
    choices->addStretch();
    m_filterLabel = new QLabel(this);
    m_filterLabel->setObjectName(QStringLiteral("Label1"));

    m_model = new PriceListModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    setupGrid(m_grid, true);
    // Extended selection lets printTags take several selected rows.
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const int widths[] = {180, 360, 55, 110, 75, 110};
    // One width per column; the array has ColumnCount entries.
    for (int c = 0; c < PriceListModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    // A double click edits, just as the button does; editItem ignores group rows.
    connect(m_grid, &QTableView::doubleClicked, this, &PriceListScreen::editItem);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(choices);
    layout->addWidget(m_filterLabel);
    layout->addWidget(m_grid, 1);
    resize(1000, 640);
}

QPushButton *PriceListScreen::button(const QString &text) const
{
    return m_buttons.find(text);
}

prices::PriceListChoices PriceListScreen::choices() const
{
    // Combo indexes map straight onto the enums because each combo lists its items in enum order.
    // For example, index 2 of the first box is ZeroPrices::Only.
    return {prices::ZeroPrices(m_zero->currentIndex()), prices::PriceMark(m_mark->currentIndex()),
            prices::ItemKind(m_kind->currentIndex())};
}

const std::vector<PriceListRow> &PriceListScreen::rows() const
{
    return m_model->rows();
}

// Each run starts from an empty filter, the first item of every choice and an empty list. The list
// is emptied again after the dialog closes, so the next run never opens on old rows.
void PriceListScreen::run()
{
    m_filterLabel->clear();
    m_filter.clear();
    for (QComboBox *box : {m_zero, m_mark, m_kind})
        box->setCurrentIndex(0);
    m_model->setRows({});
    m_formed = false;
    m_runDialog(*this);
    m_model->setRows({});
    m_formed = false;
}

void PriceListScreen::form()
{
    const prices::PriceListChoices chosen = choices();
    std::vector<PriceListRow> rows;
    // Cleared before building, so a failed build leaves an empty, unformed list rather than the
    // previous one.
    m_model->setRows({});
    m_formed = false;
    m_wait->begin();
    // The progress callback moves the wait window on with each new percentage; m_wait->end() runs
    // whether or not the action succeeded.
    const bool done = runAction(m_ctx.db, m_ctx.desktop, [&] {
        rows = prices::buildPriceList(m_ctx.db, m_filter, chosen,
                                      [this](int percent) { m_wait->advance(percent); });
    });
    m_wait->end();
    if (!done)
        return;
    m_model->setRows(std::move(rows));
    m_formed = true;
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void PriceListScreen::openFilter()
{
    // The filter screen starts from the current filter, and its result replaces it. Counterparty
    // and goods-card extras are off, and goods and services are on. The label and the list are
    // then refreshed at once.
    m_filter = chooseFilter(m_ctx.screens, m_filter,
                            {.counterparty = false, .goodsCardExtras = false, .goodsAndServices = true});
    m_filterLabel->setText(m_filter.description().trimmed());
    form();
}

void PriceListScreen::exportSheet()
{
    if (!m_formed)
        return;
    // The sheet is filled from the rows on screen and the current filter's description.
    showFilledSheet(m_ctx.db, m_ctx.desktop, m_ctx.session.WorkDir, prices::kPriceListTemplate,
                    prices::kPriceListPrefix, [this](XlsxSheet &sheet) {
                        prices::fillPriceListSheet(sheet, m_model->rows(), m_filter.description());
                    });
}

bool PriceListScreen::selectItem(Id id)
{
    return m_model->select(m_grid, id);
}

void PriceListScreen::editItem()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Copied, because form() below replaces the model's rows.
    const PriceListRow item = m_model->rows().at(size_t(row));
    if (item.uroven != prices::ItemRow)
        return;
    // Opens the goods card "tt_pod" on the item, with its usl as the pick's kind.
    Pick pick;
    pick.screen = QStringLiteral("tt_pod");
    pick.currentId = double(item.idtovar);
    pick.kind = item.usl;
    m_ctx.screens.open(pick);
    // Commits whatever the card left in the transaction, rebuilds the list and then tries to put
    // the cursor back on the edited item.
    runAction(m_ctx.db, m_ctx.desktop, [this] { m_ctx.db.commit(); });
    form();
    selectItem(item.idtovar);
}

void PriceListScreen::printTags()
{
    if (!m_formed)
        return;
    QList<int> marked;
    // Only item rows among the selected ones count; selected group rows are skipped.
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows()) {
        if (m_model->rows().at(size_t(index.row())).uroven == prices::ItemRow)
            marked << index.row();
    }
    // Sorted so the tags come out in list order, whatever order the rows were selected in.
    std::sort(marked.begin(), marked.end());
    // Fewer than two selected items means the whole list is used. For example, selecting one item
    // prints a tag for every item row.
    if (marked.size() < 2) {
        marked.clear();
        for (int r = 0; r < m_model->rowCount(); ++r) {
            if (m_model->rows().at(size_t(r)).uroven == prices::ItemRow)
                marked << r;
        }
    }
    // The list can still be empty here when it holds only group rows or nothing at all.
    if (marked.isEmpty()) {
        m_ctx.desktop.warn({QStringLiteral("В списке нет товаров для ценников")});
        return;
    }
    std::vector<prices::PriceTag> tags;
    for (const int r : marked) {
        const PriceListRow &item = m_model->rows().at(size_t(r));
        // Each tag takes the item's name, code, unit and price with VAT.
        tags.push_back({item.namet, item.kodt, item.edizm, item.sp2});
    }
    prices::printTagSheet(m_ctx.desktop, m_ctx.session.WorkDir, tags);
}

#include "price_list_screen.moc"
