/*
 * Dialog for choosing an employee from a KartList. run loads the list inside runAction, positions
 * it on pick.currentId, focuses the search field and runs the dialog. okClicked, reached from the
 * button or a double click, records the current id and fio and accepts. run copies them into the
 * pick only when something was chosen.
 */
#include "personnel/person_picker.h"

#include "common/action.h"
#include "personnel/employee_selection.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

PersonPicker::PersonPicker(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm640"));
    setWindowTitle(QStringLiteral("Выбор Сотрудника"));
    m_runDialog = [](PersonPicker &screen) { screen.exec(); };
    m_list = new KartList(m_ctx, QStringLiteral("ФИО Сотрудника"), this);
    connectActions();
    resize(560, 600);
}

void PersonPicker::connectActions()
{
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &PersonPicker::okClicked);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    connect(m_list->grid(), &QTableView::doubleClicked, this, &PersonPicker::okClicked);
}

void PersonPicker::run(Pick &pick)
{
    // Reset on each run, so closing without "Ok !" answers not chosen even after an earlier pick.
    m_chosen = false;
    runAction(m_ctx.db, m_ctx.desktop, [this, &pick] {
        m_list->load();
        m_list->selectId(pick.currentId);
    });
    m_list->focusSearch();
    m_runDialog(*this);
    pick.chosen = m_chosen;
    // Without a choice, pick.id and pick.name keep whatever the caller put there.
    if (m_chosen) {
        pick.id = m_chosenId;
        pick.name = m_chosenFio;
    }
}

void PersonPicker::okClicked()
{
    // With an empty list, "Ok !" and double clicks do nothing and the dialog stays open.
    if (m_list->rowCount() == 0)
        return;
    m_chosenId = m_list->currentId();
    m_chosenFio = m_list->currentFio();
    m_chosen = true;
    accept();
}
