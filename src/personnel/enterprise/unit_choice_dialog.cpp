/*
 * Builds the frame shared by the enterprise pickers. The constructor makes the filter line and its
 * button; a subclass then creates its lists with makeGrid and lays them out with setupFrame.
 * choose resets the answer and the filter, fills the lists through the subclass's load inside one
 * action, shows the dialog through showModal, and copies the answer into the Pick only when
 * okClicked accepted a row. Filtering reloads the lists while keeping the current row of
 * currentGrid.
 */
#include "personnel/enterprise/unit_choice_dialog.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/rows_model.h"
#include "common/screen_registry.h"
#include "personnel/enterprise/enterprise_tree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Column 0 reads field name1, column 1 reads name2, and so on, so grid columns match the nameN
// fields of the choice queries.
QString nameField(int column)
{
    return QStringLiteral("name%1").arg(column + 1);
}

} // namespace

UnitChoiceDialog::UnitChoiceDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("JvEdit1"));
    m_filter->setMaxLength(100);
    m_filter->setPlaceholderText(QStringLiteral("Фильтр по наименованию"));
    connect(m_filter, &QLineEdit::returnPressed, this, &UnitChoiceDialog::applyFilter);
    auto *filterButton = new QPushButton(QStringLiteral("Фильтр"), this);
    // Without autoDefault no button becomes the dialog's default, so Enter in the filter reaches
    // only returnPressed and applyFilter.
    filterButton->setAutoDefault(false);
    connect(filterButton, &QPushButton::clicked, this, &UnitChoiceDialog::applyFilter);
    m_filterButton = filterButton;
}

ListGrid *UnitChoiceDialog::makeGrid(const QStringList &titles, int columnWidth)
{
    QStringList names;
    for (int column = 0; column < titles.size(); ++column)
        names << nameField(column);
    auto *grid = new ListGrid(new RowsModel(titles, names, this), this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    for (int column = 0; column < titles.size(); ++column)
        grid->setColumnWidth(column, columnWidth);
    // A double click answers the same way "Ok !" does.
    connect(grid, &QTableView::doubleClicked, this, &UnitChoiceDialog::okClicked);
    return grid;
}

void UnitChoiceDialog::setupFrame(const QList<ListGrid *> &grids)
{
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &UnitChoiceDialog::okClicked);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Фильтр"), this));
    top->addWidget(m_filter, 1);
    top->addWidget(m_filterButton);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    for (ListGrid *grid : grids)
        layout->addWidget(grid);
    layout->addLayout(bottom);
}

void UnitChoiceDialog::choose(Pick &pick, Id keep)
{
    // The earlier answer is dropped first, so a dialog closed by Отмена or the window leaves
    // pick.chosen false.
    m_chosen = false;
    m_filter->clear();
    runAction(m_ctx.db, m_ctx.desktop, [this, keep] { load(keep); });
    m_filter->setFocus();
    showModal();
    // pick.id and pick.name are written only for an accepted row; otherwise they keep what the
    // caller put in.
    pick.chosen = m_chosen;
    if (m_chosen) {
        pick.id = m_chosenId;
        pick.name = m_chosenName;
    }
}

void UnitChoiceDialog::applyFilter()
{
    // The current row's id is passed as keep, so the cursor stays on that row when it still passes
    // the filter.
    runAction(m_ctx.db, m_ctx.desktop, [this] { load(currentGrid()->currentId()); });
}

void UnitChoiceDialog::okClicked()
{
    ListGrid *grid = currentGrid();
    // An empty list gives no answer, and the dialog stays open.
    if (grid->rowCount() == 0)
        return;
    m_chosenId = grid->currentId();
    QStringList names;
    // The model's column count decides how many name fields are read. A two-column grid gives
    // "employer/branch", with each part trimmed by joinedNames.
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        names << grid->currentText(nameField(column));
    m_chosenName = enterprise::joinedNames(names);
    m_chosen = true;
    accept();
}
