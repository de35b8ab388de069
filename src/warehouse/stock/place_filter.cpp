/*
 * A dialog that holds a warehouse id and a person id, where 0 means not set, and keeps them
 * between showings. addChooser builds one row for each: a read-only edit, a button that runs the
 * choose method, and a reset button. run() first refreshes both edits from the database through
 * prepare inside runAction, then shows the dialog through m_runDialog. The choose methods replace
 * an id and its text from a Pick, while clearWarehouse, clearMol and clear put them back to 0 and
 * empty text.
 */
#include "warehouse/stock/place_filter.h"

#include "common/action.h"
#include "warehouse/transfers/transfers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The employee selection in its choosing mode.
constexpr int kSelect = 1;

} // namespace

PlaceFilter::PlaceFilter(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm54"));
    setWindowTitle(QStringLiteral("Отбор ОС по МОЛ. Склад"));
    m_runDialog = [](PlaceFilter &screen) { screen.exec(); };
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // Row 0 holds the warehouse and row 1 the person. The member-function pointers passed here
    // become each row's button handlers.
    m_warehouseEdit = addChooser(grid, "JvComboEdit1", QStringLiteral("Склад"), &PlaceFilter::chooseWarehouse,
                                 &PlaceFilter::clearWarehouse, 0);
    m_molEdit = addChooser(grid, "JvComboEdit2", QStringLiteral("МОЛ"), &PlaceFilter::chooseMol,
                           &PlaceFilter::clearMol, 1);
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(460, 0);
}

// addChooser returns the edit so the caller can keep it. The pick and reset buttons call the given
// members on this dialog.
QLineEdit *PlaceFilter::addChooser(QGridLayout *grid, const char *objectName, const QString &caption,
                                   void (PlaceFilter::*choose)(), void (PlaceFilter::*reset)(), int row)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setReadOnly(true);
    auto *open = new QToolButton(this);
    open->setText(QStringLiteral("..."));
    open->setToolTip(QStringLiteral("Выбрать из справочника"));
    connect(open, &QToolButton::clicked, this, choose);
    auto *clear = new QPushButton(QStringLiteral("Сброс"), this);
    clear->setToolTip(QStringLiteral("Сброс фильтра"));
    // The reset button does not take the default role, so Enter keeps triggering Ok.
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, reset);
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(open, row, 2);
    grid->addWidget(clear, row, 3);
    return edit;
}

void PlaceFilter::run()
{
    // prepare runs inside runAction, and the dialog is shown afterwards whatever runAction
    // returns.
    runAction(m_ctx.db, m_ctx.desktop, [this] { prepare(); });
    m_runDialog(*this);
}

void PlaceFilter::prepare()
{
    // Names are looked up only for ids that are set. An id of 0 shows empty text without any
    // query.
    m_warehouseEdit->setText(m_warehouse != 0 ? transfers::warehouseName(m_ctx.db, m_warehouse) : QString());
    m_molEdit->setText(m_mol != 0 ? transfers::personName(m_ctx.db, m_mol) : QString());
}

void PlaceFilter::chooseWarehouse()
{
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("sklad");
    // The picker opens on the kept id, which is 0 when not set.
    pick.currentId = m_warehouse;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    // The id and name are replaced only when a choice was made. Cancelling leaves both as they
    // were.
    m_warehouse = pick.id;
    m_warehouseEdit->setText(pick.name);
}

void PlaceFilter::chooseMol()
{
    Pick pick;
    pick.screen = QStringLiteral("VybKart");
    // The employee picker opens in its choosing mode, kSelect.
    pick.mode = kSelect;
    pick.currentId = m_mol;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    m_mol = pick.id;
    m_molEdit->setText(pick.name);
}

void PlaceFilter::clearWarehouse()
{
    m_warehouse = 0;
    m_warehouseEdit->clear();
}

void PlaceFilter::clearMol()
{
    m_mol = 0;
    m_molEdit->clear();
}

void PlaceFilter::clear()
{
    clearWarehouse();
    clearMol();
}
