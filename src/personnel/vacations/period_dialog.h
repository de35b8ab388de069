#pragma once

#include "personnel/vacations/vacation_rules.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
struct AppContext;

// PeriodDialog, unit otped, form TForm31.
// "Период": one row of otpusk, an excluded period or (typer 2) a vacation
// with its order and amount. "Ok !" writes the row once both dates count,
// the end is not before the start and no other vacation of the employee
// shares a day with it; the vacation screen's host commits.
class PeriodDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit PeriodDialog(AppContext &ctx, QWidget *parent = nullptr);

    // Throws DbError.
    void load(Id id);
    void okClicked();

    QDateEdit *fromEdit() const { return m_d1; }
    QDateEdit *toEdit() const { return m_d2; }
    QLabel *daysLabel() const { return m_days; }
    QLineEdit *noteEdit() const { return m_note; }
    QLineEdit *orderEdit() const { return m_nprikaz; }
    QDateEdit *orderDateEdit() const { return m_dprikaz; }
    QLineEdit *sumEdit() const { return m_summa; }
    QPushButton *okButton() const { return m_ok; }

private:
    void showDays();
    void applyAccessLevel();

    AppContext &m_ctx;
    vacations::Period m_period;
    QDateEdit *m_d1 = nullptr;
    QDateEdit *m_d2 = nullptr;
    QLabel *m_days = nullptr;
    QLineEdit *m_note = nullptr;
    QLineEdit *m_nprikaz = nullptr;
    QDateEdit *m_dprikaz = nullptr;
    QLineEdit *m_summa = nullptr;
    QList<QWidget *> m_orderWidgets;
    QPushButton *m_ok = nullptr;
};
