#pragma once

#include "common/id.h"
#include "platform/db.h"

#include <QTableView>

class RowsModel;

// The read-only list of a screen: query rows shown through a RowsModel with
// the system's grid painting, and a current row that is found again by id
// after each re-query.
class ListGrid final : public QTableView
{
    Q_OBJECT

public:
    ListGrid(RowsModel *model, QWidget *parent, bool twoLines = false);

    RowsModel *rows() const { return m_model; }
    int rowCount() const;
    // -1 when the list is empty.
    int currentRow() const;
    const QSqlRecord &currentRecord() const;
    // The trimmed text of a field of the current row; empty without one.
    QString currentText(const QString &field) const;
    // The current row's id, or none when the list is empty.
    Id currentId(Id none = 0) const;
    void setCurrentRow(int row);
    bool selectId(Id id);
    // Shows the rows, positioned on keepId when it is listed, else on the first row.
    void setRows(const DbRows &rows, Id keepId);

private:
    RowsModel *m_model;
};
