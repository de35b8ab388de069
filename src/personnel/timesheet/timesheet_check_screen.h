#pragma once

#include "common/screen_registry.h"
#include "personnel/timesheet/period.h"
#include "personnel/timesheet/timesheet_control.h"

#include <QDialog>

#include <functional>

class QTableView;
class ControlModel;

// TimesheetCheckScreen, unit provTabelNew, form TForm52.
// "Проверка Табель": the employees with hours in two or more divisions on one
// day, each in bold red over the divisions' rows in italics; a day counted
// twice is marked red.
class TimesheetCheckScreen final : public QDialog
{
    Q_OBJECT

public:
    explicit TimesheetCheckScreen(AppContext &ctx, QWidget *parent = nullptr);

    void open(const std::vector<timesheet::ControlLine> &lines, const Period &p);
    void setDialogRunner(std::function<void(TimesheetCheckScreen &)> runner)
    {
        m_runDialog = std::move(runner);
    }
    QTableView *grid() const { return m_grid; }

private:
    ControlModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    std::function<void(TimesheetCheckScreen &)> m_runDialog;
};
