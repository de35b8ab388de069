#pragma once

struct ListFilter;
class QAbstractItemModel;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;

// What the report screens share: "Сформировать", the default button (Enter
// forms the report wherever the focus is), "Фильтр" and "Excel", made in
// that order, and the maroon line that tells the filter.
struct ReportControls
{
    QPushButton *form = nullptr;
    QPushButton *filter = nullptr;
    QPushButton *excel = nullptr;
    QLabel *filterText = nullptr;
};
ReportControls makeReportControls(QWidget *parent);

// The filter's description on the line, hidden while nothing is filtered.
void showFilterText(QLabel *line, const ListFilter &filter);

// The report's grid "DBGrid1" over the model, painted as every grid is.
QTableView *makeReportGrid(QAbstractItemModel *model, QWidget *parent, bool twoLines = true);
