#pragma once

#include "common/id.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
struct AppContext;

// PassportDialog, unit pasport, form TForm6.
// "Паспортные данные" of an employee, written into kart on "Ok !"; the card
// commits or undoes it with the rest of its work.
class PassportDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit PassportDialog(AppContext &ctx, QWidget *parent = nullptr);

    void load(Id kart);
    void okClicked();

    QComboBox *kindBox() const { return m_kind; }
    QLineEdit *seriesEdit() const { return m_ser; }
    QLineEdit *numberEdit() const { return m_pass; }
    QLineEdit *issuerEdit() const { return m_vydan; }
    QDateEdit *issuedEdit() const { return m_datvyd; }

private:
    AppContext &m_ctx;
    Id m_id = 0;
    QComboBox *m_kind = nullptr;
    QLineEdit *m_ser = nullptr;
    QLineEdit *m_pass = nullptr;
    QLineEdit *m_vydan = nullptr;
    QDateEdit *m_datvyd = nullptr;
};
