/*
 * Shows the revaluation list in RevaluationModel and, beside it, the price history of the current
 * row. load reads the rows under m_filter, restores the current item or falls back to the first
 * row, and then loadHistory refreshes the history grid. Each action runs its database work inside
 * runAction, commits there, and reloads afterwards: editing through the goods card, changing every
 * listed price by a percent, and deleting a history row. Tags are printed from the rows already
 * loaded. run shows the screen through m_runDialog, which setDialogRunner can replace.
 */
#include "warehouse/prices/revaluation_screen.h"

#include "common/action.h"
#include "common/lazy_screen.h"
#include "common/row_list_model.h"
#include "common/session.h"
#include "platform/desktop.h"
#include "warehouse/prices/percent_dialog.h"
#include "warehouse/prices/price_history_model.h"
#include "warehouse/prices/price_tags.h"
#include "warehouse/prices/price_texts.h"
#include "widgets/grid_delegate.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

// The goods of the revaluation list with their prices.
class RevaluationModel final : public RowListModel<prices::GoodsPrice>
{
    Q_OBJECT

public:
    // ColumnCount is used as the column count when setting widths; columns from Cenar onward hold
    // numbers.
    enum Column { Kod, Name, Edizm, Cenar, Stnds, WithVat, ColumnCount };

    explicit RevaluationModel(QObject *parent)
        : RowListModel({QStringLiteral("Код"), QStringLiteral("Наименование"), QStringLiteral("Ед. изм."),
                        QStringLiteral("Цена реализ."), QStringLiteral("НДС"), QStringLiteral("Цена с НДС")},
                       parent)
    {
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const prices::GoodsPrice &row = m_rows.at(size_t(index.row()));
        if (role == Qt::TextAlignmentRole)
            return int((index.column() >= Cenar ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case Kod:
            return row.kod;
        case Name:
            return row.name;
        case Edizm:
            return row.edizm;
        case Cenar:
            return prices::moneyText(row.cenar);
        case Stnds:
            return prices::rateText(row.stnds);
        case WithVat:
            return prices::moneyText(row.withVat());
        default:
            return {};
        }
    }

private:
    // Each row stands for the goods item with its id.
    std::optional<Id> itemOf(const prices::GoodsPrice &row) const override { return row.id; }
};

RevaluationScreen::RevaluationScreen(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm68"));
    setWindowTitle(QStringLiteral("Переоценка товаров/услуг"));
    // By default the screen runs modally with exec; setDialogRunner swaps this out.
    m_runDialog = [](RevaluationScreen &screen) { screen.exec(); };
    // One percent dialog is created with the screen and reused for every change.
    m_percent = new PercentDialog(this);
    setupWidgets();
}

void RevaluationScreen::registerIn(AppContext &ctx, QWidget *parent)
{
    // The Pick given on opening is not used; every opening goes through run.
    registerLazily<RevaluationScreen>(ctx, parent, QStringLiteral("pereocen"),
                                      [](RevaluationScreen &screen, Pick &) { screen.run(); });
}

void RevaluationScreen::setupWidgets()
{
    auto *top = new QHBoxLayout;
    top->addWidget(m_buttons.add(this, QStringLiteral("Фильтр"),
                                 QStringLiteral("Настройка параметров фильтра операций"),
                                 &RevaluationScreen::openFilter));
    top->addWidget(m_buttons.add(this, QStringLiteral("Редактировать"),
                                 QStringLiteral("Редактировать запись"), &RevaluationScreen::editItem));
    top->addWidget(m_buttons.add(this, QStringLiteral("Изменить цены на %"),
                                 QStringLiteral("Изменить цены всех товаров/услуг списка на процент"),
                                 &RevaluationScreen::changeByPercent));
    top->addWidget(m_buttons.add(this, QStringLiteral("Ценники"),
                                 QStringLiteral("Ценники отмеченных товаров (или всего списка) в Excel"),
                                 &RevaluationScreen::printTags));
    top->addStretch();
    top->addWidget(m_buttons.add(this, QStringLiteral("Выход"), QString(), &RevaluationScreen::accept));
    m_filterLabel = new QLabel(this);
    m_filterLabel->setObjectName(QStringLiteral("Label1"));

    m_model = new RevaluationModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    setupGrid(m_grid);
    // Several rows may be marked for their tags.
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The widths follow the column order of RevaluationModel and must have ColumnCount entries.
    const int widths[] = {110, 280, 60, 100, 50, 100};
    for (int c = 0; c < RevaluationModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    // Moving to another row reloads the history for the new current item.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &RevaluationScreen::loadHistory);
    // A double click does the same as "Редактировать".
    connect(m_grid, &QTableView::doubleClicked, this, &RevaluationScreen::editItem);

    m_history = new PriceHistoryModel(
        {QStringLiteral("Дата"), QStringLiteral("До измен."), QStringLiteral("После изм.")},
        QStringLiteral("dd.MM.yy"), this);
    m_historyGrid = new QTableView(this);
    m_historyGrid->setObjectName(QStringLiteral("DBGrid2"));
    m_historyGrid->setModel(m_history);
    setupGrid(m_historyGrid, true);
    m_historyGrid->setColumnWidth(PriceHistoryModel::Dat, 70);
    m_historyGrid->setColumnWidth(PriceHistoryModel::Before, 100);
    // The history's delete button sits under the history grid, not in the top row.
    QPushButton *historyDelete =
        m_buttons.add(this, QStringLiteral("Удалить"), QStringLiteral("Удалить запись"),
                      &RevaluationScreen::deleteHistoryRow);

    auto *historyPane = new QWidget(this);
    auto *historyLayout = new QVBoxLayout(historyPane);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    historyLayout->addWidget(m_historyGrid);
    historyLayout->addWidget(historyDelete, 0, Qt::AlignLeft);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_grid);
    splitter->addWidget(historyPane);
    // When the window is resized, only the list grows or shrinks.
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({720, 330});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_filterLabel);
    layout->addWidget(splitter, 1);
    resize(1100, 600);
}

QPushButton *RevaluationScreen::button(const QString &text) const
{
    return m_buttons.find(text);
}

const std::vector<prices::GoodsPrice> &RevaluationScreen::rows() const
{
    return m_model->rows();
}

void RevaluationScreen::run()
{
    // Each run starts unfiltered.
    m_filter.clear();
    m_filterLabel->clear();
    load();
    m_runDialog(*this);
}

void RevaluationScreen::load(Id keepId)
{
    std::vector<prices::GoodsPrice> rows;
    // If the read does not complete, rows stays empty and the model gets an empty list.
    runAction(m_ctx.db, m_ctx.desktop, [&] { rows = prices::revaluationRows(m_ctx.db, m_filter); });
    m_model->setRows(std::move(rows));
    // With no id to keep, or when the kept item is no longer listed, the first row becomes
    // current.
    if (keepId <= 0 || !selectId(keepId)) {
        if (m_model->rowCount() > 0)
            m_grid->setCurrentIndex(m_model->index(0, 0));
    }
    // The history is reloaded even for an empty list, which empties it.
    loadHistory();
}

Id RevaluationScreen::currentId() const
{
    const int row = m_grid->currentIndex().row();
    // When there is no valid current row, the result is 0.
    return row < 0 || row >= m_model->rowCount() ? 0 : m_model->rows().at(size_t(row)).id;
}

bool RevaluationScreen::selectId(Id id)
{
    return m_model->select(m_grid, id);
}

void RevaluationScreen::loadHistory()
{
    std::vector<prices::HistoryRow> rows;
    // Without a current item, the history is set to an empty list.
    if (m_model->rowCount() > 0 && m_grid->currentIndex().isValid()) {
        const Id item = currentId();
        runAction(m_ctx.db, m_ctx.desktop, [&] { rows = prices::priceHistory(m_ctx.db, item); });
    }
    m_history->setRows(std::move(rows));
    if (m_history->rowCount() > 0)
        m_historyGrid->setCurrentIndex(m_history->index(0, 0));
}

void RevaluationScreen::openFilter()
{
    // The current item is noted before the filter changes, so load can return to it if it is still
    // listed.
    const Id keep = currentId();
    m_filter = chooseFilter(m_ctx.screens, m_filter,
                            {.counterparty = false, .goodsCardExtras = false, .goodsAndServices = true});
    m_filterLabel->setText(m_filter.description().trimmed());
    load(keep);
}

void RevaluationScreen::editItem()
{
    if (m_model->rowCount() == 0 || !m_grid->currentIndex().isValid())
        return;
    // The row is copied, because load replaces the model's rows while item is still in use.
    const prices::GoodsPrice item = m_model->rows().at(size_t(m_grid->currentIndex().row()));
    Pick pick;
    // The goods card opens in its restricted form on this item, with usl telling goods from
    // services.
    pick.screen = QStringLiteral("tt_pod");
    pick.currentId = double(item.id);
    pick.kind = item.usl;
    pick.restricted = true;
    m_ctx.screens.open(pick);
    // Whatever the card left open is committed after it closes, and then the list is reread on the
    // same item.
    runAction(m_ctx.db, m_ctx.desktop, [this] { m_ctx.db.commit(); });
    load(item.id);
}

void RevaluationScreen::changeByPercent()
{
    if (m_model->rowCount() == 0)
        return;
    // The list's row count is passed to the dialog; no answer means the user cancelled.
    const std::optional<PercentDialog::Answer> answer = m_percent->ask(m_model->rowCount());
    if (!answer)
        return;
    // A percent of −100 or less is refused with a warning before any confirmation.
    if (const QString why = prices::percentRefusal(answer->percent); !why.isEmpty()) {
        m_ctx.desktop.warn({why});
        return;
    }
    const QString how = answer->rounding == prices::Rounding::Rubles ? QStringLiteral("до рублей")
                                                                     : QStringLiteral("до копеек");
    if (!m_ctx.desktop.ask({QStringLiteral("Изменить цены %1 товаров/услуг списка на %2 % ?")
                                .arg(m_model->rowCount())
                                .arg(prices::rateNumber(answer->percent)),
                            QStringLiteral("Новые цены округляются ") + how}))
        return;
    // Every listed row is changed, not only the marked ones.
    std::vector<Id> items;
    items.reserve(m_model->rows().size());
    for (const prices::GoodsPrice &row : m_model->rows())
        items.push_back(row.id);
    const Id keep = currentId();
    prices::RevaluationResult result;
    // The change and its commit run as one action; done is false when that action fails.
    const bool done = runAction(m_ctx.db, m_ctx.desktop, [&] {
        result = prices::revalueByPercent(m_ctx.db, items, answer->percent, answer->rounding,
                                          QDate::currentDate());
        m_ctx.db.commit();
    });
    // The list is reread whether or not the action succeeded, so the prices shown are the stored
    // ones.
    load(keep);
    if (done)
        m_ctx.desktop.info({QStringLiteral("Изменено цен: %1").arg(result.changed)});
}

void RevaluationScreen::printTags()
{
    if (m_model->rowCount() == 0)
        return;
    QList<int> marked;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
        marked << index.row();
    // Sorting puts the tags in list order, whatever order the rows were marked in.
    std::sort(marked.begin(), marked.end());
    // When no row, or only one row, is marked, every listed row is printed instead.
    if (marked.size() < 2) {
        marked.clear();
        for (int r = 0; r < m_model->rowCount(); ++r)
            marked << r;
    }
    std::vector<prices::PriceTag> tags;
    for (const int r : marked) {
        const prices::GoodsPrice &row = m_model->rows().at(size_t(r));
        if (row.id <= 0) // the "none" row is no item
            continue;
        // The tag price is the price with VAT, worked out from the row's net price and rate.
        tags.push_back({row.name, row.kod, row.edizm, row.withVat()});
    }
    prices::printTagSheet(m_ctx.desktop, m_ctx.session.WorkDir, tags);
}

void RevaluationScreen::deleteHistoryRow()
{
    const int row = m_historyGrid->currentIndex().row();
    // Nothing happens when there is no current history row.
    if (m_history->rowCount() == 0 || row < 0)
        return;
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    // The id is read before the dialog's answer leads to the history being reloaded.
    const Id id = m_history->rows().at(size_t(row)).id;
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        prices::deleteHistoryRow(m_ctx.db, id);
        m_ctx.db.commit();
    });
    // Only the history is reread; the list is left as it is.
    loadHistory();
}

#include "revaluation_screen.moc"
