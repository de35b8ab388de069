#pragma once

#include <QAbstractTableModel>

#include <functional>
#include <utility>

// A grid model over one formed report: the report is replaced as a whole and
// its rows (reached by Rows, a member or a function of the report) are the
// grid's rows. Columns gives a fixed column count; a report with columns of
// its own data overrides columnCount().
template <typename Report, int Columns = 0, auto Rows = &Report::rows>
class ReportModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setReport(Report report)
    {
        beginResetModel();
        m_report = std::move(report);
        endResetModel();
    }
    const Report &report() const { return m_report; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(std::invoke(Rows, m_report).size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : Columns; }

protected:
    Report m_report;
};
