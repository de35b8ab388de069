#pragma once

#include "common/id.h"
#include "common/list_grid.h"
#include "common/screen_registry.h"

#include <QDialog>

#include <functional>

class CardScope;
class EmployeeShortCard;
class QLineEdit;

// The employee list both employee pickers show: "Поиск по ФИО" over the grid
// of fio2 and position, the placeholder employee 0 included, ordered by fio2.
// Every change of the search reruns the query, keeping the current employee
// when he is still listed; a text the database cannot hold lists nobody.
class KartList final : public QWidget
{
    Q_OBJECT

public:
    KartList(AppContext &ctx, const QString &fioTitle, QWidget *parent);

    // Throws DbError; callers run it inside their action.
    void load();
    // Only these employees are listed; empty lists every one.
    void setOnly(const std::vector<Id> &ids) { m_only = ids; }

    int rowCount() const;
    // -1 without a row: 0 is an employee here (the placeholder).
    Id currentId() const;
    QString currentFio() const;
    Id idAt(int row) const;
    bool selectId(Id id);
    // The search field takes the focus; the arrow keys there still move through the list.
    void focusSearch();
    QLineEdit *searchEdit() const { return m_search; }
    ListGrid *grid() const { return m_grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void searchChanged();

    AppContext &m_ctx;
    QLineEdit *m_search = nullptr;
    ListGrid *m_grid = nullptr;
    std::vector<Id> m_only;
};

// EmployeeSelection, unit VybKart, form TForm20.
// "Выбор сотрудника": the employee list. In selection mode "Ok !" and
// double-click answer the pick with the employee's id and fio2; in directory
// mode "Ok !" only closes and double-click edits. Both modes add and edit
// through the short card (which commits on "Ok !"; its "Отмена" undoes only
// the card's work, the row added for it included) and delete (committed
// here); the placeholder employee 0 is listed but never edited or deleted.
class EmployeeSelection final : public QDialog
{
    Q_OBJECT

public:
    enum Mode { Select = 1, Directory = 2 };

    explicit EmployeeSelection(AppContext &ctx, QWidget *parent = nullptr);

    // Takes mode and currentId from the pick, shows the list modally and
    // answers chosen, id and name (fio2).
    void run(Pick &pick);

    void okClicked();
    void addRecord();
    void editRecord();
    void deleteRecord();

    int mode() const { return m_mode; }
    KartList *list() const { return m_list; }
    EmployeeShortCard *card() const { return m_card; }

    // Both open modally unless a test drives them without a window.
    void setCardRunner(std::function<void(EmployeeShortCard &)> runner) { m_runCard = std::move(runner); }
    void setDialogRunner(std::function<void(EmployeeSelection &)> runner) { m_runDialog = std::move(runner); }

private:
    void connectActions();
    void gridDoubleClicked();
    // A listed employee other than the placeholder is current.
    bool realEmployeeCurrent() const;
    // Shows the card for the employee; its work stays only when it is saved.
    void runCard(Id id, CardScope &scope);
    // The warning that refuses deleting an employee still in use (movement lines, sales, timesheet,
    // contracts); empty when none.
    QString referenceMessage(Id id);

    AppContext &m_ctx;
    int m_mode = Select;
    bool m_chosen = false;
    Id m_chosenId = 0;
    QString m_chosenFio;
    KartList *m_list = nullptr;
    EmployeeShortCard *m_card = nullptr;
    std::function<void(EmployeeShortCard &)> m_runCard;
    std::function<void(EmployeeSelection &)> m_runDialog;
};
