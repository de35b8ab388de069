/*
 * Lists the employers and drives EmployerCard. run loads the list, shows it and commits
 * afterwards. addRecord and editRecord open the card through runCard under a CardScope, which is
 * kept and committed when the card is accepted and cancelled otherwise, and the list is then
 * reloaded. deleteRecord checks references twice, before asking and again inside the deleting
 * action, and commits the delete on its own.
 */
#include "personnel/enterprise/employer_list.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/rows_model.h"
#include "personnel/enterprise/employer_card.h"
#include "personnel/enterprise/enterprise_tree.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

using enterprise::Level;

EmployerList::EmployerList(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm24"));
    setWindowTitle(QStringLiteral("Работодатели"));
    m_card = new EmployerCard(ctx, this);
    // Both default runners show their dialog modally, and the setters replace them.
    m_runCard = [](EmployerCard &card) { card.exec(); };
    m_runDialog = [](EmployerList &list) { list.exec(); };
    setupWidgets();
    resize(620, 560);
}

void EmployerList::setupWidgets()
{
    m_grid = new ListGrid(
        new RowsModel({QStringLiteral("Наименование Работодателя")}, {QStringLiteral("name")}, this), this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid, &QTableView::doubleClicked, this, &EmployerList::editRecord);

    auto *buttons = new QHBoxLayout;
    const auto button = [&](const QString &text, const QString &hint, void (EmployerList::*action)()) {
        auto *b = new QPushButton(text, this);
        b->setToolTip(hint);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    };
    button(QStringLiteral("Добавить"), QStringLiteral("Добавить запись"), &EmployerList::addRecord);
    button(QStringLiteral("Изменить"), QStringLiteral("Редактировать запись"), &EmployerList::editRecord);
    button(QStringLiteral("Удалить"), QStringLiteral("Удалить запись"), &EmployerList::deleteRecord);
    buttons->addStretch();
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid);
}

void EmployerList::run()
{
    // Reloading with the current id keeps the same row across repeated runs.
    runAction(m_ctx.db, m_ctx.desktop, [this] { load(m_grid->currentId()); });
    m_runDialog(*this);
    // Commits whatever is pending once the list closes, however it was closed.
    runAction(m_ctx.db, m_ctx.desktop, [this] { m_ctx.db.commit(); });
}

void EmployerList::load(Id keep)
{
    m_grid->setRows(enterprise::children(m_ctx.db, Level::Employer), keep);
}

void EmployerList::runCard(Id id, CardScope &scope)
{
    // before lets a cancelled card return the list to the row it stood on. After a save the list
    // stands on the saved employer instead, for example one just added and not yet current.
    const Id before = m_grid->currentId();
    m_card->load(id);
    m_runCard(*m_card);
    const bool saved = m_card->result() == QDialog::Accepted;
    if (saved) {
        scope.keep();
        // The commit follows keep at once, so the employer with its branches and divisions goes in
        // as one step.
        m_ctx.db.commit();
    } else {
        scope.cancel();
    }
    load(saved ? id : before);
}

void EmployerList::addRecord()
{
    if (!m_ctx.desktop.ask({QStringLiteral("Добавить новую организацию")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this] {
        // Taken before the insert, so that giving up the card removes the empty employer again.
        CardScope scope(m_ctx.db);
        // The card runs inside this action and scope, so a cancel removes the inserted employer
        // along with anything added under it.
        runCard(enterprise::add(m_ctx.db, Level::Employer), scope);
    });
}

void EmployerList::editRecord()
{
    if (m_grid->rowCount() == 0)
        return;
    const Id id = m_grid->currentId();
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        CardScope scope(m_ctx.db);
        runCard(id, scope);
    });
}

void EmployerList::deleteRecord()
{
    if (m_grid->rowCount() == 0)
        return;
    const Id id = m_grid->currentId();
    QStringList refused;
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [&] { refused = enterprise::deleteRefusal(m_ctx.db, Level::Employer, id); }))
        return;
    // The question is asked only when the first check found nothing; a refusal goes straight to
    // the error below.
    if (refused.isEmpty() && !m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    if (refused.isEmpty()) {
        runAction(m_ctx.db, m_ctx.desktop, [&] {
            // Looked at again in the step that deletes: another desk may have added a branch meanwhile.
            refused = enterprise::deleteRefusal(m_ctx.db, Level::Employer, id);
            // Returning here leaves refused filled, so the error below shows the second check's
            // reasons.
            if (!refused.isEmpty())
                return;
            enterprise::remove(m_ctx.db, Level::Employer, id);
            m_ctx.db.commit();
            load(0);
        });
    }
    if (!refused.isEmpty())
        m_ctx.desktop.error(refused);
}
