/*
 * Runs one choice dialog in two modes on top of UnitChoiceDialog. run sets the mode, shows only
 * the matching grid and passes the pick to choose, which calls back into load for rows and into
 * showModal for the window. grid() follows the mode, so load and currentGrid always work on the
 * visible grid.
 */
#include "personnel/enterprise/branch_division_selection.h"

#include "common/list_grid.h"
#include "personnel/enterprise/enterprise_tree.h"

#include <QLineEdit>

BranchDivisionSelection::BranchDivisionSelection(AppContext &ctx, QWidget *parent)
    : UnitChoiceDialog(ctx, parent)
{
    setObjectName(QStringLiteral("TForm21"));
    m_runDialog = [](BranchDivisionSelection &dialog) { dialog.exec(); };
    m_branchGrid = makeGrid({QStringLiteral("Организация"), QStringLiteral("Торговая точка/филиал")}, 250);
    m_divisionGrid =
        makeGrid({QStringLiteral("Торговая точка/филиал"), QStringLiteral("Подразделение")}, 250);
    setupFrame({m_branchGrid, m_divisionGrid});
    resize(560, 500);
}

void BranchDivisionSelection::run(Pick &pick)
{
    // Any mode other than Division is treated as Branch.
    m_mode = pick.mode == Division ? Division : Branch;
    m_branch = m_mode == Division ? pick.currentId : 0;
    setWindowTitle(m_mode == Branch ? QStringLiteral("Выбор Торговой точки/филиала")
                                    : QStringLiteral("Выбор Подразделения"));
    m_branchGrid->setVisible(m_mode == Branch);
    m_divisionGrid->setVisible(m_mode == Division);
    // In Branch mode currentId is the row to stand on. In Division mode it already serves as the
    // branch filter, so 0 is passed as the row to keep.
    choose(pick, m_mode == Branch ? pick.currentId : 0);
}

void BranchDivisionSelection::load(Id keep)
{
    grid()->setRows(m_mode == Branch ? enterprise::branchChoices(m_ctx.db, m_filter->text())
                                     : enterprise::divisionsOfBranch(m_ctx.db, m_branch, m_filter->text()),
                    keep);
}
