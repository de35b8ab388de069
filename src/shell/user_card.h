#pragma once

#include "common/id.h"
#include <QDialog>

class Db;
class Desktop;
class QComboBox;
class QLineEdit;
class QTableWidget;
struct Session;

// UserCard, unit eduser, form TForm44.
// "Параметры пользователя": login, password, name and level of one user,
// with the history of the user's sessions. "Ok !" writes the row without
// committing: the users screen commits what its card kept.
class UserCard final : public QDialog
{
    Q_OBJECT

public:
    UserCard(const Session &session, Db &db, Desktop &desktop, QWidget *parent = nullptr);

    void load(Id id);
    // "Ok !": checks, writes and closes; false (and the editor stays open)
    // when the input is refused or the server refused the write.
    bool confirm();

    QLineEdit *loginEdit() const { return m_login; }
    QLineEdit *passwordEdit() const { return m_password; }
    QLineEdit *famEdit() const { return m_fam; }
    QLineEdit *imEdit() const { return m_im; }
    QLineEdit *otEdit() const { return m_ot; }
    QComboBox *levelBox() const { return m_level; }
    QTableWidget *history() const { return m_history; }
    // The level "Ok !" writes: the chosen one, or the stored one when the
    // drop-down does not offer it.
    int chosenLevel() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupFields();
    void fillLevels();
    void loadHistory(Id id);
    bool checkFields();
    bool write();
    QString refusal();

    const Session &m_session;
    Db &m_db;
    Desktop &m_desktop;
    Id m_id = 0;
    int m_storedLevel = 1;
    QLineEdit *m_login = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_fam = nullptr;
    QLineEdit *m_im = nullptr;
    QLineEdit *m_ot = nullptr;
    QComboBox *m_level = nullptr;
    QTableWidget *m_history = nullptr;
};
