#pragma once

#include "common/id.h"
#include <QDialog>

class Db;
class Desktop;
class QLineEdit;

// EmployeeShortCard, unit kart_ed2, form TForm60.
// "Сотрудник": the short card of the employee directory, surname, first name,
// patronymic and position. "Ok !" writes them with the search copy, commits
// and accepts; "Отмена" rejects after the user agrees to lose the changes,
// and the caller undoes the card's work.
class EmployeeShortCard final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kFieldLength = 20;

    EmployeeShortCard(Db &db, Desktop &desktop, QWidget *parent = nullptr);

    // Fills the card for the next opening, which starts at "Фамилия".
    void load(Id id);
    // "Ok !": the card stays open when the input is refused or the server fails.
    void okClicked();
    Id id() const { return m_id; }

    QLineEdit *famEdit() const { return m_fam; }
    QLineEdit *imEdit() const { return m_im; }
    QLineEdit *otEdit() const { return m_ot; }
    QLineEdit *doljnostEdit() const { return m_doljnost; }

public slots:
    // "Отмена", Escape and the window's close button all ask before leaving.
    void reject() override;

private:
    void setupFields();
    bool save();

    Db &m_db;
    Desktop &m_desktop;
    Id m_id = 0;
    QLineEdit *m_fam = nullptr;
    QLineEdit *m_im = nullptr;
    QLineEdit *m_ot = nullptr;
    QLineEdit *m_doljnost = nullptr;
};
