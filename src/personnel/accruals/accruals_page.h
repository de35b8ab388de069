#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "personnel/accruals/accruals.h"
#include "personnel/accruals/payroll_statement.h"
#include "personnel/timesheet/period.h"

#include <QWidget>

#include <functional>

class AccrualCard;
class AccrualsModel;
class ListGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class UnitFilterPanel;

// The "Начисления" page: the money side of one month's timesheet rows with
// their filters and totals, the accrual card, both payroll statements and the
// transfer of the month's accruals to the payroll program. Adding, editing
// and the transfer refuse a closed month.
class AccrualsPage final : public QWidget
{
    Q_OBJECT

public:
    explicit AccrualsPage(AppContext &ctx, QWidget *parent = nullptr);

    // The timesheet tab's period, which showing the page copies.
    void setPeriodSource(std::function<Period()> source) { m_periodSource = std::move(source); }
    void setCardOpener(std::function<bool(Id, const QString &, const QString &)> opener)
    {
        m_openCard = std::move(opener);
    }

    void showPage();
    Period period() const { return m_period; }
    void apply(Id keepId = 0);
    void addRow();
    void editRow();
    void transfer();
    void statementByDivision();
    void statementByEmployee();
    void chooseBranch();
    void chooseDivision();
    void applyAccessLevel(int level);

    ListGrid *grid() const { return m_grid; }
    QComboBox *monthBox() const { return m_month; }
    QComboBox *yearBox() const { return m_year; }
    QComboBox *konturBox() const { return m_kontur; }
    QComboBox *vyslugaBox() const { return m_vysluga; }
    QLineEdit *fioEdit() const { return m_fio; }
    QLineEdit *divisionNameEdit() const { return m_divisionName; }
    QDateEdit *serviceDate() const { return m_serviceOn; }
    // The eight totals: "Тариф", "Выслуга", "Сдельно", "Прочее", "Больничн.", "Отпуск", "Итого начислено",
    // hours.
    QLineEdit *total(int index) const { return m_totals.at(index); }
    QPushButton *button(const QString &name) const;
    AccrualCard *card();

private:
    void setupWidgets();
    void connectActions();
    void periodChosen();
    bool refuseClosed();
    accruals::Filter filter() const;
    void showTotals(const accruals::Totals &t);
    void writeStatement(accruals::StatementKind kind);

    AppContext &m_ctx;
    Period m_period;
    std::function<Period()> m_periodSource;
    std::function<bool(Id, const QString &, const QString &)> m_openCard;
    AccrualCard *m_card = nullptr;

    AccrualsModel *m_model = nullptr;
    ListGrid *m_grid = nullptr;
    QComboBox *m_month = nullptr;
    QComboBox *m_year = nullptr;
    QComboBox *m_kontur = nullptr;
    QComboBox *m_vysluga = nullptr;
    QDateEdit *m_serviceOn = nullptr;
    QLineEdit *m_fio = nullptr;
    UnitFilterPanel *m_units = nullptr;
    QLineEdit *m_divisionName = nullptr;
    QList<QLineEdit *> m_totals;
};
