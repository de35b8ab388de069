#pragma once

#include "common/id.h"
#include "personnel/employees/card_fields.h"
#include "personnel/employees/employee_list.h"

#include <QWidget>

class EmployeeFilterDialog;
class ListGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
struct AppContext;

// EmployeeListPage: the main window's "Сотрудники" page.
// Employees with their filters, the length of service on the "Стаж на" date,
// dismissed employees in red, the export sheet; add and edit open the card
// ("kart") through the registry, delete is refused while the employee is in
// use and otherwise commits.
class EmployeeListPage final : public QWidget
{
    Q_OBJECT

public:
    // serviceDate is the main window's "Стаж на" field; the page places it among its filters.
    EmployeeListPage(AppContext &ctx, QDateEdit *serviceDate, QWidget *parent);

    // Showing the page: every combo and the additional filter back to "all", then the list.
    void showPage();
    // ZaprosKart, positioned on keep when listed. Throws DbError.
    void load(Id keep = 0);
    void applyClicked();
    void addRecord();
    void editRecord();
    void deleteRecord();
    void exportSheet();
    void openFilter();
    void applyAccessLevel(int level);

    employee_list::Filter filter() const;
    QDate serviceDate() const;
    ListGrid *grid() const { return m_grid; }
    QLineEdit *fioEdit() const { return m_fio; }
    // Контур, Выслуга, Уволенные, ИГ.
    QComboBox *combo(int i) const { return m_combos[i]; }
    QDateEdit *serviceDateEdit() const { return m_serviceDate; }
    EmployeeFilterDialog *filterDialog() const { return m_filter; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_delete; }
    void setDialogRunner(card_fields::DialogRunner runner) { m_run = std::move(runner); }

private:
    void setupControls();
    void openCard(Id id);

    AppContext &m_ctx;
    QDateEdit *m_serviceDate;
    QLineEdit *m_fio = nullptr;
    QComboBox *m_combos[4] = {};
    ListGrid *m_grid = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    EmployeeFilterDialog *m_filter = nullptr;
    card_fields::DialogRunner m_run = card_fields::modalRunner();
};
