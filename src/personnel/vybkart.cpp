/*
 * Shows the employees of table kart, filtered by a search on fio2, either to choose one (Select)
 * or to maintain the list (Directory), and adds, edits and deletes employees in both modes. run()
 * sets the mode, loads the list, positions on the caller's id, runs the dialog through
 * m_runDialog, then copies the choice back into the Pick. Editing goes through the KartEd2 card
 * run by m_runCard; afterwards the list is reloaded and the edited employee selected again.
 * Database errors are caught per action and shown through the desktop, so the dialog stays open
 * and usable.
 */
#include "personnel/vybkart.h"

#include "common/rows_model.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "personnel/kart_ed2.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VybKart::VybKart(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm20"));
    setWindowTitle(QStringLiteral("Выбор сотрудника"));
    m_card = new KartEd2(m_ctx.db, m_ctx.desktop, this);
    // Both runners default to modal exec(). setCardRunner and setDialogRunner replace them so the
    // screens can be driven without a window.
    m_runCard = [](KartEd2 &card) { card.exec(); };
    m_runDialog = [](VybKart &screen) { screen.exec(); };
    setupGrid();
    connectActions();
    resize(560, 600);
}

void VybKart::setupGrid()
{
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("JvEdit1"));
    m_search->setMaxLength(100);
    m_grid = new ListGrid(new RowsModel({QStringLiteral("ФИО"), QStringLiteral("Должность")},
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

void VybKart::connectActions()
{
    auto *buttons = new QHBoxLayout;
    const auto add = [this, buttons](const QString &text, void (VybKart::*action)()) {
        auto *button = new QPushButton(text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        return button;
    };
    add(QStringLiteral("Добавить"), &VybKart::addRecord);
    add(QStringLiteral("Изменить"), &VybKart::editRecord);
    add(QStringLiteral("Удалить"), &VybKart::deleteRecord);
    buttons->addStretch();
    add(QStringLiteral("Ok !"), &VybKart::okClicked)->setDefault(true);
    // The layout fetched here is the QVBoxLayout that setupGrid installed on the dialog, so
    // setupGrid must run first; the button row goes below the grid.
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);

    connect(m_grid, &QTableView::doubleClicked, this, &VybKart::gridDoubleClicked);
    connect(m_search, &QLineEdit::textChanged, this, &VybKart::searchChanged);
}

void VybKart::run(Pick &pick)
{
    // Any mode value other than Directory is treated as Select.
    m_mode = pick.mode == Directory ? Directory : Select;
    m_chosen = false;
    try {
        // A failed load still opens the dialog, after the error has been shown.
        load();
        if (m_mode == Select)
            selectId(pick.currentId);
    } catch (const DbError &e) {
        m_ctx.desktop.error({e.message()});
    }
    m_grid->setFocus();
    m_runDialog(*this);
    // pick.id and pick.name are overwritten only when a choice was made; otherwise they keep the
    // caller's values.
    pick.chosen = m_chosen;
    if (m_chosen) {
        pick.id = m_chosenId;
        pick.name = m_chosenFio;
    }
}

void VybKart::load()
{
    // The current id, or -1 without a row, is handed to setRows so the same employee stays current
    // after the refill.
    const double keep = currentId();
    const QString text = upperSearch(m_search->text());
    // id>=0 lists the placeholder employee 0 along with the others. The search text goes through
    // upperSearch and is wrapped in % on both sides, so it matches anywhere in fio2; sqlText makes
    // it the SQL literal.
    QString sql = QStringLiteral("select * from kart where id>=0");
    if (!text.isEmpty())
        sql += QStringLiteral(" and fio2 like ") + sqlText(QLatin1Char('%') + text + QLatin1Char('%'));
    sql += QStringLiteral(" order by fio2");
    m_grid->setRows(m_ctx.db.query(sql), keep);
}

void VybKart::searchChanged()
{
    try {
        load();
    } catch (const DbError &e) {
        m_ctx.desktop.error({e.message()});
    }
}

int VybKart::rowCount() const
{
    return m_grid->rowCount();
}

double VybKart::idAt(int row) const
{
    return m_grid->rows()->row(row).value(QStringLiteral("id")).toDouble();
}

double VybKart::currentId() const
{
    // -1 stands for no current row, because 0 is the placeholder employee and is listed.
    return m_grid->currentId(-1);
}

QString VybKart::currentFio() const
{
    return m_grid->currentText(QStringLiteral("fio2"));
}

void VybKart::setCurrentRow(int row)
{
    m_grid->setCurrentRow(row);
}

bool VybKart::selectId(double id)
{
    return m_grid->selectId(id);
}

void VybKart::okClicked()
{
    if (m_mode == Select) {
        // In Select mode an empty list leaves the dialog open. In Directory mode Ok only closes
        // and records no choice.
        if (rowCount() == 0)
            return;
        m_chosenId = currentId();
        m_chosenFio = currentFio();
        m_chosen = true;
    }
    accept();
}

void VybKart::gridDoubleClicked()
{
    if (m_mode == Select)
        okClicked();
    else
        editRecord();
}

void VybKart::editCard(double id)
{
    m_card->load(id);
    m_runCard(*m_card);
    // The card has committed its changes. The reload shows them, and selectId makes the edited
    // employee current again if it is still listed.
    load();
    selectId(id);
}

void VybKart::addRecord()
{
    if (!m_ctx.desktop.ask({QStringLiteral("Добавить нового Сотрудника")}))
        return;
    try {
        // The row is inserted, with nday set to 28, before the card opens, so the card loads it by
        // id like any existing employee.
        const double id = m_ctx.db.newId(QStringLiteral("kart"));
        m_ctx.db.exec(QStringLiteral("insert into kart (id,nday) values (") + sqlId(id) +
                      QStringLiteral(",28)"));
        editCard(id);
    } catch (const DbError &e) {
        m_ctx.desktop.error({e.message()});
    }
}

void VybKart::editRecord()
{
    // currentId() <= 0 excludes both the no-row case (-1) and the placeholder employee 0.
    if (rowCount() == 0 || currentId() <= 0)
        return;
    try {
        editCard(currentId());
    } catch (const DbError &e) {
        m_ctx.desktop.error({e.message()});
    }
}

QString VybKart::referenceMessage(double id)
{
    const QString kartId = sqlId(id);
    // obrt2 (idmol or idmol2) is checked before oper.prodavec, so the first table found holding a
    // reference decides the message.
    if (!m_ctx.db
             .query(QStringLiteral("select * from obrt2 where idmol=") + kartId +
                    QStringLiteral(" or idmol2=") + kartId)
             .isEmpty())
        return QStringLiteral("У данного сотрудника имеются ссылки на МОЛ");
    if (!m_ctx.db.query(QStringLiteral("select * from oper where prodavec=") + kartId).isEmpty())
        return QStringLiteral("У данного сотрудника имеются ссылки продажу товара (Продавец)");
    return {};
}

void VybKart::deleteRecord()
{
    if (rowCount() == 0 || currentId() <= 0)
        return;
    const double id = currentId();
    try {
        // References are checked before the confirmation, so the user is never asked to confirm a
        // delete that would be refused.
        const QString refused = referenceMessage(id);
        if (!refused.isEmpty()) {
            m_ctx.desktop.warn({refused});
            return;
        }
        if (!m_ctx.desktop.ask({QStringLiteral("Удалить запись ?")}))
            return;
        m_ctx.db.exec(QStringLiteral("delete from kart where id=") + sqlId(id));
        // The delete is committed at once, then the list is reloaded without the removed row.
        m_ctx.db.commit();
        load();
    } catch (const DbError &e) {
        m_ctx.desktop.error({e.message()});
    }
}
