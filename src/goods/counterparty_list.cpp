/*
 * A pick list of post rows with a name filter, used either to choose a counterparty or to maintain
 * the list. Adding inserts an empty row under a new id and opens the kagent card on it through the
 * screen registry. Editing opens the same card and then commits, because the card does not commit.
 * run returns a row only when one was taken in Select mode.
 */
#include "goods/counterparty_list.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/rows_model.h"
#include "common/sql_literals.h"
#include "goods/goods_rules.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QLineEdit>

namespace {

// Indices of the first two model columns, in the order given to RowsModel.
enum Column { Name, Inn };

} // namespace

CounterpartyList::CounterpartyList(AppContext &ctx, QWidget *parent) : PickListDialog(ctx, parent)
{
    setObjectName(QStringLiteral("TForm59"));
    setWindowTitle(QStringLiteral("Контрагенты"));
    m_runDialog = [](CounterpartyList &screen) { screen.exec(); };
    setupList(new RowsModel({QStringLiteral("Наименование"), QStringLiteral("ИНН"), QStringLiteral("Адрес")},
                            {QStringLiteral("name"), QStringLiteral("inn"), QStringLiteral("adres")}, this),
              QStringLiteral("Фильтр по Наименованию Контрагента"), true);
    m_grid->setColumnWidth(Name, 300);
    m_grid->setColumnWidth(Inn, 120);
    // Enter in the list takes the counterparty.
    setupButtons();
    resize(760, 560);
}

void CounterpartyList::run(Pick &pick)
{
    // Any mode other than Maintain is treated as Select.
    m_mode = pick.mode == Maintain ? Maintain : Select;
    // Holds the caller's current row, so that refresh positions the list on it.
    m_chosenId = pick.currentId;
    m_chosen = false;
    m_chosenName.clear();
    clearFilter();
    refresh(m_chosenId);
    m_filter->setFocus();
    m_runDialog(*this);
    m_mode = Select;
    pick.chosen = m_chosen;
    if (m_chosen) {
        pick.id = m_chosenId;
        pick.name = m_chosenName;
    }
}

void CounterpartyList::load()
{
    const Id keep = currentId();
    const QString filter = m_filter->text().trimmed();
    // id>0 leaves out rows with zero or negative ids.
    QString sql = QStringLiteral("select p.* from post p where p.id>0");
    if (!filter.isEmpty())
        sql += QStringLiteral(" and ") + sqlContains(QStringLiteral("p.name2"), filter);
    sql += QStringLiteral(" order by p.name");
    // keep puts the cursor back on the row that was current before the reload.
    m_grid->setRows(m_ctx.db.query(sql), keep);
}

void CounterpartyList::okClicked()
{
    if (m_mode == Select) {
        // With an empty list, Select mode leaves the dialog open; Maintain mode just closes.
        if (rowCount() == 0)
            return;
        m_chosenId = currentId();
        m_chosenName = currentName();
        m_chosen = true;
    }
    accept();
}

bool CounterpartyList::openCard(Id id)
{
    Pick card;
    card.screen = QStringLiteral("kagent");
    card.currentId = id;
    m_ctx.screens.open(card);
    return card.chosen;
}

void CounterpartyList::addRecord()
{
    const std::optional<Id> added = addPending(
        [this] {
            const Id id = m_ctx.db.newId(QStringLiteral("deti"));
            m_ctx.db.exec(QStringLiteral("insert into post (id) values (") + sqlId(id) + QLatin1Char(')'));
            return id;
        },
        [this](Id id) { return openCard(id); });
    // refresh moves to the new row when addPending returns one, and otherwise stays on the current
    // row.
    refresh(added ? *added : currentId());
}

void CounterpartyList::editRecord()
{
    if (rowCount() == 0)
        return;
    const Id id = currentId();
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        openCard(id);
        // The card leaves committing to its caller, so the edit is committed here.
        m_ctx.db.commit();
    });
    refresh(id);
}

void CounterpartyList::deleteRecord()
{
    deleteCurrent(QStringLiteral("post"), [this](Id id) { return goods::counterpartyInUse(m_ctx.db, id); });
}
