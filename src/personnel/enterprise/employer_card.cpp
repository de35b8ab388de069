/*
 * Edits one employer with its list of branches and the divisions of the current branch. load reads
 * the name and fills the branch grid, which in turn fills the division grid; moving along the
 * branch grid refills the divisions. Add, edit and delete for both levels share addRow, editRow
 * and deleteRow, choosing the grid and parent by level. Add and edit run the name dialog through
 * enterName under a CardScope that is kept or cancelled. m_changed records kept row edits and
 * deletes, so reject can ask before leaving.
 */
#include "personnel/enterprise/employer_card.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/rows_model.h"
#include "personnel/enterprise/unit_name_dialog.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using enterprise::Level;

EmployerCard::EmployerCard(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Работодатель"));
    m_nameDialog = new UnitNameDialog(ctx.db, ctx.desktop, this);
    // The default runner shows the name dialog modally, and setNameDialogRunner replaces it.
    m_runNameDialog = [](UnitNameDialog &dialog) { dialog.exec(); };
    setupWidgets();
    resize(760, 620);
}

ListGrid *EmployerCard::addGrid(const QString &title, const QString &name, QWidget *parent)
{
    auto *grid = new ListGrid(new RowsModel({title}, {QStringLiteral("name")}, this), parent);
    grid->setObjectName(name);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void EmployerCard::setupWidgets()
{
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("JvEdit1"));
    m_name->setMaxLength(100);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Наименование"), this));
    nameRow->addWidget(m_name);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    struct Section
    {
        Level level;
        const char *title;
        const char *grid;
    };
    // One loop builds both sections; the level decides which member gets the grid and which slots
    // the buttons and the double-click call.
    for (const Section &s : {Section{Level::Branch, "Филиал (Торговая точка) Работодателя", "DBGrid1"},
                             Section{Level::Division, "Подразделение Филиала (Торговой точки)", "DBGrid2"}}) {
        auto *box = new QGroupBox(this);
        auto *grid = addGrid(QString::fromUtf8(s.title), QString::fromLatin1(s.grid), box);
        (s.level == Level::Branch ? m_branches : m_divisions) = grid;
        auto *buttons = new QHBoxLayout;
        // The slot parameter is auto, so either member-function pointer of the conditional fits.
        // Turning off auto-default keeps Enter away from these buttons and leaves it to the
        // default Ok.
        const auto button = [&](const QString &text, const QString &hint, auto action) {
            auto *b = new QPushButton(text, box);
            b->setToolTip(hint);
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, action);
            buttons->addWidget(b);
        };
        const bool branch = s.level == Level::Branch;
        button(QStringLiteral("Добавить"), QStringLiteral("Добавить запись"),
               branch ? &EmployerCard::addBranch : &EmployerCard::addDivision);
        button(QStringLiteral("Изменить"), QStringLiteral("Редактировать запись"),
               branch ? &EmployerCard::editBranch : &EmployerCard::editDivision);
        button(QStringLiteral("Удалить"), QStringLiteral("Удалить запись"),
               branch ? &EmployerCard::deleteBranch : &EmployerCard::deleteDivision);
        buttons->addStretch();
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->addLayout(buttons);
        boxLayout->addWidget(grid);
        layout->addWidget(box, 1);
        connect(grid, &QTableView::doubleClicked, this,
                branch ? &EmployerCard::editBranch : &EmployerCard::editDivision);
    }
    // This is connected after the loop because m_branches is set only inside it. Any change of the
    // current branch row refills the division grid.
    connect(m_branches->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &EmployerCard::branchMoved);

    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &EmployerCard::okClicked);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &EmployerCard::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
}

void EmployerCard::load(Id employer)
{
    m_employer = employer;
    m_changed = false;
    setResult(Rejected);
    m_name->setText(enterprise::nameOf(m_ctx.db, Level::Employer, employer));
    loadBranches(0);
    m_name->setFocus();
}

void EmployerCard::loadBranches(Id keep)
{
    m_branches->setRows(enterprise::children(m_ctx.db, Level::Branch, m_employer), keep);
    // The divisions are refilled after the branches so they belong to whichever branch is current
    // now. The division that was current is passed as the row to keep.
    loadDivisions(m_divisions->currentId());
}

void EmployerCard::loadDivisions(Id keep)
{
    // currentId(-1) gives -1 when no branch is current, for example for an employer without
    // branches. The division grid is then emptied instead of queried.
    const Id branch = m_branches->currentId(-1);
    m_divisions->setRows(branch < 0 ? DbRows() : enterprise::children(m_ctx.db, Level::Division, branch),
                         keep);
}

// The division grid follows the current branch.
void EmployerCard::branchMoved()
{
    // The refill runs through runAction, so a failing query gets the same handling as the button
    // actions.
    runAction(m_ctx.db, m_ctx.desktop, [this] { loadDivisions(0); });
}

ListGrid *EmployerCard::gridOf(Level level) const
{
    return level == Level::Branch ? m_branches : m_divisions;
}

void EmployerCard::enterName(Level level, Id id, CardScope &scope)
{
    m_nameDialog->load(level, id);
    m_runNameDialog(*m_nameDialog);
    // An accepted dialog keeps the row's work and marks the card changed. Anything else cancels
    // the scope, and for a new row that also undoes its insert.
    if (m_nameDialog->result() == QDialog::Accepted) {
        scope.keep();
        m_changed = true;
    } else {
        scope.cancel();
    }
    // The grid of that level is refilled standing on the row's id. After a cancelled add, that id
    // is gone.
    if (level == Level::Branch)
        loadBranches(id);
    else
        loadDivisions(id);
}

void EmployerCard::addRow(Level level)
{
    // A branch's parent is the employer itself, and a division's parent is the current branch. -1
    // means no branch is selected, and the add stops with a warning before anything is inserted.
    const Id parent = level == Level::Branch ? m_employer : m_branches->currentId(-1);
    if (parent < 0) {
        m_ctx.desktop.warn({QStringLiteral("Не выбран Филиал (Торговая точка)")});
        return;
    }
    runAction(m_ctx.db, m_ctx.desktop, [this, level, parent] {
        // Taken before the insert, so that giving up the name removes the row again.
        CardScope scope(m_ctx.db);
        const Id id = enterprise::add(m_ctx.db, level, parent);
        enterName(level, id, scope);
    });
}

void EmployerCard::editRow(Level level)
{
    const Id id = gridOf(level)->currentId(-1);
    if (id < 0)
        return;
    // Editing takes a scope too, so giving up the dialog undoes whatever it wrote to the existing
    // row.
    runAction(m_ctx.db, m_ctx.desktop, [this, level, id] {
        CardScope scope(m_ctx.db);
        enterName(level, id, scope);
    });
}

void EmployerCard::deleteRow(Level level)
{
    const Id id = gridOf(level)->currentId(-1);
    if (id < 0)
        return;
    QStringList refused;
    // The first check runs before the question, so a refused delete shows its reasons without
    // asking. If the check itself fails, runAction has already reported it and the method stops.
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [&] { refused = enterprise::deleteRefusal(m_ctx.db, level, id); }))
        return;
    if (!refused.isEmpty()) {
        m_ctx.desktop.error(refused);
        return;
    }
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        // Looked at again in the step that deletes: another desk may have added a reference meanwhile.
        refused = enterprise::deleteRefusal(m_ctx.db, level, id);
        // m_changed is set only when the row was actually removed, while the grid is refilled
        // either way.
        if (refused.isEmpty()) {
            enterprise::remove(m_ctx.db, level, id);
            m_changed = true;
        }
        if (level == Level::Branch)
            loadBranches(0);
        else
            loadDivisions(0);
    });
    // refused is captured by reference, so a refusal found by the second check reaches this error
    // after the action ends.
    if (!refused.isEmpty())
        m_ctx.desktop.error(refused);
}

void EmployerCard::addBranch()
{
    addRow(Level::Branch);
}

void EmployerCard::editBranch()
{
    editRow(Level::Branch);
}

void EmployerCard::deleteBranch()
{
    deleteRow(Level::Branch);
}

void EmployerCard::addDivision()
{
    addRow(Level::Division);
}

void EmployerCard::editDivision()
{
    editRow(Level::Division);
}

void EmployerCard::deleteDivision()
{
    deleteRow(Level::Division);
}

void EmployerCard::okClicked()
{
    // The name is checked before touching the database, so an empty, too long or unfit name keeps
    // the card open with the focus on the field.
    if (const QString problem = enterprise::nameProblem(m_name->text()); !problem.isEmpty()) {
        m_ctx.desktop.warn({problem});
        m_name->setFocus();
        return;
    }
    // The card closes only if the rename succeeds. Nothing is committed here; the caller commits.
    if (runAction(m_ctx.db, m_ctx.desktop,
                  [this] { enterprise::rename(m_ctx.db, Level::Employer, m_employer, m_name->text()); }))
        accept();
}

// Giving up the card undoes its branches and divisions too, so it asks first
// when there is something to lose.
void EmployerCard::reject()
{
    // Only row work sets m_changed, so an edited name alone closes without the question.
    if (m_changed && !m_ctx.desktop.askDestructive(
                         {QStringLiteral("Выйти без сохранения. Все изменения в карточке будут утеряны.")}))
        return;
    QDialog::reject();
}
