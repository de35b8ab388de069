/*
 * Presents a vector of prices::HistoryRow as three columns: the date, then the price before and
 * after the change. Each price column carries its VAT mark as a second line for GridDelegate.
 * setRows swaps the whole vector inside a model reset, so views drop any indexes they held.
 */
#include "warehouse/prices/price_history_model.h"

#include "warehouse/prices/price_texts.h"
#include "widgets/grid_delegate.h"

PriceHistoryModel::PriceHistoryModel(const QStringList &titles, const QString &dateFormat, QObject *parent)
    : QAbstractTableModel(parent), m_titles(titles), m_dateFormat(dateFormat)
{
}

void PriceHistoryModel::setRows(std::vector<prices::HistoryRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int PriceHistoryModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invalid root parent has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PriceHistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PriceHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    return {};
}

QVariant PriceHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const prices::HistoryRow &row = m_rows.at(size_t(index.row()));
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (col == Dat)
            return row.dat.toString(m_dateFormat);
        // Every column other than Dat is a price; Before shows the old values and After the new
        // ones.
        return prices::moneyText(col == Before ? row.oldcenar : row.newcenar);
    case GridDelegate::SecondLineRole:
        if (col == Dat)
            return {};
        // The date column has no second line.
        return prices::vatMark(col == Before ? row.oldstnds : row.newstnds);
    case Qt::TextAlignmentRole:
        return int((col == Dat ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignTop);
    default:
        return {};
    }
}
