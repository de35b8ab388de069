#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "personnel/enterprise/enterprise_tree.h"

#include <QDialog>

#include <functional>

class CardScope;
class ListGrid;
class QLineEdit;
class UnitNameDialog;

// EmployerCard, unit org, form TForm3.
// "Работодатель": the employer's name with the grid of its branches and the
// grid of the current branch's divisions. Its work stays pending inside the
// scope its caller took: "Ok !" writes the name and closes, and the caller
// commits it as one step; "Отмена" (after asking, when anything was done)
// leaves the caller to undo it all. Each branch or division add or edit runs
// the name dialog under a scope of its own, so giving up a new row removes it.
class EmployerCard final : public QDialog
{
    Q_OBJECT

public:
    explicit EmployerCard(AppContext &ctx, QWidget *parent = nullptr);

    // Throws DbError; callers run it inside their action.
    void load(Id employer);

    void okClicked();
    void reject() override;
    void addBranch();
    void editBranch();
    void deleteBranch();
    void addDivision();
    void editDivision();
    void deleteDivision();

    Id employerId() const { return m_employer; }
    QLineEdit *nameEdit() const { return m_name; }
    ListGrid *branches() const { return m_branches; }
    ListGrid *divisions() const { return m_divisions; }
    UnitNameDialog *nameDialog() const { return m_nameDialog; }

    // Open modally unless a test drives them without a window.
    void setNameDialogRunner(std::function<void(UnitNameDialog &)> runner)
    {
        m_runNameDialog = std::move(runner);
    }

private:
    void setupWidgets();
    ListGrid *addGrid(const QString &title, const QString &name, QWidget *parent);
    void loadBranches(Id keep);
    void loadDivisions(Id keep);
    void branchMoved();
    // Name entry for a row; the row's own scope keeps or undoes it.
    void enterName(enterprise::Level level, Id id, CardScope &scope);
    void addRow(enterprise::Level level);
    void editRow(enterprise::Level level);
    void deleteRow(enterprise::Level level);
    ListGrid *gridOf(enterprise::Level level) const;

    AppContext &m_ctx;
    Id m_employer = 0;
    bool m_changed = false;
    QLineEdit *m_name = nullptr;
    ListGrid *m_branches = nullptr;
    ListGrid *m_divisions = nullptr;
    UnitNameDialog *m_nameDialog = nullptr;
    std::function<void(UnitNameDialog &)> m_runNameDialog;
};
