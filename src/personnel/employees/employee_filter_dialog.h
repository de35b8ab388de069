#pragma once

#include "personnel/employees/employee_list.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
struct AppContext;

// EmployeeFilterDialog, unit filter_kart, form TForm45.
// "Дополнительный фильтр Сотрудники": position, tariff range, branch and
// division (a division only within a chosen branch, picked through
// "VyborTt_Pod"). Writes nothing; the page reruns its list when it closes.
class EmployeeFilterDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit EmployeeFilterDialog(AppContext &ctx, QWidget *parent = nullptr);

    // Position '', tariff unticked 0 to 1000000, no branch, no division.
    void clear();
    // Copies the dialog's part of the filter into filter.
    void applyTo(employee_list::Filter &filter) const;

    // "Ok !": the tariff bounds must be numbers.
    void okClicked();
    void pickBranch();
    void pickDivision();
    void resetBranch();
    void resetDivision();

    QLineEdit *positionEdit() const { return m_doljnost; }
    QCheckBox *tariffBox() const { return m_tariff; }
    QLineEdit *fromEdit() const { return m_from; }
    QLineEdit *toEdit() const { return m_to; }
    QLineEdit *branchEdit() const { return m_branch; }
    QLineEdit *divisionEdit() const { return m_division; }
    Id branch() const { return m_branchId; }
    Id division() const { return m_divisionId; }

private:
    AppContext &m_ctx;
    Id m_branchId = 0;
    Id m_divisionId = 0;
    QLineEdit *m_doljnost = nullptr;
    QCheckBox *m_tariff = nullptr;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_branch = nullptr;
    QLineEdit *m_division = nullptr;
};
