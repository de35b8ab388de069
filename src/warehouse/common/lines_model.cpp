/*
 * Provides a base table model whose columns are its title list, and helpers that find, select and
 * step through a grid's lines by id.
 */
#include "warehouse/common/lines_model.h"

#include <QTableView>

LineListModel::LineListModel(const QStringList &titles, QObject *parent)
    : QAbstractTableModel(parent), m_titles(titles)
{
}

int LineListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant LineListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // An out-of-range section gets no header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_titles.size())
        return {};
    return title(section);
}

QString LineListModel::title(int section) const
{
    return m_titles.at(section);
}

namespace {

// Every helper below assumes the grid's model is a LineListModel.
const LineListModel *linesOf(const QTableView *grid)
{
    return static_cast<const LineListModel *>(grid->model());
}

} // namespace

Id currentLineId(const QTableView *grid)
{
    const QModelIndex index = grid->currentIndex();
    // No current row, or a row past the end, gives 0.
    if (!index.isValid() || index.row() >= linesOf(grid)->rowCount())
        return 0;
    return linesOf(grid)->lineId(index.row());
}

bool selectLine(QTableView *grid, Id id)
{
    const LineListModel *model = linesOf(grid);
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->lineId(row) == id) {
            grid->setCurrentIndex(model->index(row, 0));
            return true;
        }
    }
    return false;
}

void selectLineOrFirst(QTableView *grid, Id id)
{
    // An id that is not listed falls back to the first row; an empty list leaves the grid
    // unchanged.
    if (!selectLine(grid, id) && linesOf(grid)->rowCount() > 0)
        grid->setCurrentIndex(linesOf(grid)->index(0, 0));
}

Id lineIdAfterCurrent(const QTableView *grid)
{
    const int row = grid->currentIndex().row();
    // With no current row, row() is -1, so the answer is the first line's id. On the last row, or
    // with no lines, the answer is 0.
    return row + 1 < linesOf(grid)->rowCount() ? linesOf(grid)->lineId(row + 1) : 0;
}
