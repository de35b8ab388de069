/*
 * Shows one item's price history and deletes single rows of it. run() stores the item and the
 * commit mode, loads the rows and only then runs the dialog. deleteRow() deletes through
 * prices::deleteHistoryRow, commits only in commitEach mode and reloads the whole list, so the
 * grid follows the table. Every database call is wrapped in runAction with the context's Db and
 * desktop.
 */
#include "warehouse/prices/price_history_window.h"

#include "common/action.h"
#include "common/lazy_screen.h"
#include "platform/desktop.h"
#include "warehouse/prices/price_history_model.h"
#include "widgets/grid_delegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

PriceHistoryWindow::PriceHistoryWindow(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm69"));
    setWindowTitle(QStringLiteral("Цена реализации история"));
    // Modal by default; setDialogRunner replaces this for a run without a window.
    m_runDialog = [](PriceHistoryWindow &window) { window.exec(); };
    m_model = new PriceHistoryModel(
        {QStringLiteral("Дата"), QStringLiteral("До изменения"), QStringLiteral("Новые данные")},
        QStringLiteral("dd.MM.yyyy"), this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    setupGrid(m_grid, true);
    m_grid->setColumnWidth(PriceHistoryModel::Dat, 90);
    m_grid->setColumnWidth(PriceHistoryModel::Before, 130);
    m_delete = new QPushButton(QStringLiteral("Удалить"), this);
    m_delete->setObjectName(QStringLiteral("BitBtn1"));
    m_delete->setToolTip(QStringLiteral("Удалить запись"));
    // Not auto-default, so pressing Enter in the dialog does not delete a row.
    m_delete->setAutoDefault(false);
    connect(m_delete, &QPushButton::clicked, this, &PriceHistoryWindow::deleteRow);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid);
    resize(420, 360);
}

void PriceHistoryWindow::registerIn(AppContext &ctx, QWidget *parent)
{
    registerLazily<PriceHistoryWindow>(
        ctx, parent, QStringLiteral("cenar_histoty"),
        [](PriceHistoryWindow &window, Pick &pick) { window.run(Id(pick.currentId), pick.mode == 2); });
}

void PriceHistoryWindow::run(Id itemId, bool commitEach)
{
    m_itemId = itemId;
    m_commitEach = commitEach;
    load();
    m_runDialog(*this);
}

void PriceHistoryWindow::load()
{
    std::vector<prices::HistoryRow> rows;
    runAction(m_ctx.db, m_ctx.desktop, [&] { rows = prices::priceHistory(m_ctx.db, m_itemId); });
    m_model->setRows(std::move(rows));
    // Selects the oldest row, so deleteRow has a current row without a click.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void PriceHistoryWindow::deleteRow()
{
    const int row = m_grid->currentIndex().row();
    // An empty list or no current row (row -1) leaves nothing to delete.
    if (m_model->rowCount() == 0 || row < 0)
        return;
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    // The id is read before the reload, because load() replaces the model's rows.
    const Id id = m_model->rows().at(size_t(row)).id;
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        // A false result (the row was already gone) is ignored; the reload that follows shows the
        // table as it now stands.
        prices::deleteHistoryRow(m_ctx.db, id);
        if (m_commitEach)
            m_ctx.db.commit();
    });
    load();
    // Keeps the cursor at the same position, or on the new last row. For example, deleting row 4
    // of rows 0..4 leaves four rows and selects min(4, 3) = 3. An emptied list gives row -1 and so
    // no valid index.
    m_grid->setCurrentIndex(m_model->index(std::min(row, m_model->rowCount() - 1), 0));
}
