#pragma once

#include "warehouse/prices/price_history.h"

#include <QAbstractTableModel>
#include <QStringList>

// The rows of one item's price history for a grid: the date, and the price
// before and after with the VAT rate of each side on a second line.
class PriceHistoryModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Dat, Before, After, ColumnCount };

    PriceHistoryModel(const QStringList &titles, const QString &dateFormat, QObject *parent);

    void setRows(std::vector<prices::HistoryRow> rows);
    const std::vector<prices::HistoryRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QStringList m_titles;
    QString m_dateFormat;
    std::vector<prices::HistoryRow> m_rows;
};
