/*
 * Builds the widgets the report screens share. makeReportControls creates the three buttons and
 * the filter line under the given parent. showFilterText fills that line from a ListFilter, and
 * makeReportGrid puts a model into a "DBGrid1" table set up by setupGrid.
 */
#include "widgets/report_controls.h"

#include "common/list_filter.h"
#include "widgets/grid_delegate.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

ReportControls makeReportControls(QWidget *parent)
{
    ReportControls c;
    c.form = new QPushButton(QStringLiteral("Сформировать"), parent);
    c.filter = new QPushButton(QStringLiteral("Фильтр"), parent);
    c.excel = new QPushButton(QStringLiteral("Excel"), parent);
    c.form->setDefault(true);
    // "Фильтр" and "Excel" never become the default while focused, so Enter keeps going to
    // "Сформировать".
    c.filter->setAutoDefault(false);
    c.excel->setAutoDefault(false);
    c.filterText = new QLabel(parent);
    c.filterText->setStyleSheet(QStringLiteral("color: #800000;"));
    return c;
}

void showFilterText(QLabel *line, const ListFilter &filter)
{
    line->setText(filter.description().trimmed());
    // The trimmed text is set even when the line stays hidden, so it is ready once a filter is
    // set.
    line->setVisible(filter.isSet());
}

QTableView *makeReportGrid(QAbstractItemModel *model, QWidget *parent, bool twoLines)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setModel(model);
    setupGrid(grid, twoLines);
    return grid;
}
