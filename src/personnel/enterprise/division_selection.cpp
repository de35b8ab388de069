#include "personnel/enterprise/division_selection.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/rows_model.h"
#include "personnel/enterprise/enterprise_tree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DivisionSelection::DivisionSelection(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm9"));
    setWindowTitle(QStringLiteral("Выбор Работодатель/Торговая точка(филиал)/Подразделение"));
    m_runDialog = [](DivisionSelection &dialog) { dialog.exec(); };

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("JvEdit1"));
    m_filter->setMaxLength(100);
    m_filter->setPlaceholderText(QStringLiteral("Фильтр по наименованию"));
    connect(m_filter, &QLineEdit::returnPressed, this, &DivisionSelection::applyFilter);
    auto *filterButton = new QPushButton(QStringLiteral("Фильтр"), this);
    filterButton->setAutoDefault(false);
    connect(filterButton, &QPushButton::clicked, this, &DivisionSelection::applyFilter);

    m_grid = new ListGrid(
        new RowsModel({QStringLiteral("Работодатель"), QStringLiteral("Торговая точка (филиал)"),
                       QStringLiteral("Подразделение")},
                      {QStringLiteral("name1"), QStringLiteral("name2"), QStringLiteral("name3")}, this),
        this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    for (int column = 0; column < 3; ++column)
        m_grid->setColumnWidth(column, 220);
    connect(m_grid, &QTableView::doubleClicked, this, &DivisionSelection::okClicked);

    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &DivisionSelection::okClicked);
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
    layout->addWidget(m_grid);
    layout->addLayout(bottom);
    resize(720, 520);
}

void DivisionSelection::run(Pick &pick)
{
    m_chosen = false;
    m_filter->clear();
    runAction(m_ctx.db, m_ctx.desktop, [this, &pick] { load(pick.currentId); });
    m_filter->setFocus();
    m_runDialog(*this);
    pick.chosen = m_chosen;
    if (m_chosen) {
        pick.id = m_chosenId;
        pick.name = m_chosenName;
    }
}

void DivisionSelection::load(Id keep)
{
    m_grid->setRows(enterprise::divisionChoices(m_ctx.db, m_filter->text()), keep);
}

void DivisionSelection::applyFilter()
{
    runAction(m_ctx.db, m_ctx.desktop, [this] { load(m_grid->currentId()); });
}

void DivisionSelection::okClicked()
{
    if (m_grid->rowCount() == 0)
        return;
    m_chosenId = m_grid->currentId();
    m_chosenName = enterprise::joinedNames({m_grid->currentText(QStringLiteral("name1")),
                                            m_grid->currentText(QStringLiteral("name2")),
                                            m_grid->currentText(QStringLiteral("name3"))});
    m_chosen = true;
    accept();
}
