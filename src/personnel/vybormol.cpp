/*
 * Lists every employee from kart, the placeholder 0 included, filtered by a search on fio2, so
 * that a materially responsible person can be chosen. run() loads the list, positions on the
 * pick's currentId, runs the dialog through m_runDialog and copies the choice into the Pick. Ok
 * and double-click both go to okClicked. Nothing here writes to the database, and load errors are
 * shown rather than thrown out of run().
 */
#include "personnel/vybormol.h"

#include "common/rows_model.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VyborMol::VyborMol(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm640"));
    setWindowTitle(QStringLiteral("Выбор Сотрудника"));
    // setDialogRunner replaces this, so the screen can be driven without a window.
    m_runDialog = [](VyborMol &screen) { screen.exec(); };
    setupGrid();
    connectActions();
    resize(560, 600);
}

void VyborMol::setupGrid()
{
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("JvEdit1"));
    m_search->setMaxLength(100);
    m_grid = new ListGrid(new RowsModel({QStringLiteral("ФИО Сотрудника"), QStringLiteral("Должность")},
                                        {QStringLiteral("fio2"), QStringLiteral("doljnost")}, this),
                          this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumnWidth(0, 320);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Поиск по ФИО"), this));
    searchRow->addWidget(m_search);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(m_grid);
}

void VyborMol::connectActions()
{
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &VyborMol::okClicked);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);

    connect(m_grid, &QTableView::doubleClicked, this, &VyborMol::okClicked);
    connect(m_search, &QLineEdit::textChanged, this, &VyborMol::searchChanged);
}

void VyborMol::run(Pick &pick)
{
    m_chosen = false;
    try {
        load();
        // Positioning on the caller's id is always attempted here; there is no mode that skips it.
        selectId(pick.currentId);
    } catch (const DbError &e) {
        m_ctx.desktop.error({e.message()});
    }
    m_grid->setFocus();
    m_runDialog(*this);
    pick.chosen = m_chosen;
    if (m_chosen) {
        pick.id = m_chosenId;
        pick.name = m_chosenFio;
    }
}

void VyborMol::load()
{
    // Keeping the current id across the refill means typing in the search leaves the chosen
    // employee current while it still matches.
    const double keep = currentId();
    const QString text = upperSearch(m_search->text());
    // id>=0 keeps the placeholder 0 in the list. The search text goes through upperSearch and is
    // wrapped in % on both sides, so it matches anywhere in fio2, and sqlText makes it the SQL
    // literal.
    QString sql = QStringLiteral("select k.* from kart k where id>=0");
    if (!text.isEmpty())
        sql += QStringLiteral("\nand k.fio2 like ") + sqlText(QLatin1Char('%') + text + QLatin1Char('%'));
    sql += QStringLiteral("\norder by k.fio2");
    m_grid->setRows(m_ctx.db.query(sql), keep);
}

void VyborMol::searchChanged()
{
    try {
        load();
    } catch (const DbError &e) {
        m_ctx.desktop.error({e.message()});
    }
}

int VyborMol::rowCount() const
{
    return m_grid->rowCount();
}

double VyborMol::idAt(int row) const
{
    return m_grid->rows()->row(row).value(QStringLiteral("id")).toDouble();
}

// -1 without a row: 0 is an employee here (the placeholder).
double VyborMol::currentId() const
{
    return m_grid->currentId(-1);
}

QString VyborMol::currentFio() const
{
    return m_grid->currentText(QStringLiteral("fio2"));
}

void VyborMol::setCurrentRow(int row)
{
    m_grid->setCurrentRow(row);
}

bool VyborMol::selectId(double id)
{
    return m_grid->selectId(id);
}

void VyborMol::okClicked()
{
    // An empty list, for instance after a search that matches nobody, leaves the dialog open with
    // no choice.
    if (rowCount() == 0)
        return;
    m_chosenId = currentId();
    m_chosenFio = currentFio();
    m_chosen = true;
    accept();
}
