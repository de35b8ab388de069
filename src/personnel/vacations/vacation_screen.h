#pragma once

#include "common/id.h"
#include "common/money.h"
#include "personnel/employees/card_fields.h"

#include <QDate>
#include <QDialog>

#include <functional>

class ListGrid;
class PeriodDialog;
class QLabel;
class QLineEdit;
class QPushButton;
struct AppContext;
struct Pick;

// VacationScreen, unit otpusk, form TForm30.
// "Отпуска" of one employee, opened from the employee card: the periods
// excluded from the entitlement, the vacations taken and the days not yet
// used on the day shown. The screen's work is the card's: it runs under a
// savepoint of its own inside the card's, "Ok !" keeps the periods together
// with nday, nday2 and nday3, and leaving otherwise undoes all of it; the
// card's "Ok !" commits, its "Отмена" drops it.
class VacationScreen final : public QDialog
{
    Q_OBJECT

public:
    explicit VacationScreen(AppContext &ctx, QWidget *parent = nullptr);

    // The registry's "otpusk": currentId the employee, hired and dismissed as
    // the card shows them; answers chosen when "Ok !" kept the work.
    void run(Pick &pick);
    bool run(Id kart, const QDate &hired, const QDate &dismissed = QDate());

    void addPeriod(int typer);
    void editPeriod(int typer);
    void deletePeriod(int typer);
    void okClicked();
    void reject() override;

    enum List { ExcludedList, VacationList, ListCount };

    ListGrid *grid(int list) const { return m_grids[list]; }
    QLabel *totalLabel(int list) const { return m_totals[list]; }
    QLineEdit *hiredEdit() const { return m_hiredText; }
    QLineEdit *daysPerYearEdit() const { return m_daysPerYear; }
    QLabel *remainingLabel() const { return m_remaining; }
    // Add, edit, delete of each list.
    QList<QPushButton *> recordButtons() const { return m_recordButtons; }
    PeriodDialog *periodDialog() const { return m_period; }
    Money remaining() const { return m_remainingDays; }

    // The day the unused days are counted on (today unless a test says otherwise).
    void setTodaySource(std::function<QDate()> source) { m_today = std::move(source); }
    // The screen and its period dialog are shown through this runner.
    void setDialogRunner(card_fields::DialogRunner runner) { m_run = std::move(runner); }

private:
    QWidget *setupList(int list);
    void prepare();
    void loadList(int list, Id keep);
    void compute();
    bool readOnly() const;

    AppContext &m_ctx;
    Id m_kart = 0;
    QDate m_hired;
    QDate m_dismissed;
    bool m_changed = false;
    bool m_saved = false;
    Money m_remainingDays;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };
    card_fields::DialogRunner m_run = card_fields::modalRunner();

    QLineEdit *m_hiredText = nullptr;
    QLineEdit *m_daysPerYear = nullptr;
    QLabel *m_remaining = nullptr;
    ListGrid *m_grids[ListCount] = {};
    QLabel *m_totals[ListCount] = {};
    QList<QPushButton *> m_recordButtons;
    PeriodDialog *m_period = nullptr;
};
