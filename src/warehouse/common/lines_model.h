#pragma once

#include "common/id.h"
#include "widgets/grid_delegate.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

class QTableView;

// The lines of a document or card in a grid: titled columns over a list the
// screen owns, each cell in one or two text lines. The screen says what a
// cell shows; the row keeping below is the same for every such grid.
class LineListModel : public QAbstractTableModel
{
public:
    LineListModel(const QStringList &titles, QObject *parent);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The id of the line in that row.
    virtual Id lineId(int row) const = 0;

protected:
    // A column's title; a screen whose titles follow its document overrides it.
    virtual QString title(int section) const;

private:
    QStringList m_titles;
};

// The grid's current line, 0 when none.
Id currentLineId(const QTableView *grid);
// Makes the line of that id current; false when it is not in the grid.
bool selectLine(QTableView *grid, Id id);
// The line of that id, else the first one, as a grid shows after a reload.
void selectLineOrFirst(QTableView *grid, Id id);
// The line below the current one, 0 when it is the last: current after a delete.
Id lineIdAfterCurrent(const QTableView *grid);

template <class Line> class LinesModel : public LineListModel
{
public:
    using LineListModel::LineListModel;

    void setLines(const std::vector<Line> *lines)
    {
        beginResetModel();
        m_lines = lines;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_lines ? 0 : int(m_lines->size());
    }

    Id lineId(int row) const override { return m_lines->at(size_t(row)).id; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const Line &l = m_lines->at(size_t(index.row()));
        switch (role) {
        case Qt::DisplayRole:
            return first(l, index.column());
        case GridDelegate::SecondLineRole:
            return second(l, index.column());
        case Qt::ForegroundRole:
            return foreground(l, index.column());
        case Qt::TextAlignmentRole:
            return alignment(index.column());
        default:
            return {};
        }
    }

protected:
    virtual QString first(const Line &l, int column) const = 0;
    virtual QString second(const Line &l, int column) const = 0;
    virtual QVariant foreground(const Line &, int) const { return {}; }
    virtual QVariant alignment(int column) const = 0;

    static QVariant leftAligned() { return int(Qt::AlignLeft | Qt::AlignVCenter); }
    static QVariant rightAligned() { return int(Qt::AlignRight | Qt::AlignVCenter); }

private:
    const std::vector<Line> *m_lines = nullptr;
};
