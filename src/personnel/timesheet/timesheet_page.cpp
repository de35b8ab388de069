/*
 * Shows the timesheet rows of the chosen month and year with branch, division, name, output and
 * sort filters. The month and year are saved in the database when changed. A closed period blocks
 * adding, editing, deleting and filling from contracts, and the closed set is reloaded on each
 * list load. TimesheetModel draws the five text columns and 31 day columns, and setDayColumns
 * hides the days past the month's length. The card and the check screen are created on first use
 * and reused; the access level decides who may close a period and who sees the write buttons.
 */
#include "personnel/timesheet/timesheet_page.h"

#include "common/action.h"
#include "common/dates.h"
#include "common/list_grid.h"
#include "common/record_fields.h"
#include "common/report_sheet.h"
#include "common/rows_model.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "personnel/enterprise/unit_picks.h"
#include "personnel/timesheet/row_adding.h"
#include "personnel/timesheet/timesheet_card.h"
#include "personnel/timesheet/timesheet_check_screen.h"
#include "personnel/timesheet/timesheet_control.h"
#include "personnel/timesheet/timesheet_sheet.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "widgets/grid_delegate.h"
#include "widgets/unit_filter_panel.h"

#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace timesheet;

namespace {

// Columns 0–4 are text; day d sits in column 4 + d, so day 1 is column 5.
constexpr int kFirstDayColumn = 5;
const QColor kDayBackground(0xFF, 0xFD, 0xE7);
const QColor kWeekendBackground(0xF0, 0xE0, 0xB0);

// Totals show 0 where day boxes stay blank.
QString shownHours(Hours h)
{
    // For example, zero hours shows "0ч." in the totals, where hoursText would give a blank.
    return h.isZero() ? QStringLiteral("0") : hoursText(h);
}

bool isWeekend(const Period &p, int d)
{
    // Qt numbers weekdays from Monday = 1, so 6 and 7 are Saturday and Sunday.
    const int wd = QDate(p.year, p.month, d).dayOfWeek();
    return wd == 6 || wd == 7;
}

} // namespace

// The timesheet rows as the grid draws them: name and position, place,
// days and hours, then the month's days (codes over hours).
class TimesheetModel final : public RowsModel
{
public:
    // The column set is fixed at 5 + 31; days past the month are hidden, not removed.
    explicit TimesheetModel(QObject *parent) : RowsModel(titles(), {}, parent) {}

    void setPeriod(const Period &p) { m_period = p; }
    const Period &period() const { return m_period; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= kFirstDayColumn) {
            const int d = section - kFirstDayColumn + 1;
            // Days past the period's end show only their number, since that date does not exist
            // (for example, 30 in February).
            if (d > m_period.days())
                return QString::number(d);
            return QStringLiteral("%1 [%2]").arg(d).arg(NameDay(QDate(m_period.year, m_period.month, d)));
        }
        return RowsModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const QSqlRecord &r = row(index.row());
        const int col = index.column();
        if (col >= kFirstDayColumn) {
            const int d = col - kFirstDayColumn + 1;
            // All day cells get the day or weekend background and a bold font; the text comes as
            // two lines from dayText.
            if (role == Qt::BackgroundRole)
                return isWeekend(m_period, d) ? kWeekendBackground : kDayBackground;
            if (role == Qt::FontRole) {
                QFont f(QStringLiteral("Calibri"), 9);
                f.setBold(true);
                return f;
            }
            if (role == Qt::DisplayRole)
                return dayText(r, d).first;
            if (role == GridDelegate::SecondLineRole)
                return dayText(r, d).second;
            return {};
        }
        if (role == Qt::DisplayRole)
            return first(r, col);
        if (role == GridDelegate::SecondLineRole)
            return second(r, col);
        return {};
    }

private:
    static QStringList titles()
    {
        QStringList t{QStringLiteral("ФИО, должность"), QStringLiteral("Подразделение,"),
                      QStringLiteral("Отраб., дн."), QStringLiteral("Отраб., ч."),
                      QStringLiteral("в т.ч. за 1-15")};
        for (int d = 1; d <= kMaxDays; ++d)
            t << QString::number(d);
        return t;
    }

    static QString first(const QSqlRecord &r, int col)
    {
        switch (col) {
        case 0:
            return shortFio(fields::text(r, "fam"), fields::text(r, "im"), fields::text(r, "ot"));
        case 1:
            return fields::text(r, "nameorg");
        case 2:
            // Column 2 shows the whole days worked, and the fallback (column 4) shows the
            // first-half days, whose hours go on its second line.
            return QString::number(fields::amount(r, "dayotr").whole()) + QStringLiteral("д.");
        case 3:
            return shownHours(fields::amount(r, "itogo")) + QStringLiteral("ч.");
        default:
            return QString::number(fields::amount(r, "dayotr1").whole()) + QStringLiteral("д.");
        }
    }

    static QString second(const QSqlRecord &r, int col)
    {
        switch (col) {
        case 0:
            // tvyvod equal to 1 marks the row "[+]"; any other value gives "[-]", matching the
            // output filter's choices.
            return fields::text(r, "doljn") + (r.value(QStringLiteral("tvyvod")).toInt() == 1
                                                   ? QStringLiteral(" [+]")
                                                   : QStringLiteral(" [-]"));
        case 1:
            return fields::text(r, "namett") + QLatin1Char('/') + fields::text(r, "namep");
        case 4:
            return shownHours(fields::amount(r, "casotr1")) + QStringLiteral("ч.");
        default:
            return {};
        }
    }

    Period m_period;
};

TimesheetPage::TimesheetPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TimesheetPage"));
    setupWidgets();
    connectActions();
    // Row opening goes through m_openCard, so adding and editing use the same hook; it can be
    // replaced.
    m_openCard = [this](Id id) { return card()->open(id); };
}

TimesheetCard *TimesheetPage::card()
{
    // The card is parented to the window and kept for later opens.
    if (!m_card)
        m_card = new TimesheetCard(m_ctx, window());
    return m_card;
}

TimesheetCheckScreen *TimesheetPage::checkScreen()
{
    if (!m_check)
        m_check = new TimesheetCheckScreen(m_ctx, window());
    return m_check;
}

void TimesheetPage::setupWidgets()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto combo = [this](const QString &name, const QStringList &items) {
        auto *box = new QComboBox(this);
        box->setObjectName(name);
        box->addItems(items);
        return box;
    };
    m_month = combo(QStringLiteral("Месяц"), {});
    // Month m is at index m - 1; periodChosen turns the index back with + 1.
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(MonthName(m));
    m_year = combo(QStringLiteral("Год"), period::yearItems());
    // The year is editable, but typed text is not added as an item; yearTyped checks it instead.
    m_year->setEditable(true);
    m_year->setInsertPolicy(QComboBox::NoInsert);
    m_output = combo(QStringLiteral("Выводить"), {QStringLiteral("Все"), QStringLiteral("Только Выводить"),
                                                  QStringLiteral("Только Не выводить")});
    m_sort =
        combo(QStringLiteral("Сортировка"), {QStringLiteral("Подразделение/ФИО"), QStringLiteral("ФИО")});
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Месяц"), this));
    top->addWidget(m_month);
    top->addWidget(new QLabel(QStringLiteral("Год"), this));
    top->addWidget(m_year);
    top->addWidget(new QLabel(QStringLiteral("[+] / [-]"), this));
    top->addWidget(m_output);
    top->addWidget(m_sort);
    m_closedLabel = new QLabel(period::kClosedMessage, this);
    m_closedLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_closedLabel->setVisible(false);
    top->addWidget(m_closedLabel);
    top->addStretch();
    layout->addLayout(top);

    const auto button = [this](const QString &text, const QString &hint = {}) {
        auto *b = new QPushButton(text, this);
        // The object name equals the text, so button(name) and connectActions find buttons by
        // their exact caption.
        b->setObjectName(text);
        b->setToolTip(hint);
        return b;
    };
    auto *filters = new QHBoxLayout;
    m_units = new UnitFilterPanel(this);
    m_divisionName = new QLineEdit(this);
    m_divisionName->setToolTip(QStringLiteral("Фильтр по наименованию Подразделения"));
    m_divisionName->setPlaceholderText(m_divisionName->toolTip());
    m_fio = new QLineEdit(this);
    m_fio->setToolTip(QStringLiteral("Фильтр по ФИО"));
    m_fio->setPlaceholderText(m_fio->toolTip());
    m_units->addTo(filters);
    filters->addWidget(m_divisionName);
    filters->addWidget(m_fio);
    filters->addWidget(button(QStringLiteral("Фильтр"), QStringLiteral("Применить фильтр")));
    layout->addLayout(filters);

    auto *actions = new QHBoxLayout;
    for (const QString &text : {QStringLiteral("Добавить"), QStringLiteral("Изменить"),
                                QStringLiteral("Удалить"), QStringLiteral("Договор")}) {
        QPushButton *b = button(text);
        actions->addWidget(b);
        // Every action button except "Изменить" is a write button; applyAccessLevel hides those
        // for read-only levels, while editing still opens the card.
        if (text != QStringLiteral("Изменить"))
            m_writeButtons << b;
    }
    m_lock = button(QStringLiteral("Закрыть / открыть период"),
                    QStringLiteral("Закрыть / открыть период для редактирвоания"));
    actions->addWidget(m_lock);
    actions->addWidget(button(QStringLiteral("Excel"), QStringLiteral("Экспорт табеля в Excel")));
    m_span = combo(QStringLiteral("Excel период"),
                   {QStringLiteral("за месяц"), QStringLiteral("за первую половину")});
    actions->addWidget(m_span);
    actions->addStretch();
    layout->addLayout(actions);

    m_model = new TimesheetModel(this);
    m_grid = new ListGrid(m_model, this, true);
    m_grid->horizontalHeader()->setDefaultSectionSize(46);
    m_grid->setColumnWidth(0, 150);
    m_grid->setColumnWidth(1, 170);
    m_grid->setColumnWidth(2, 80);
    m_grid->setColumnWidth(3, 80);
    m_grid->setColumnWidth(4, 100);
    layout->addWidget(m_grid, 1);
}

QPushButton *TimesheetPage::button(const QString &name) const
{
    // Gives null when no child has that object name.
    return findChild<QPushButton *>(name);
}

void TimesheetPage::connectActions()
{
    const auto on = [this](const QString &name, void (TimesheetPage::*slot)()) {
        connect(button(name), &QPushButton::clicked, this, slot);
    };
    on(QStringLiteral("Добавить"), &TimesheetPage::addRow);
    on(QStringLiteral("Изменить"), &TimesheetPage::editRow);
    on(QStringLiteral("Удалить"), &TimesheetPage::deleteRow);
    on(QStringLiteral("Договор"), &TimesheetPage::fillFromContracts);
    on(QStringLiteral("Закрыть / открыть период"), &TimesheetPage::toggleClosing);
    on(QStringLiteral("Excel"), &TimesheetPage::exportSheet);
    m_units->setChoosers(unit_picks::branchChooser(m_ctx), unit_picks::divisionChooser(m_ctx));
    m_units->setTextFallback(m_divisionName);
    // Changing a unit reloads without keeping the selection, while the "Фильтр" button keeps the
    // current row.
    connect(m_units, &UnitFilterPanel::changed, this, [this] { apply(); });
    connect(button(QStringLiteral("Фильтр")), &QPushButton::clicked, this,
            [this] { apply(m_grid->currentId()); });
    connect(m_fio, &QLineEdit::returnPressed, this, [this] { apply(); });
    connect(m_divisionName, &QLineEdit::returnPressed, this, [this] { apply(); });
    connect(m_month, &QComboBox::activated, this, &TimesheetPage::periodChosen);
    connect(m_year, &QComboBox::activated, this, &TimesheetPage::periodChosen);
    connect(m_year->lineEdit(), &QLineEdit::editingFinished, this, &TimesheetPage::yearTyped);
    connect(m_output, &QComboBox::activated, this, [this] { apply(); });
    connect(m_sort, &QComboBox::activated, this, [this] { apply(); });
    connect(m_grid, &QTableView::doubleClicked, this, &TimesheetPage::editRow);
}

void TimesheetPage::readPeriod()
{
    // The combo must show the saved year even when it is outside the listed years, so that year is
    // added first.
    m_period = period::readSaved(m_ctx.db);
    m_month->setCurrentIndex(m_period.month - 1);
    const QString year = QString::number(m_period.year);
    if (m_year->findText(year) < 0)
        m_year->addItem(year);
    m_year->setCurrentText(year);
    setDayColumns();
}

void TimesheetPage::savePeriod()
{
    // The saved period is committed at once, apart from any other change.
    period::save(m_ctx.db, m_period);
    m_ctx.db.commit();
}

void TimesheetPage::showPage()
{
    // Each showing starts from empty filters and first choices, then applies the user's level and
    // reloads.
    m_units->clear();
    m_fio->clear();
    m_divisionName->clear();
    m_output->setCurrentIndex(0);
    m_sort->setCurrentIndex(0);
    m_span->setCurrentIndex(0);
    applyAccessLevel(m_ctx.session.AccessLevel);
    setDayColumns();
    apply();
}

timesheet::Filter TimesheetPage::filter() const
{
    Filter f;
    f.branch = m_units->branch();
    f.division = m_units->division();
    f.fio = m_fio->text();
    f.divisionName = m_divisionName->text();
    f.output = m_output->currentIndex();
    f.sort = m_sort->currentIndex();
    return f;
}

void TimesheetPage::setDayColumns()
{
    m_model->setPeriod(m_period);
    for (int d = 1; d <= kMaxDays; ++d)
        m_grid->setColumnHidden(kFirstDayColumn + d - 1, d > m_period.days());
    emit m_model->headerDataChanged(Qt::Horizontal, kFirstDayColumn, kFirstDayColumn + kMaxDays - 1);
}

void TimesheetPage::yearTyped()
{
    const QString text = m_year->currentText();
    // An unchanged year does nothing; a bad one is refused and the combo goes back to the current
    // year.
    if (text.trimmed() == QString::number(m_period.year))
        return;
    if (!period::parseYear(text)) {
        m_ctx.desktop.warn({QStringLiteral("Год указан неверно: ") + text.trimmed()});
        m_year->setCurrentText(QString::number(m_period.year));
        return;
    }
    periodChosen();
}

void TimesheetPage::periodChosen()
{
    const std::optional<int> year = period::parseYear(m_year->currentText());
    // A year that does not parse goes to yearTyped for the warning. Each of the two calls the
    // other only in the opposite parse case, so they cannot loop.
    if (!year) {
        yearTyped();
        return;
    }
    const Period chosen{m_month->currentIndex() + 1, *year};
    // Choosing the same month and year neither saves nor reloads.
    if (chosen == m_period)
        return;
    m_period = chosen;
    setDayColumns();
    // The list is reloaded even when saving fails; runAction reports the failure.
    runAction(m_ctx.db, m_ctx.desktop, [this] { savePeriod(); });
    apply();
}

void TimesheetPage::reloadClosed()
{
    m_closed = period::closedKeys(m_ctx.db);
    // The red closed label follows the current period's key on each reload.
    m_closedLabel->setVisible(m_closed.contains(m_period.key()));
}

bool TimesheetPage::refuseClosed()
{
    // A failed reload counts as a refusal, so no write starts without a known closed state.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this] { reloadClosed(); }))
        return true;
    if (!m_closed.contains(m_period.key()))
        return false;
    m_ctx.desktop.warn({period::kClosedMessage});
    return true;
}

void TimesheetPage::apply(Id keepId)
{
    // Each list load first refreshes the closed set; keepId asks the grid to reselect that row.
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        reloadClosed();
        m_grid->setRows(m_ctx.db.query(listQuery(m_period, filter())), keepId);
    });
}

void TimesheetPage::addRow()
{
    if (refuseClosed())
        return;
    // The period is saved before adding, and the add stops if that fails.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this] { savePeriod(); }))
        return;
    const std::optional<Id> keep =
        addRowThroughCard(m_ctx, {m_units->branch(), m_units->division()}, m_period, kDuplicateMessage,
                          [this](Id row, const Pick &, const Pick &) { return m_openCard(row); });
    if (keep)
        apply(*keep);
}

void TimesheetPage::editRow()
{
    if (m_grid->currentRow() < 0 || refuseClosed())
        return;
    const Id id = m_grid->currentId();
    // The list reloads on the same id whatever the card returns.
    m_openCard(id);
    apply(id);
}

void TimesheetPage::deleteRow()
{
    if (m_grid->currentRow() < 0 || refuseClosed())
        return;
    const Id id = m_grid->currentId();
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    // Deletion is committed at once; the reload keeps no row since this one is gone.
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        timesheet::deleteRow(m_ctx.db, id);
        m_ctx.db.commit();
    });
    apply();
}

void TimesheetPage::fillFromContracts()
{
    if (refuseClosed())
        return;
    if (!m_ctx.desktop.ask({QStringLiteral("Добавить записи в Табель"), m_period.title(),
                            QStringLiteral("на основании Договоров")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        timesheet::fillFromContracts(m_ctx.db, m_period);
        m_ctx.db.commit();
    });
    apply(m_grid->currentId());
}

void TimesheetPage::toggleClosing()
{
    // This guards direct calls too: below level 2 the button stays enabled, otherwise it is
    // disabled.
    if (!m_lock->isEnabled())
        return;
    period::Closing state = period::Closing::None;
    if (!runAction(m_ctx.db, m_ctx.desktop, [&] { state = period::closing(m_ctx.db, m_period); }))
        return;
    // Any state but Closed leads to closing; only Closed leads to reopening.
    const bool close = state != period::Closing::Closed;
    const bool yes =
        close ? m_ctx.desktop.ask({QStringLiteral("Закрыть период ?")}, state == period::Closing::None)
              : m_ctx.desktop.ask({QStringLiteral("Открыть период ?")});
    if (!yes)
        return;
    const bool done = runAction(m_ctx.db, m_ctx.desktop, [&] {
        period::setClosed(m_ctx.db, m_period, close);
        m_ctx.db.commit();
    });
    // The message depends on the state read before the change: "closed" from None, otherwise
    // "Изменено".
    if (done)
        m_ctx.desktop.info({state == period::Closing::None
                                ? QStringLiteral("Период закрыт для редактирвоания")
                                : QStringLiteral("Изменено")});
    apply(m_grid->currentId());
}

void TimesheetPage::runControl(bool wholePeriod)
{
    DbRows rows;
    if (wholePeriod) {
        // The rows come from a listQuery on the current filter, built with the true flag; a failed
        // query shows no screen.
        if (!runAction(m_ctx.db, m_ctx.desktop,
                       [&] { rows = m_ctx.db.query(listQuery(m_period, filter(), true)); }))
            return;
    } else {
        // Otherwise the rows already loaded in the grid are checked, without a new query.
        for (int r = 0; r < m_model->rowCount(); ++r)
            rows << m_model->row(r);
    }
    checkScreen()->open(doubleWork(rows, m_period.days()), m_period);
}

void TimesheetPage::controlCurrent()
{
    runControl(false);
}

void TimesheetPage::controlAll()
{
    runControl(true);
}

QString TimesheetPage::filterText() const
{
    // Branch and division texts joined by a space, passed to the sheet with the rows.
    return m_units->branchField()->text().trimmed() + QLatin1Char(' ') +
           m_units->divisionField()->text().trimmed();
}

void TimesheetPage::exportSheet()
{
    DbRows rows;
    // Exports exactly the rows the grid holds now, with its filter and sort.
    for (int r = 0; r < m_model->rowCount(); ++r)
        rows << m_model->row(r);
    ReportSheet sheet(m_ctx.desktop, m_ctx.session.WorkDir);
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        // When the workbook does not open, nothing is written or shown.
        if (!sheet.open(QStringLiteral("табель.xlsx"), QStringLiteral("табель")))
            return;
        writeSheet(sheet.sheet(), rows, m_period, filterText(),
                   m_span->currentIndex() == 1 ? SheetSpan::FirstHalf : SheetSpan::Month);
        sheet.show();
    });
}

void TimesheetPage::chooseBranch()
{
    m_units->chooseBranch();
}

void TimesheetPage::chooseDivision()
{
    m_units->chooseDivision();
}

void TimesheetPage::applyAccessLevel(int level)
{
    m_level = level;
    // Only levels 0 and 1 may close or open a period; levels 4 and 5 lose the write buttons, while
    // levels 2 and 3 keep them.
    m_lock->setEnabled(level < 2);
    const bool readOnly = level == 4 || level == 5;
    for (QPushButton *b : std::as_const(m_writeButtons)) {
        b->setVisible(!readOnly);
        b->setEnabled(!readOnly);
    }
}
