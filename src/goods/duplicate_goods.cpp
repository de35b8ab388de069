/*
 * Shows a modal warning listing goods rows that share a code or external code. The constructor
 * builds a caption, a three-column grid on a RowsModel reading name, kod and atolkod, and an Ok
 * button that accepts. run loads the given rows into the model and hands the dialog to the runner,
 * which calls exec unless setDialogRunner replaced it. rowCount reports how many rows the model
 * holds.
 */
#include "goods/duplicate_goods.h"

#include "common/rows_model.h"
#include "widgets/grid_delegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

DuplicateGoods::DuplicateGoods(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm75"));
    setWindowTitle(QStringLiteral("Товары дубликаты"));
    // Default runner shows the list modally; setDialogRunner swaps it so run can be driven without
    // a window.
    m_runDialog = [](DuplicateGoods &list) { list.exec(); };

    auto *label = new QLabel(QStringLiteral("Внимание ! Обнаружены товары с данным кодом либо внешним кодом "
                                            "(важно для обмена с внешними программами)"),
                             this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
    m_model = new RowsModel(
        {QStringLiteral("Наименование товара"), QStringLiteral("Код товара"), QStringLiteral("Внешний код")},
        {QStringLiteral("name"), QStringLiteral("kod"), QStringLiteral("atolkod")}, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    setupGrid(m_grid);
    m_grid->setColumnWidth(0, 320);
    m_grid->setColumnWidth(1, 140);

    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(640, 320);
}

void DuplicateGoods::run(const DbRows &rows)
{
    // Rows are loaded before the runner is called, so the grid already shows them when the dialog
    // opens; each call replaces the previous list.
    m_model->setRows(rows);
    m_runDialog(*this);
}

int DuplicateGoods::rowCount() const
{
    return m_model->rowCount();
}
