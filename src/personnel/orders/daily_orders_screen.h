#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "personnel/orders/daily_orders.h"

#include <QDialog>

#include <functional>
#include <optional>

class ListGrid;
class OrdersModel;
class ProgressWindow;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class UnitFilterPanel;

// DailyOrdersScreen, unit VvodDaySdeln, form TForm701.
// "Форма ввод ежедневных заказов": the piece-work orders of one day with the
// branch, division and name filters and their total; each order is committed
// as it is added or deleted. "Excel" gives the day's list, "Отчет" the
// month's summary per employee and division, and with "Перенести" ticked the
// month's totals go into the timesheet rows in one step, refused for a
// closed month.
class DailyOrdersScreen final : public QDialog
{
    Q_OBJECT

public:
    explicit DailyOrdersScreen(AppContext &ctx, QWidget *parent = nullptr);
    static void registerIn(AppContext &ctx, QWidget *parent);

    // Resets the day, the filters and the month, lists the day and shows the screen.
    void open();
    void apply(Id keepId = 0);
    void addOrder();
    void deleteOrder();
    void daySheet();
    void monthlySummary();
    void chooseBranch();
    void chooseDivision();
    void resetBranch();
    void resetDivision();

    // The count of a new order for the employee and place; nothing when given up.
    using CountAsker = std::function<std::optional<QString>(const QString &fio, const QString &place)>;
    void setCountAsker(CountAsker asker) { m_askCount = std::move(asker); }
    void setDialogRunner(std::function<void(DailyOrdersScreen &)> runner) { m_runDialog = std::move(runner); }

    ListGrid *grid() const { return m_grid; }
    QDateEdit *dayEdit() const { return m_day; }
    QLineEdit *fioEdit() const { return m_fio; }
    QLineEdit *branchEdit() const;
    QLineEdit *divisionEdit() const;
    QLineEdit *totalEdit() const { return m_total; }
    QComboBox *monthBox() const { return m_month; }
    QLineEdit *yearEdit() const { return m_year; }
    QCheckBox *carryBox() const { return m_carry; }
    QPushButton *button(const QString &name) const;
    // The path of the last sheet written, for looking at it afterwards.
    QString lastSheet() const { return m_lastSheet; }

private:
    void setupWidgets();
    void connectActions();
    daily_orders::Filter filter() const;
    QString filterLine() const;
    void carry(const daily_orders::Summary &summary);

    AppContext &m_ctx;
    DbRows m_rows;
    QString m_lastSheet;
    CountAsker m_askCount;
    std::function<void(DailyOrdersScreen &)> m_runDialog;

    OrdersModel *m_model = nullptr;
    ListGrid *m_grid = nullptr;
    QDateEdit *m_day = nullptr;
    UnitFilterPanel *m_units = nullptr;
    QLineEdit *m_fio = nullptr;
    QLineEdit *m_total = nullptr;
    QComboBox *m_month = nullptr;
    QLineEdit *m_year = nullptr;
    QCheckBox *m_carry = nullptr;
    ProgressWindow *m_wait = nullptr;
};
