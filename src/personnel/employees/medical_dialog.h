#pragma once

#include "common/id.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct AppContext;

// MedicalDialog, unit medkn, form TForm17.
// "Медицинская книжка" (typemed 0) or "Медицинский полис" (1). Books also
// carry the commission date, the act's month and amount and the reimbursement
// percent. Issue and end dates are required; levels 4 and 5 cannot save. The
// card commits.
class MedicalDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit MedicalDialog(AppContext &ctx, QWidget *parent = nullptr);

    void load(Id id);
    void okClicked();

    QLineEdit *seriesEdit() const { return m_ser; }
    QLineEdit *numberEdit() const { return m_num; }
    QDateEdit *issuedEdit() const { return m_dat; }
    QDateEdit *endEdit() const { return m_datend; }
    QLineEdit *sumEdit() const { return m_summa; }
    QComboBox *monthBox() const { return m_mes; }
    QPushButton *okButton() const { return m_ok; }
    // 0, 50 or 100.
    void setPercent(int percent);

private:
    int percent() const;

    AppContext &m_ctx;
    Id m_id = 0;
    int m_typemed = 0;
    QLineEdit *m_ser = nullptr;
    QLineEdit *m_num = nullptr;
    QDateEdit *m_dat = nullptr;
    QDateEdit *m_datend = nullptr;
    QCheckBox *m_tclose = nullptr;
    QWidget *m_bookOnly = nullptr;
    QDateEdit *m_dkomis = nullptr;
    QComboBox *m_mes = nullptr;
    QLineEdit *m_summa = nullptr;
    QRadioButton *m_percent[3] = {};
    QPushButton *m_ok = nullptr;
};
