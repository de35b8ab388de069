#pragma once

#include "common/id.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// A grid model over rows read as a whole under fixed column titles, whose
// rows are found again by the item they stand for.
template <typename Row> class RowListModel : public QAbstractTableModel
{
public:
    RowListModel(QStringList titles, QObject *parent)
        : QAbstractTableModel(parent), m_titles(std::move(titles))
    {
    }

    void setRows(std::vector<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const std::vector<Row> &rows() const { return m_rows; }

    // The row of the item, -1 when it is not listed.
    int rowOf(Id id) const
    {
        for (size_t r = 0; r < m_rows.size(); ++r) {
            if (itemOf(m_rows[r]) == id)
                return int(r);
        }
        return -1;
    }
    // Puts the view on the item's row; false when it is not listed.
    bool select(QAbstractItemView *view, Id id) const
    {
        const int row = rowOf(id);
        if (row < 0)
            return false;
        view->setCurrentIndex(index(row, 0));
        return true;
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_titles.size());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_titles.value(section);
        return {};
    }

protected:
    // The item a row stands for; none for a row of no item (a group heading).
    virtual std::optional<Id> itemOf(const Row &row) const = 0;

    std::vector<Row> m_rows;

private:
    QStringList m_titles;
};
