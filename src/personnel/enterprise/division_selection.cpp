/*
 * Picks a division together with its branch and employer in a single grid. run passes the pick to
 * choose with the current division as the row to keep, and load, called back from there, refills
 * the grid from the filter text.
 */
#include "personnel/enterprise/division_selection.h"

#include "common/list_grid.h"
#include "personnel/enterprise/enterprise_tree.h"

#include <QLineEdit>

DivisionSelection::DivisionSelection(AppContext &ctx, QWidget *parent) : UnitChoiceDialog(ctx, parent)
{
    setObjectName(QStringLiteral("TForm9"));
    setWindowTitle(QStringLiteral("Выбор Работодатель/Торговая точка(филиал)/Подразделение"));
    m_runDialog = [](DivisionSelection &dialog) { dialog.exec(); };
    m_grid = makeGrid({QStringLiteral("Работодатель"), QStringLiteral("Торговая точка (филиал)"),
                       QStringLiteral("Подразделение")},
                      220);
    setupFrame({m_grid});
    resize(720, 520);
}

void DivisionSelection::run(Pick &pick)
{
    choose(pick, pick.currentId);
}

void DivisionSelection::load(Id keep)
{
    m_grid->setRows(enterprise::divisionChoices(m_ctx.db, m_filter->text()), keep);
}
