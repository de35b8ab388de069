/*
 * Edits one employee's vacation entitlement: the days-per-year figure, the excluded periods and
 * the vacations. Each list has add, edit and delete through one shared PeriodDialog. run opens a
 * CardScope, prepares the widgets inside runAction and keeps the scope only when "Ok !" has stored
 * the numbers; otherwise it cancels it. Every list change reloads that grid, keeping the chosen
 * row, and reruns compute, which recounts totals from otpusk and the unused days with Rascet.
 * Access levels 4 and 5 hide the record buttons and lock the days field.
 */
#include "personnel/vacations/vacation_screen.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/record_fields.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "personnel/vacations/period_dialog.h"
#include "personnel/vacations/vacation_rules.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shown by reject only when something changed during the run.
const QString kLeave =
    QStringLiteral("Выйти без сохранения ? Изменения в отпусках сотрудника будут утеряны.");

int typerOf(int list)
{
    // ExcludedList maps to typer 1, and every other list index maps to typer 2.
    return list == VacationScreen::ExcludedList ? vacations::Excluded : vacations::Vacation;
}

int listOf(int typer)
{
    return typer == vacations::Excluded ? VacationScreen::ExcludedList : VacationScreen::VacationList;
}

QString dateCell(const QSqlRecord &row, const char *column)
{
    const QDate d = vacations::realDate(fields::date(row, column));
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QVariant periodCell(const QSqlRecord &row, int column, int role)
{
    // Days (column 2) and sum (column 5) are right-aligned. Roles other than alignment and display
    // return nothing.
    if (role == Qt::TextAlignmentRole && (column == 2 || column == 5))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case 0:
        return dateCell(row, "d1");
    case 1:
        return dateCell(row, "d2");
    case 2:
        return vacations::periodDays(fields::date(row, "d1"), fields::date(row, "d2"));
    case 3:
        return fields::text(row, "note");
    case 4: {
        const QString number = fields::text(row, "nprikaz");
        const QDate date = fields::date(row, "dprikaz");
        // An order with neither a number nor a real date shows empty instead of " от ......".
        if (number.isEmpty() && !vacations::realDate(date).isValid())
            return QString();
        return vacations::orderText(number, date, QStringLiteral("......"));
    }
    default:
        return card_fields::groupedAmount(fields::amount(row, "summa"));
    }
}

// Days as the screen shows them: "28.15", whole days without decimals.
QString daysText(Money days)
{
    // Whole days drop the decimals: 14.00 shows as "14".
    return days.fraction() == 0 ? QString::number(days.whole()) : days.toString();
}

} // namespace

VacationScreen::VacationScreen(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm30"));
    setWindowTitle(QStringLiteral("Отпуска"));
    // One dialog serves every add and edit, and it is loaded by id before each use.
    m_period = new PeriodDialog(ctx, this);

    m_hiredText = card_fields::textEdit(QStringLiteral("JvDateEdit1"), 10, this);
    m_hiredText->setReadOnly(true);
    m_daysPerYear = card_fields::amountEdit(QStringLiteral("JvCalcEdit4"), this);
    m_remaining = new QLabel(this);
    m_remaining->setObjectName(QStringLiteral("remaining"));
    QFont bold = m_remaining->font();
    bold.setBold(true);
    m_remaining->setFont(bold);
    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Стаж в организации с"), this), 0, 0);
    top->addWidget(m_hiredText, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Отпуск дн/год"), this), 0, 2);
    top->addWidget(m_daysPerYear, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("Кол-во дней не использовано"), this), 0, 4);
    top->addWidget(m_remaining, 0, 5);
    top->setColumnStretch(6, 1);
    // textEdited fires only on typing, not when prepare sets the value, so loading never marks the
    // screen changed. The unused days update on every keystroke.
    connect(m_daysPerYear, &QLineEdit::textEdited, this, [this] {
        m_changed = true;
        compute();
    });

    auto *ok = card_fields::button(QStringLiteral("Ok !"), QString(), this);
    connect(ok, &QPushButton::clicked, this, &VacationScreen::okClicked);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The two lists share the height in a 2:3 ratio.
    layout->addWidget(setupList(ExcludedList), 2);
    layout->addWidget(setupList(VacationList), 3);
    layout->addLayout(buttons);
    resize(860, 620);
}

QWidget *VacationScreen::setupList(int list)
{
    const int typer = typerOf(list);
    auto *box = new QGroupBox(list == ExcludedList ? QStringLiteral("Исключаемые периоды")
                                                   : QStringLiteral("Используемые дни отпуска"),
                              this);
    auto *row = new QHBoxLayout;
    const auto add = [this, box, row](const QString &text, const QString &hint,
                                      const std::function<void()> &slot) {
        QPushButton *b = card_fields::button(text, hint, box);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        // The buttons are collected so prepare can hide them all by access level.
        m_recordButtons << b;
    };
    add(QStringLiteral("Добавить"), QStringLiteral("Добавить запись"), [this, typer] { addPeriod(typer); });
    add(QStringLiteral("Изменить"), QStringLiteral("Редактировать запись"),
        [this, typer] { editPeriod(typer); });
    add(QStringLiteral("Удалить"), QStringLiteral("Удалить запись"), [this, typer] { deletePeriod(typer); });
    row->addStretch();
    QStringList titles{QStringLiteral("С даты"), QStringLiteral("По дату"), QStringLiteral("Кол-во дней"),
                       QStringLiteral("Описание")};
    if (list == VacationList)
        titles << QStringLiteral("Приказ") << QStringLiteral("Сумма");
    // Both grids use periodCell. The excluded grid has only four titles, so its order and sum
    // columns never appear.
    m_grids[list] = new ListGrid(new CellsModel(titles, periodCell, this), box);
    m_grids[list]->setObjectName(list == ExcludedList ? QStringLiteral("excluded")
                                                      : QStringLiteral("vacations"));
    m_grids[list]->setColumnWidth(0, 90);
    m_grids[list]->setColumnWidth(1, 90);
    m_grids[list]->setColumnWidth(2, 90);
    m_grids[list]->setColumnWidth(3, list == ExcludedList ? 400 : 250);
    if (list == VacationList)
        m_grids[list]->setColumnWidth(4, 160);
    // A double-click edits the current row. editPeriod itself does not check the access level.
    connect(m_grids[list], &QTableView::doubleClicked, this, [this, typer] { editPeriod(typer); });
    m_totals[list] = new QLabel(box);
    m_totals[list]->setObjectName(list == ExcludedList ? QStringLiteral("excludedTotal")
                                                       : QStringLiteral("vacationTotal"));
    auto *layout = new QVBoxLayout(box);
    layout->addLayout(row);
    layout->addWidget(m_grids[list]);
    layout->addWidget(m_totals[list]);
    return box;
}

void VacationScreen::run(Pick &pick)
{
    // Reports through Pick whether the numbers were saved.
    pick.chosen = run(pick.currentId, pick.hired, pick.dismissed);
}

bool VacationScreen::run(Id kart, const QDate &hired, const QDate &dismissed)
{
    // All per-run state is reset, so one screen can serve several employees in turn.
    m_kart = kart;
    m_hired = hired;
    m_dismissed = dismissed;
    m_changed = false;
    m_saved = false;
    CardScope scope(m_ctx.db);
    // The dialog shows only if prepare succeeded. A failed prepare leaves m_saved false, so the
    // scope is cancelled.
    if (runAction(m_ctx.db, m_ctx.desktop, [this] { prepare(); }))
        m_run(*this);
    if (m_saved)
        scope.keep();
    else
        scope.cancel();
    return m_saved;
}

bool VacationScreen::readOnly() const
{
    // Levels 4 and 5 may view but not change the vacations.
    return m_ctx.session.AccessLevel == 4 || m_ctx.session.AccessLevel == 5;
}

void VacationScreen::prepare()
{
    // A hire date before 1910 shows as an empty field.
    m_hiredText->setText(vacations::realDate(m_hired).toString(QStringLiteral("dd.MM.yyyy")));
    card_fields::setAmount(m_daysPerYear, vacations::daysPerYear(m_ctx.db, m_kart));
    for (int list = 0; list < ListCount; ++list)
        loadList(list, 0);
    compute();
    const bool locked = readOnly();
    for (QPushButton *b : std::as_const(m_recordButtons)) {
        b->setVisible(!locked);
        b->setEnabled(!locked);
    }
    m_daysPerYear->setEnabled(!locked);
    // The result stays Rejected unless okClicked accepts.
    setResult(Rejected);
}

void VacationScreen::loadList(int list, Id keep)
{
    QString sql = QStringLiteral("select * from otpusk where typer=") + QString::number(typerOf(list)) +
                  QStringLiteral(" and idkart=") + sqlId(m_kart);
    sql +=
        list == VacationList ? QStringLiteral(" order by d1 DESC, id DESC") : QStringLiteral(" order by id");
    // keep is the id to reselect after the reload, or 0 for none.
    m_grids[list]->setRows(m_ctx.db.query(sql), keep);
}

void VacationScreen::compute()
{
    const vacations::Totals totals = vacations::totals(m_ctx.db, m_kart);
    m_totals[ExcludedList]->setText(QStringLiteral("Итого: ") + daysText(totals.excluded));
    m_totals[VacationList]->setText(QStringLiteral("Итого: ") + daysText(totals.used));
    // If the days field does not parse, the unused label is cleared, although Rascet still runs
    // with zero days per year.
    const std::optional<Money> perYear = Money::parse(m_daysPerYear->text());
    m_remainingDays = vacations::Rascet(perYear.value_or(Money()), m_hired, m_today(), totals.excluded,
                                        totals.used, m_dismissed);
    m_remaining->setText(perYear ? m_remainingDays.toString() : QString());
}

void VacationScreen::addPeriod(int typer)
{
    if (readOnly())
        return;
    const int list = listOf(typer);
    Id id = 0;
    // The new row is inserted and loaded first, then the dialog runs. If it is not accepted or
    // something fails, id falls back to the grid's current row, so the reload keeps the old
    // selection.
    if (card_fields::runRecord(
            m_ctx.db, m_ctx.desktop,
            [this, typer, &id] {
                id = vacations::addPeriod(m_ctx.db, m_kart, typer);
                m_period->load(id);
            },
            [this] { return m_run(*m_period) == QDialog::Accepted; }))
        m_changed = true;
    else
        id = m_grids[list]->currentId();
    runAction(m_ctx.db, m_ctx.desktop, [this, list, id] {
        loadList(list, id);
        compute();
    });
}

void VacationScreen::editPeriod(int typer)
{
    const int list = listOf(typer);
    // An empty list has no row to edit.
    if (m_grids[list]->rowCount() == 0)
        return;
    const Id id = m_grids[list]->currentId();
    if (card_fields::runRecord(
            m_ctx.db, m_ctx.desktop, [this, id] { m_period->load(id); },
            [this] { return m_run(*m_period) == QDialog::Accepted; }))
        m_changed = true;
    // The reload runs even after a cancel, so the grid and totals always match the table.
    runAction(m_ctx.db, m_ctx.desktop, [this, list, id] {
        loadList(list, id);
        compute();
    });
}

void VacationScreen::deletePeriod(int typer)
{
    const int list = listOf(typer);
    if (readOnly() || m_grids[list]->rowCount() == 0)
        return;
    const Id id = m_grids[list]->currentId();
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    if (runAction(m_ctx.db, m_ctx.desktop, [this, id, list] {
            vacations::deletePeriod(m_ctx.db, id);
            // The deleted row no longer exists, so nothing is reselected.
            loadList(list, 0);
            compute();
        }))
        m_changed = true;
}

void VacationScreen::okClicked()
{
    // A read-only Ok closes without writing, so m_saved stays false and run cancels the scope.
    if (readOnly()) {
        done(Accepted);
        return;
    }
    // An unreadable days field keeps the screen open.
    const std::optional<Money> perYear = card_fields::amount(m_ctx.desktop, m_daysPerYear);
    if (!perYear)
        return;
    if (runAction(m_ctx.db, m_ctx.desktop, [this, perYear] {
            // The totals are recounted from otpusk at this moment instead of being read from the
            // labels.
            vacations::saveNumbers(m_ctx.db, m_kart, *perYear, vacations::totals(m_ctx.db, m_kart));
        })) {
        m_saved = true;
        done(Accepted);
    }
}

void VacationScreen::reject()
{
    // Escape or closing the window asks for confirmation only when a row or the days field
    // changed.
    if (!m_changed || m_ctx.desktop.askDestructive({kLeave}))
        done(Rejected);
}
