/*
 * Builds the accruals page: month and year pickers, the kontur, vysluga, FIO and unit filters, the
 * action buttons, eight read-only total fields and a grid drawn by AccrualsModel. Every filter or
 * period change ends in apply(), which runs listQuery for m_period and the current filter, refills
 * the grid and recomputes the totals from the same rows. Adding, editing and the transfer first
 * call refuseClosed(), which reads the period's closed state from the database. Cards open through
 * the replaceable m_openCard, by default the card() instance, and each statement re-queries in its
 * own order before writing an Excel sheet.
 */
#include "personnel/accruals/accruals_page.h"

#include "common/action.h"
#include "common/dates.h"
#include "common/list_grid.h"
#include "common/record_fields.h"
#include "common/report_sheet.h"
#include "common/rows_model.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "personnel/accruals/accrual_card.h"
#include "personnel/enterprise/unit_picks.h"
#include "personnel/payroll/payroll_exchange.h"
#include "personnel/timesheet/row_adding.h"
#include "personnel/timesheet/timesheet_rows.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "widgets/grid_delegate.h"
#include "widgets/unit_filter_panel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace accruals;

namespace {

// Grid columns 6 to 12 map in order onto these record fields, so this array, kFirstMoneyColumn and
// the model's header list must stay in step: column 6 reads summa, column 8 reads sdeln, column 12
// reads plus.
const char *const kMoneyColumns[] = {"summa", "summa2", "sdeln", "procee", "boln", "otpusk", "plus"};
constexpr int kFirstMoneyColumn = 6;

} // namespace

// The accrual rows as the grid draws them, money blank when zero.
class AccrualsModel final : public RowsModel
{
public:
    // Thirteen headers, one for each column that data() switches on; their order fixes which field
    // each column shows.
    explicit AccrualsModel(QObject *parent)
        : RowsModel({QStringLiteral("ФИО, должность"), QStringLiteral("Подразделение,"),
                     QStringLiteral("Стаж"), QStringLiteral("Тариф"), QStringLiteral("Отраб., дн."),
                     QStringLiteral("Отраб., час"), QStringLiteral("Тариф"), QStringLiteral("Выслуга"),
                     QStringLiteral("Сдельно"), QStringLiteral("Прочее"), QStringLiteral("Больничн."),
                     QStringLiteral("Отпуск"), QStringLiteral("Итого начислено")},
                    {}, parent)
    {
    }

    // Only changes the date that service length is counted to; nothing is signalled here, so the
    // caller repaints the view itself.
    void setServiceDate(const QDate &on) { m_on = on; }

    // Serves two text roles: DisplayRole for a cell's first line and GridDelegate::SecondLineRole
    // for its second (position, branch/division, hourly tariff, piece-work formula); every column
    // from 4 on is right-aligned.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const QSqlRecord &r = row(index.row());
        const int col = index.column();
        if (role == Qt::TextAlignmentRole && col >= 4)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == GridDelegate::SecondLineRole) {
            switch (col) {
            case 0:
                return fields::text(r, "doljn");
            case 1:
                return fields::text(r, "namett") + QLatin1Char('/') + fields::text(r, "namep");
            case 3:
                return QStringLiteral("/ ") + timesheet::hoursText(fields::amount(r, "tarif2")) +
                       QStringLiteral(" ч.");
            case 8:
                // The piece-work formula "sdelt*sdelk" appears under the amount only when the
                // rounded product sdeln is non-zero.
                if (fields::amount(r, "sdeln").isZero())
                    return {};
                return fields::amount(r, "sdelt").toString() + QLatin1Char('*') +
                       fields::amount(r, "sdelk").toString();
            default:
                return {};
            }
        }
        if (role != Qt::DisplayRole)
            return {};
        switch (col) {
        case 0:
            return timesheet::shortFio(fields::text(r, "fam"), fields::text(r, "im"), fields::text(r, "ot"));
        case 1:
            return fields::text(r, "nameorg");
        case 2:
            // Service length counts to the date chosen in "Стаж на", not to the period's month.
            return serviceText(fields::date(r, "datstaj"), m_on);
        case 3:
            // The tariff shows even when zero, unlike the money columns, which take the
            // blank-for-zero default.
            return amountText(fields::amount(r, "tarif"), false);
        case 4:
            return timesheet::hoursText(fields::amount(r, "dayotr")) + QStringLiteral("д.");
        case 5:
            return timesheet::hoursText(fields::amount(r, "itogo")) + QStringLiteral("ч.");
        default:
            // Columns 6 to 12: col - kFirstMoneyColumn indexes kMoneyColumns, e.g. column 8 gives
            // index 2, sdeln; a zero amount shows blank.
            return amountText(fields::amount(r, kMoneyColumns[col - kFirstMoneyColumn]));
        }
    }

private:
    // Starts at today; the page's dateChanged handler keeps it in step with "Стаж на".
    QDate m_on = QDate::currentDate();
};

AccrualsPage::AccrualsPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("AccrualsPage"));
    setupWidgets();
    connectActions();
    // Default opener; setCardOpener can replace it, and addRow and editRow call whichever is set.
    m_openCard = [this](Id id, const QString &fio, const QString &place) {
        return card()->open(id, fio, place);
    };
}

// Created on the first call, parented to the top-level window; later calls return the same card.
AccrualCard *AccrualsPage::card()
{
    if (!m_card)
        m_card = new AccrualCard(m_ctx, window());
    return m_card;
}

void AccrualsPage::setupWidgets()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto combo = [this](const QString &name, const QStringList &items) {
        auto *box = new QComboBox(this);
        box->setObjectName(name);
        box->addItems(items);
        return box;
    };
    // Object names double as lookup keys: button() and connectActions find buttons by them, so a
    // renamed button loses its wiring.
    const auto button = [this](const QString &name, const QString &text, const QString &hint = {}) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(hint);
        return b;
    };
    // Index 0 is January; showPage and periodChosen convert with month - 1 and currentIndex() + 1.
    m_month = combo(QStringLiteral("Месяц"), {});
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(MonthName(m));
    m_year = combo(QStringLiteral("Год"), period::yearItems());
    // Editable so a year outside yearItems can be typed; NoInsert keeps typed years out of the
    // list, and periodChosen validates them.
    m_year->setEditable(true);
    m_year->setInsertPolicy(QComboBox::NoInsert);
    // Item order is the Filter::kontur code: 0 all, 1 present, 2 absent; filter() passes the index
    // straight through.
    m_kontur = combo(QStringLiteral("Контур"), {QStringLiteral("Выводить всех"),
                                                QStringLiteral("Контур есть"), QStringLiteral("Контур нет")});
    // Item order is the Filter::vysluga code: 0 all, 1 used, 2 not used.
    m_vysluga = combo(QStringLiteral("Выслуга"),
                      {QStringLiteral("Выводить всех"), QStringLiteral("Выслуга используется"),
                       QStringLiteral("Выслуга не используется")});
    m_serviceOn = new QDateEdit(this);
    m_serviceOn->setObjectName(QStringLiteral("Стаж на"));
    m_serviceOn->setCalendarPopup(true);
    m_serviceOn->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Месяц"), this));
    top->addWidget(m_month);
    top->addWidget(new QLabel(QStringLiteral("Год"), this));
    top->addWidget(m_year);
    top->addWidget(new QLabel(QStringLiteral("Контур"), this));
    top->addWidget(m_kontur);
    top->addWidget(new QLabel(QStringLiteral("Выслуга"), this));
    top->addWidget(m_vysluga);
    top->addWidget(new QLabel(QStringLiteral("Стаж на"), this));
    top->addWidget(m_serviceOn);
    top->addStretch();
    layout->addLayout(top);

    auto *filters = new QHBoxLayout;
    m_fio = new QLineEdit(this);
    m_fio->setToolTip(QStringLiteral("Фильтр по ФИО"));
    m_fio->setPlaceholderText(m_fio->toolTip());
    m_units = new UnitFilterPanel(this, {.shortCaptions = true});
    m_divisionName = new QLineEdit(this);
    m_divisionName->setToolTip(QStringLiteral("Фильтр по наименованию Подразделения"));
    m_divisionName->setPlaceholderText(m_divisionName->toolTip());
    filters->addWidget(m_fio);
    m_units->addTo(filters);
    filters->addWidget(m_divisionName);
    filters->addWidget(button(QStringLiteral("Применить"), QStringLiteral("Применить")));
    layout->addLayout(filters);

    auto *actions = new QHBoxLayout;
    actions->addWidget(button(QStringLiteral("Добавить"), QStringLiteral("Добавить")));
    actions->addWidget(button(QStringLiteral("Изменить"), QStringLiteral("Изменить")));
    actions->addWidget(button(QStringLiteral("Перенос"), QStringLiteral("Перенос в ЗПиК"),
                              QStringLiteral("Синхронизация с программой TEVO Заработная плата и Кадры. "
                                             "Перенос начислений.")));
    actions->addWidget(button(QStringLiteral("Калькулятор"), QStringLiteral("Калькулятор")));
    actions->addWidget(button(QStringLiteral("Заказы"), QStringLiteral("Заказы")));
    actions->addWidget(button(QStringLiteral("Excel1"), QStringLiteral("Excel"),
                              QStringLiteral("Экспорт отчета в Excel\nв разрезе ТТ/Подразделение")));
    actions->addWidget(button(QStringLiteral("Excel2"), QStringLiteral("Excel"),
                              QStringLiteral("Экспорт отчета в Excel\nв разрезе ФИО/Подразделение")));
    actions->addStretch();
    layout->addLayout(actions);

    auto *totals = new QGridLayout;
    const QStringList titles{QStringLiteral("Тариф"),           QStringLiteral("Выслуга"),
                             QStringLiteral("Сдельно"),         QStringLiteral("Прочее"),
                             QStringLiteral("Больничн."),       QStringLiteral("Отпуск"),
                             QStringLiteral("Итого начислено"), QStringLiteral("Отраб., час")};
    // One label and field per title; showTotals fills indices 0 to 6 with money and 7 with hours,
    // so this order must match it.
    for (int i = 0; i < titles.size(); ++i) {
        auto *field = new QLineEdit(this);
        field->setReadOnly(true);
        field->setAlignment(Qt::AlignRight);
        field->setObjectName(QStringLiteral("Итог ") + titles.at(i));
        m_totals << field;
        totals->addWidget(new QLabel(titles.at(i), this), 0, i);
        totals->addWidget(field, 1, i);
    }
    layout->addLayout(totals);

    m_model = new AccrualsModel(this);
    m_grid = new ListGrid(m_model, this, true);
    m_grid->setColumnWidth(0, 170);
    m_grid->setColumnWidth(1, 190);
    layout->addWidget(m_grid, 1);
}

// findChild returns null for a name not given to any button in setupWidgets.
QPushButton *AccrualsPage::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

void AccrualsPage::connectActions()
{
    // Wires a button, found by object name, to a parameterless member slot.
    const auto on = [this](const QString &name, void (AccrualsPage::*slot)()) {
        connect(button(name), &QPushButton::clicked, this, slot);
    };
    on(QStringLiteral("Добавить"), &AccrualsPage::addRow);
    on(QStringLiteral("Изменить"), &AccrualsPage::editRow);
    on(QStringLiteral("Перенос"), &AccrualsPage::transfer);
    on(QStringLiteral("Excel1"), &AccrualsPage::statementByDivision);
    on(QStringLiteral("Excel2"), &AccrualsPage::statementByEmployee);
    m_units->setChoosers(unit_picks::branchChooser(m_ctx), unit_picks::divisionChooser(m_ctx));
    m_units->setTextFallback(m_divisionName);
    // Choosing a branch or division re-queries through the panel's changed signal, without keeping
    // the current row.
    connect(m_units, &UnitFilterPanel::changed, this, [this] { apply(); });
    connect(button(QStringLiteral("Калькулятор")), &QPushButton::clicked, this,
            [this] { openCalculator(m_ctx.desktop); });
    // The daily orders may have carried piece-work into the month: the list is read again.
    connect(button(QStringLiteral("Заказы")), &QPushButton::clicked, this, [this] {
        Pick pick;
        pick.screen = QStringLiteral("VvodDaySdeln");
        unit_picks::open(m_ctx, pick);
        apply(m_grid->currentId());
    });
    // "Применить" keeps the current row; Enter in either text field re-queries without keeping it.
    connect(button(QStringLiteral("Применить")), &QPushButton::clicked, this,
            [this] { apply(m_grid->currentId()); });
    connect(m_fio, &QLineEdit::returnPressed, this, [this] { apply(); });
    connect(m_divisionName, &QLineEdit::returnPressed, this, [this] { apply(); });
    // activated fires only on a user's choice, so the programmatic selections in showPage do not
    // reach periodChosen.
    connect(m_month, &QComboBox::activated, this, &AccrualsPage::periodChosen);
    connect(m_year, &QComboBox::activated, this, &AccrualsPage::periodChosen);
    // Typing a year and leaving the field counts as a choice and goes through the same validation.
    connect(m_year->lineEdit(), &QLineEdit::editingFinished, this, &AccrualsPage::periodChosen);
    connect(m_kontur, &QComboBox::activated, this, [this] { apply(); });
    connect(m_vysluga, &QComboBox::activated, this, [this] { apply(); });
    // The service date changes only how rows are drawn, so the grid repaints without a new query.
    connect(m_serviceOn, &QDateEdit::dateChanged, this, [this](const QDate &on) {
        m_model->setServiceDate(on);
        m_grid->viewport()->update();
    });
    connect(m_grid, &QTableView::doubleClicked, this, &AccrualsPage::editRow);
}

void AccrualsPage::showPage()
{
    // Without a period source the page keeps its own m_period.
    if (m_periodSource)
        m_period = m_periodSource();
    m_month->setCurrentIndex(m_period.month - 1);
    const QString year = QString::number(m_period.year);
    // A year missing from the list is added as an item so the combo holds it.
    if (m_year->findText(year) < 0)
        m_year->addItem(year);
    m_year->setCurrentText(year);
    // Each filter returns to "all" and the service date to today each time the page is shown.
    m_kontur->setCurrentIndex(0);
    m_vysluga->setCurrentIndex(0);
    m_fio->clear();
    m_divisionName->clear();
    m_units->clear();
    m_serviceOn->setDate(QDate::currentDate());
    applyAccessLevel(m_ctx.session.AccessLevel);
    apply();
}

void AccrualsPage::periodChosen()
{
    const std::optional<int> year = period::parseYear(m_year->currentText());
    // An unparsable year warns and puts back the current period's year, without querying.
    if (!year) {
        m_ctx.desktop.warn({QStringLiteral("Год указан неверно: ") + m_year->currentText().trimmed()});
        m_year->setCurrentText(QString::number(m_period.year));
        return;
    }
    const Period chosen{m_month->currentIndex() + 1, *year};
    // Choosing the month and year already shown skips the query.
    if (chosen == m_period)
        return;
    m_period = chosen;
    apply();
}

accruals::Filter AccrualsPage::filter() const
{
    // Combo indices go out unchanged as the Filter codes, so the item order in setupWidgets
    // defines them.
    Filter f;
    f.branch = m_units->branch();
    f.division = m_units->division();
    f.kontur = m_kontur->currentIndex();
    f.vysluga = m_vysluga->currentIndex();
    f.fio = m_fio->text();
    f.divisionName = m_divisionName->text();
    return f;
}

void AccrualsPage::showTotals(const Totals &t)
{
    // summa fills "Тариф", summa2 "Выслуга" and accrued "Итого начислено"; money is never blank
    // here, and hours show "0" when zero.
    const Money values[] = {t.summa, t.summa2, t.sdeln, t.procee, t.boln, t.otpusk, t.accrued};
    for (int i = 0; i < 7; ++i)
        m_totals.at(i)->setText(amountText(values[i], false));
    m_totals.at(7)->setText(t.itogo.isZero() ? QStringLiteral("0") : timesheet::hoursText(t.itogo));
}

// keepId is passed to the grid's setRows; callers give the current or just-edited row's id, or the
// default 0.
void AccrualsPage::apply(Id keepId)
{
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        const DbRows rows = m_ctx.db.query(listQuery(m_period, filter()));
        m_grid->setRows(rows, keepId);
        // An empty month shows zeros, never the previous month's totals.
        showTotals(totals(rows));
    });
}

// Returns true to refuse: when the period is closed, after a warning, and also when the
// closed-state query itself fails, so nothing is changed on an unknown state.
bool AccrualsPage::refuseClosed()
{
    bool closed = false;
    if (!runAction(m_ctx.db, m_ctx.desktop, [&] { closed = period::isClosed(m_ctx.db, m_period); }))
        return true;
    if (closed)
        m_ctx.desktop.warn({period::kClosedMessage});
    return closed;
}

void AccrualsPage::addRow()
{
    if (refuseClosed())
        return;
    // The shared helper adds the row through the card for the panel's branch and division, with
    // kDuplicateMessage for a repeated employee, division and period; the list is re-read only
    // when it hands back an id.
    const std::optional<Id> keep = timesheet::addRowThroughCard(
        m_ctx, {m_units->branch(), m_units->division()}, m_period, kDuplicateMessage,
        [this](Id row, const Pick &employee, const Pick &division) {
            return m_openCard(row, employee.name, division.name);
        });
    if (keep)
        apply(*keep);
}

void AccrualsPage::editRow()
{
    // No current row (-1) or a closed period does nothing.
    if (m_grid->currentRow() < 0 || refuseClosed())
        return;
    const QSqlRecord r = m_grid->currentRecord();
    const Id id = fields::id(r, "idtabel");
    // The card gets the row's full FIO and "branch/division"; the list is then re-read whatever
    // the card returned, keeping this row.
    m_openCard(id, fields::text(r, "fio2"),
               fields::text(r, "namett") + QLatin1Char('/') + fields::text(r, "namep"));
    apply(id);
}

void AccrualsPage::transfer()
{
    if (refuseClosed())
        return;
    // Without the registered exchange screen the transfer is refused with two message lines.
    if (!m_ctx.screens.has(QStringLiteral("sinchron"))) {
        m_ctx.desktop.warn({QStringLiteral("Обмен с программой TEVO Заработная плата и Кадры недоступен"),
                            QStringLiteral("Перенос начислений не выполнен")});
        return;
    }
    // The exchange's accrual transfer for this month, its period key in kind.
    Pick pick;
    pick.screen = QStringLiteral("sinchron");
    pick.mode = payroll::Accruals;
    pick.kind = m_period.key();
    m_ctx.screens.open(pick);
    // The list is re-read afterwards, keeping the current row.
    apply(m_grid->currentId());
}

void AccrualsPage::writeStatement(StatementKind kind)
{
    DbRows rows;
    // Re-queries rather than using the grid's rows: the employee statement needs the FIO order
    // while the grid uses division order.
    if (!runAction(m_ctx.db, m_ctx.desktop, [&] {
            rows = m_ctx.db.query(listQuery(m_period, filter(), kind == StatementKind::ByEmployee));
        }))
        return;
    // An empty result only informs; no sheet is opened.
    if (rows.isEmpty()) {
        m_ctx.desktop.info({QStringLiteral("Данные отсутствуют")});
        return;
    }
    // The A3 text takes the panel's branch and division texts as they stand, kontur and vysluga
    // only when not "all", and the FIO filter.
    const QString text = statementFilterText(
        m_units->branchField()->text().trimmed(), m_units->divisionField()->text().trimmed(),
        m_kontur->currentIndex() > 0 ? m_kontur->currentText() : QString(),
        m_vysluga->currentIndex() > 0 ? m_vysluga->currentText() : QString(), m_fio->text());
    ReportSheet sheet(m_ctx.desktop, m_ctx.session.WorkDir);
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        // When the template cannot be opened, nothing is written or shown.
        if (!sheet.open(QStringLiteral("ведомость.xlsx"), QStringLiteral("ведомость")))
            return;
        accruals::writeStatement(sheet.sheet(), rows, m_period, text, m_serviceOn->date(), kind);
        sheet.show();
    });
}

void AccrualsPage::statementByDivision()
{
    writeStatement(StatementKind::ByDivision);
}

void AccrualsPage::statementByEmployee()
{
    writeStatement(StatementKind::ByEmployee);
}

void AccrualsPage::chooseBranch()
{
    m_units->chooseBranch();
}

void AccrualsPage::chooseDivision()
{
    m_units->chooseDivision();
}

void AccrualsPage::applyAccessLevel(int level)
{
    // Levels 4 and 5 hide and disable adding and the transfer; every other level shows both, and
    // editing is not affected here.
    const bool readOnly = level == 4 || level == 5;
    for (const QString &name : {QStringLiteral("Добавить"), QStringLiteral("Перенос")}) {
        button(name)->setVisible(!readOnly);
        button(name)->setEnabled(!readOnly);
    }
}
