#include "personnel/enterprise/branch_division_selection.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/rows_model.h"
#include "personnel/enterprise/enterprise_tree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

BranchDivisionSelection::BranchDivisionSelection(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm21"));
    m_runDialog = [](BranchDivisionSelection &dialog) { dialog.exec(); };

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("JvEdit1"));
    m_filter->setMaxLength(100);
    m_filter->setPlaceholderText(QStringLiteral("Фильтр по наименованию"));
    connect(m_filter, &QLineEdit::returnPressed, this, &BranchDivisionSelection::applyFilter);
    auto *filterButton = new QPushButton(QStringLiteral("Фильтр"), this);
    filterButton->setAutoDefault(false);
    connect(filterButton, &QPushButton::clicked, this, &BranchDivisionSelection::applyFilter);

    m_branchGrid = makeGrid(QStringLiteral("Организация"), QStringLiteral("Торговая точка/филиал"));
    m_divisionGrid = makeGrid(QStringLiteral("Торговая точка/филиал"), QStringLiteral("Подразделение"));

    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &BranchDivisionSelection::okClicked);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Фильтр"), this));
    top->addWidget(m_filter, 1);
    top->addWidget(filterButton);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_branchGrid);
    layout->addWidget(m_divisionGrid);
    layout->addLayout(bottom);
    resize(560, 500);
}

ListGrid *BranchDivisionSelection::makeGrid(const QString &first, const QString &second)
{
    auto *grid = new ListGrid(
        new RowsModel({first, second}, {QStringLiteral("name1"), QStringLiteral("name2")}, this), this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setColumnWidth(0, 250);
    grid->setColumnWidth(1, 250);
    connect(grid, &QTableView::doubleClicked, this, &BranchDivisionSelection::okClicked);
    return grid;
}

void BranchDivisionSelection::run(Pick &pick)
{
    m_mode = pick.mode == Division ? Division : Branch;
    m_branch = m_mode == Division ? pick.currentId : 0;
    setWindowTitle(m_mode == Branch ? QStringLiteral("Выбор Торговой точки/филиала")
                                    : QStringLiteral("Выбор Подразделения"));
    m_branchGrid->setVisible(m_mode == Branch);
    m_divisionGrid->setVisible(m_mode == Division);
    m_chosen = false;
    m_filter->clear();
    const Id keep = m_mode == Branch ? pick.currentId : 0;
    runAction(m_ctx.db, m_ctx.desktop, [this, keep] { load(keep); });
    m_filter->setFocus();
    m_runDialog(*this);
    pick.chosen = m_chosen;
    if (m_chosen) {
        pick.id = m_chosenId;
        pick.name = m_chosenName;
    }
}

void BranchDivisionSelection::load(Id keep)
{
    grid()->setRows(m_mode == Branch ? enterprise::branchChoices(m_ctx.db, m_filter->text())
                                     : enterprise::divisionsOfBranch(m_ctx.db, m_branch, m_filter->text()),
                    keep);
}

void BranchDivisionSelection::applyFilter()
{
    runAction(m_ctx.db, m_ctx.desktop, [this] { load(grid()->currentId()); });
}

void BranchDivisionSelection::okClicked()
{
    if (grid()->rowCount() == 0)
        return;
    m_chosenId = grid()->currentId();
    m_chosenName = enterprise::joinedNames(
        {grid()->currentText(QStringLiteral("name1")), grid()->currentText(QStringLiteral("name2"))});
    m_chosen = true;
    accept();
}
