#pragma once

#include "common/id.h"

#include <QWidget>

#include <functional>

class IssueEditor;
class ListGrid;
class QDialog;
class QPushButton;
class ValueSelection;
struct AppContext;

// The employee card's material values: the employee's issues (red until
// returned, then green with "[+]"), add, edit, delete and the clearance sheet
// "Лист". Every write stays pending for the card, which makes it permanent on
// "Ok !" and undoes it on "Отмена". An added issue stays even when its editor
// is given up; the editor's own changes stay only when it is confirmed.
class CardIssueBlock final : public QWidget
{
    Q_OBJECT

public:
    explicit CardIssueBlock(AppContext &ctx, QWidget *parent = nullptr);

    // Lists the employee's issues and applies the user's level; throws DbError.
    void load(Id kart);
    // The sheet's "Сотрудник: ..." line, from the card's fields as they are shown.
    void setPersonSource(std::function<QString()> source) { m_person = std::move(source); }
    // How the selection and the editor are shown: modally, unless a test drives them.
    void setDialogRunner(std::function<int(QDialog &)> runner) { m_run = std::move(runner); }

    void addIssue();
    void editIssue();
    void deleteIssue();
    void printSheet();

    ListGrid *grid() const { return m_grid; }
    ValueSelection *selection() const { return m_selection; }
    IssueEditor *editor() const { return m_editor; }
    // Add, edit and delete.
    QList<QPushButton *> recordButtons() const { return m_recordButtons; }
    QPushButton *sheetButton() const { return m_sheet; }

private:
    void reload(Id keep);
    // Runs the editor under a savepoint of its own, then rereads the list on the issue.
    void runEditor(Id id);
    bool canChange() const;

    AppContext &m_ctx;
    Id m_kart = 0;
    ListGrid *m_grid = nullptr;
    ValueSelection *m_selection = nullptr;
    IssueEditor *m_editor = nullptr;
    QList<QPushButton *> m_recordButtons;
    QPushButton *m_sheet = nullptr;
    std::function<QString()> m_person;
    std::function<int(QDialog &)> m_run;
};
