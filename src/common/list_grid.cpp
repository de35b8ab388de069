/*
 * Shows a RowsModel in a QTableView and reads the current row as a record, a text or an id.
 * setRows reloads the model, then reselects keepId or falls back to the first row.
 */
#include "common/list_grid.h"

#include "common/rows_model.h"
#include "widgets/grid_delegate.h"

ListGrid::ListGrid(RowsModel *model, QWidget *parent, bool twoLines) : QTableView(parent), m_model(model)
{
    setModel(model);
    setupGrid(this, twoLines);
}

int ListGrid::rowCount() const
{
    return m_model->rowCount();
}

int ListGrid::currentRow() const
{
    const QModelIndex index = currentIndex();
    // An index past the model's last row counts as no current row, the same as an invalid index.
    return index.isValid() && index.row() < m_model->rowCount() ? index.row() : -1;
}

const QSqlRecord &ListGrid::currentRecord() const
{
    // A static empty record keeps the returned reference valid without a current row. Fields read
    // from it are null.
    static const QSqlRecord none;
    const int row = currentRow();
    return row < 0 ? none : m_model->row(row);
}

QString ListGrid::currentText(const QString &field) const
{
    return currentRecord().value(field).toString().trimmed();
}

Id ListGrid::currentId(Id none) const
{
    return currentRow() < 0 ? none : toId(currentRecord().value(QStringLiteral("id")));
}

void ListGrid::setCurrentRow(int row)
{
    setCurrentIndex(m_model->index(row, 0));
}

bool ListGrid::selectId(Id id)
{
    const int row = m_model->rowOf(QStringLiteral("id"), id);
    if (row >= 0)
        setCurrentRow(row);
    return row >= 0;
}

void ListGrid::setRows(const DbRows &rows, Id keepId)
{
    m_model->setRows(rows);
    if (!selectId(keepId) && m_model->rowCount() > 0)
        setCurrentRow(0);
}
