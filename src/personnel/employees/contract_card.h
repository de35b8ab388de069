#pragma once

#include "common/id.h"
#include "personnel/employees/card_fields.h"
#include "personnel/employees/employee_records.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class TariffHistory;
struct AppContext;

// ContractCard, unit dog, form TForm8.
// "Договор": one contract. A division chosen with "vyborPod" is written at
// once; "Ok !" writes the rest and, when a tariff value changed since the
// card opened, a history row. The caller's scope undoes all of it on
// "Отмена"; the employee card commits.
class ContractCard final : public QDialog
{
    Q_OBJECT

public:
    explicit ContractCard(AppContext &ctx, QWidget *parent = nullptr);

    void load(Id id);
    void okClicked();
    void pickDivision();
    void pickPosition();
    void showHistory();

    QLineEdit *numberEdit() const { return m_num; }
    QDateEdit *startEdit() const { return m_dat; }
    QDateEdit *endEdit() const { return m_datend; }
    QLineEdit *divisionEdit() const { return m_division; }
    QLineEdit *positionEdit() const { return m_doljn; }
    QLineEdit *tariffEdit(int i) const { return m_tariff[i]; }
    QComboBox *kindBox() const { return m_ttype; }
    QCheckBox *timesheetBox() const { return m_tvyvod; }
    QCheckBox *closedBox() const { return m_tclose; }
    TariffHistory *history() const { return m_history; }
    void setDialogRunner(card_fields::DialogRunner runner) { m_run = std::move(runner); }

private:
    void showDivision();

    AppContext &m_ctx;
    Id m_id = 0;
    Id m_idpod = 0;
    employee_records::Tariffs m_loaded;
    QLineEdit *m_num = nullptr;
    QDateEdit *m_dat = nullptr;
    QDateEdit *m_datend = nullptr;
    QLineEdit *m_division = nullptr;
    QLineEdit *m_doljn = nullptr;
    QLineEdit *m_tariff[4] = {}; // tarif, tarif2, tarif3, norma4
    QComboBox *m_ttype = nullptr;
    QCheckBox *m_tvyvod = nullptr;
    QCheckBox *m_tclose = nullptr;
    TariffHistory *m_history = nullptr;
    card_fields::DialogRunner m_run = card_fields::modalRunner();
};
