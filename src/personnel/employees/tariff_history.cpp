/*
 * Shows the tariff change rows of one contract from the history table, two lines per row.
 * historyCell answers the old values on the display line and the new ones on the grid's second
 * line. load fills the grid ordered by date, then id, and shows or hides delete by the session's
 * access level. deleteRecord removes the current row after a question and refills the grid through
 * load.
 */
#include "personnel/employees/tariff_history.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/record_fields.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "personnel/employees/card_fields.h"
#include "personnel/employees/card_rules.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "widgets/grid_delegate.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Formats a rate from two amount columns as "roubles/hoursч.", so amounts a and b give "a/bч.".
QString perHours(const QSqlRecord &row, const char *roubles, const char *hours)
{
    return fields::amount(row, roubles).toString() + QLatin1Char('/') +
           fields::amount(row, hours).toString() + QStringLiteral("ч.");
}

// Only the display role and the second-line role get a value. Column 0 shows the date on the first
// line only, and column 1 labels the lines "было" and "стало". Column 2 pairs tarif/tarif2 with
// ntarif/ntarif2, and every other column pairs tarif3/tarif4 with ntarif3/ntarif4.
QVariant historyCell(const QSqlRecord &row, int column, int role)
{
    const bool second = role == GridDelegate::SecondLineRole;
    if (role != Qt::DisplayRole && !second)
        return {};
    switch (column) {
    case 0:
        return second ? QString() : card_rules::dateText(fields::date(row, "dat"));
    case 1:
        return second ? QStringLiteral("стало") : QStringLiteral("было");
    case 2:
        return second ? perHours(row, "ntarif", "ntarif2") : perHours(row, "tarif", "tarif2");
    default:
        return second ? perHours(row, "ntarif3", "ntarif4") : perHours(row, "tarif3", "tarif4");
    }
}

} // namespace

TariffHistory::TariffHistory(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm37"));
    setWindowTitle(QStringLiteral("История тарифов"));
    // The header order must match the column cases in historyCell.
    m_grid = new ListGrid(new CellsModel({QStringLiteral("Дата"), QStringLiteral("."),
                                          QStringLiteral("Тариф руб"), QStringLiteral("Выслуга")},
                                         historyCell, this),
                          this, true);
    m_delete = card_fields::button(QStringLiteral("Удалить"), QStringLiteral("Удалить запись"), this);
    connect(m_delete, &QPushButton::clicked, this, &TariffHistory::deleteRecord);
    auto *ok = card_fields::button(QStringLiteral("Ok !"), QString(), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(520, 360);
}

void TariffHistory::load(Id contract)
{
    m_contract = contract;
    // id breaks ties between rows of the same date, so their order stays stable between loads.
    m_grid->setRows(m_ctx.db.query(QStringLiteral("select * from history where iddog=") + sqlId(contract) +
                                   QStringLiteral(" order by dat, id")),
                    0);
    // For access levels 4 and 5 the button is both hidden and disabled. deleteRecord checks
    // isEnabled, so a direct call does nothing for them either.
    const bool readOnly = m_ctx.session.AccessLevel == 4 || m_ctx.session.AccessLevel == 5;
    m_delete->setVisible(!readOnly);
    m_delete->setEnabled(!readOnly);
}

void TariffHistory::deleteRecord()
{
    // Returns on an empty grid before currentId is read.
    if (!m_delete->isEnabled() || m_grid->rowCount() == 0)
        return;
    // The id is taken before the question, so it is the row that was current when delete was
    // pressed.
    const Id id = m_grid->currentId();
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        m_ctx.db.exec(QStringLiteral("delete from history where id=") + sqlId(id));
        // The grid is refilled inside the same action, so the removed row disappears; nothing is
        // committed here.
        load(m_contract);
    });
}
