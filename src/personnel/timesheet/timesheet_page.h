#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "personnel/timesheet/period.h"
#include "personnel/timesheet/timesheet_rows.h"

#include <QSet>
#include <QWidget>

#include <functional>

class ListGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TimesheetCard;
class TimesheetCheckScreen;
class TimesheetModel;
class UnitFilterPanel;

// The "Табель" page: one month's timesheet rows with their filters, the
// period and its closing, adding, editing and deleting rows, the fill from
// contracts, the double-work control and the sheet. Every write refuses a
// closed month with "Период закрыт для редактирования".
class TimesheetPage final : public QWidget
{
    Q_OBJECT

public:
    explicit TimesheetPage(AppContext &ctx, QWidget *parent = nullptr);

    // The page became current: filters cleared, the list re-run.
    void showPage();
    // The period kept in config; the year list reaches next year.
    void readPeriod();
    void savePeriod();
    Period period() const { return m_period; }
    // Both tabs share the branch and division filter choices.
    timesheet::Filter filter() const;

    void apply(Id keepId = 0);
    void addRow();
    void editRow();
    void deleteRow();
    void fillFromContracts();
    void toggleClosing();
    // "Контроль по текущему запросу Табеля" / "Контроль по всему Табелю (без фильтров)".
    void controlCurrent();
    void controlAll();
    void exportSheet();
    void chooseBranch();
    void chooseDivision();
    // Levels 2 and above cannot close a period; 4 and 5 only look.
    void applyAccessLevel(int level);

    void setCardOpener(std::function<bool(Id)> opener) { m_openCard = std::move(opener); }

    ListGrid *grid() const { return m_grid; }
    QComboBox *monthBox() const { return m_month; }
    QComboBox *yearBox() const { return m_year; }
    QComboBox *outputBox() const { return m_output; }
    QComboBox *sortBox() const { return m_sort; }
    QComboBox *spanBox() const { return m_span; }
    QLineEdit *fioEdit() const { return m_fio; }
    QLineEdit *divisionNameEdit() const { return m_divisionName; }
    QPushButton *lockButton() const { return m_lock; }
    QPushButton *button(const QString &name) const;
    QLabel *closedLabel() const { return m_closedLabel; }
    TimesheetCheckScreen *checkScreen();
    TimesheetCard *card();

private:
    void setupWidgets();
    void connectActions();
    void setDayColumns();
    void periodChosen();
    void yearTyped();
    void reloadClosed();
    bool refuseClosed();
    void runControl(bool wholePeriod);
    QString filterText() const;

    AppContext &m_ctx;
    Period m_period;
    QSet<int> m_closed;
    int m_level = 1;
    bool m_filling = false;
    std::function<bool(Id)> m_openCard;
    TimesheetCard *m_card = nullptr;
    TimesheetCheckScreen *m_check = nullptr;

    TimesheetModel *m_model = nullptr;
    ListGrid *m_grid = nullptr;
    QComboBox *m_month = nullptr;
    QComboBox *m_year = nullptr;
    QComboBox *m_output = nullptr;
    QComboBox *m_sort = nullptr;
    QComboBox *m_span = nullptr;
    UnitFilterPanel *m_units = nullptr;
    QLineEdit *m_divisionName = nullptr;
    QLineEdit *m_fio = nullptr;
    QPushButton *m_lock = nullptr;
    QLabel *m_closedLabel = nullptr;
    QList<QPushButton *> m_writeButtons;
};
