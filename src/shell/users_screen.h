#pragma once

#include "common/id.h"
#include <QDialog>

#include <functional>

class Db;
class Desktop;
class UserCard;
class QTableView;
class UserListModel;
struct Session;

// UsersScreen, unit puser, form TForm43.
// "Пользователи": the users of levels 1 and above with their last session.
// Each change is committed as soon as it is made: a user kept by the editor's
// "Ok !", a deletion once confirmed. Nobody deletes the user logged in or the
// last administrator.
class UsersScreen final : public QDialog
{
    Q_OBJECT

public:
    UsersScreen(Session &session, Db &db, Desktop &desktop, QWidget *parent = nullptr);

    void load();
    void addUser();
    void editUser();
    void deleteUser();
    int rowCount() const;
    Id currentId() const;
    void setCurrentRow(int row);
    UserCard *editor() const { return m_editor; }
    // The editor opens modally unless a test drives it without a window.
    void setEditorRunner(std::function<void(UserCard &)> runner) { m_runEditor = std::move(runner); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupGrid();
    void connectActions();
    // Opens the editor on the row; true when it was closed with "Ok !".
    bool runEditor(Id id);
    void reloadAt(Id id);
    void selectId(Id id);
    QString deleteRefusal(Id id);

    Session &m_session;
    Db &m_db;
    Desktop &m_desktop;
    UserListModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    UserCard *m_editor = nullptr;
    std::function<void(UserCard &)> m_runEditor;
};
