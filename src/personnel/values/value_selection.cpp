/*
 * Lets the user pick one material value from the directory list. prepare() clears the previous
 * answer and refills the grid from material_values::directory. okClicked(), reached from the
 * button or a double-click, records the current row's id and accepts; Cancel rejects and leaves
 * chosen() false.
 */
#include "personnel/values/value_selection.h"

#include "common/list_grid.h"
#include "common/rows_model.h"
#include "common/screen_registry.h"
#include "personnel/values/material_values.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

ValueSelection::ValueSelection(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm27"));
    setWindowTitle(QStringLiteral("Выбор материальных ценностей"));
    m_grid =
        new ListGrid(new RowsModel({QStringLiteral("Наименование")}, {QStringLiteral("name")}, this), this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid, &QTableView::doubleClicked, this, &ValueSelection::okClicked);
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ValueSelection::okClicked);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(480, 480);
}

void ValueSelection::prepare()
{
    m_chosen = false;
    m_chosenId = 0;
    // Starting as Rejected means any close other than Ok reports rejection, which matches m_chosen
    // being false.
    setResult(Rejected);
    // The grid's current id is passed back so the row that was current before the refill stays
    // current while it is still listed.
    m_grid->setRows(material_values::directory(m_ctx.db), m_grid->currentId());
    m_grid->setFocus();
}

void ValueSelection::okClicked()
{
    // With no rows there is nothing to take, so the dialog stays open and the previous answer
    // stays cleared.
    if (m_grid->rowCount() == 0)
        return;
    m_chosen = true;
    m_chosenId = m_grid->currentId();
    accept();
}
