/*
 * The dialog for entering daily orders and printing their sheets. apply reads the chosen date's
 * orders, filtered by branch, division and name, into the grid and the total field. The date, the
 * filter panel, Enter in the name field and the Фильтр button each call apply, and m_rows keeps
 * the last list for the day sheet. Adding picks an employee on another screen, asks for the count
 * through m_askCount, checks it and commits the insert in one action; deleting asks and commits
 * the same way. The month report loads the summary and shows it as a sheet, and only after that is
 * shown, with Перенести ticked, does it offer the carry into the timesheet.
 */
#include "personnel/orders/daily_orders_screen.h"

#include "common/action.h"
#include "common/amount_input.h"
#include "common/dates.h"
#include "common/lazy_screen.h"
#include "common/list_grid.h"
#include "common/record_fields.h"
#include "common/report_sheet.h"
#include "common/rows_model.h"
#include "common/session.h"
#include "common/win1251.h"
#include "personnel/enterprise/unit_picks.h"
#include "platform/desktop.h"
#include "widgets/captioned_number_dialog.h"
#include "widgets/grid_delegate.h"
#include "widgets/progress_window.h"
#include "widgets/unit_filter_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace daily_orders;

namespace {

// One template workbook serves both the day sheet and the month summary.
const QString kTemplate = QStringLiteral("датасдельно.xlsx");

DailyOrdersScreen::CountAsker countDialog(QWidget *parent)
{
    // A QPointer turns null if the owner is destroyed, so the count dialog then gets no parent.
    const QPointer<QWidget> owner(parent);
    return [owner](const QString &fio, const QString &place) -> std::optional<QString> {
        CaptionedNumberDialog dialog(owner);
        dialog.caption1()->setText(fio);
        dialog.caption2()->setText(place);
        dialog.caption3()->setText(QStringLiteral("Введите число заказов"));
        dialog.setValue(0);
        dialog.exec();
        // Cancel gives nullopt; otherwise the raw text is returned, and addOrder parses it.
        if (!dialog.confirmed())
            return std::nullopt;
        return dialog.field()->text();
    };
}

} // namespace

// The day's orders: name with the position below it, the place with branch
// and division below it.
class OrdersModel final : public RowsModel
{
public:
    explicit OrdersModel(QObject *parent)
        : RowsModel({QStringLiteral("Дата"), QStringLiteral("ФИО"), QStringLiteral("Кол-во"),
                     QStringLiteral("Подразделение")},
                    {}, parent)
    {
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const QSqlRecord &r = row(index.row());
        const int col = index.column();
        // The count column is right-aligned.
        if (role == Qt::TextAlignmentRole && col == 2)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // The position under the name and "branch/division" under the employer are returned as
        // second lines, which GridDelegate draws.
        if (role == GridDelegate::SecondLineRole) {
            if (col == 1)
                return fields::text(r, "doljnost");
            if (col == 3)
                return fields::text(r, "namett") + QLatin1Char('/') + fields::text(r, "namep");
            return {};
        }
        if (role != Qt::DisplayRole)
            return {};
        switch (col) {
        case 0:
            return fields::date(r, "dat").toString(QStringLiteral("dd.MM.yyyy"));
        case 1:
            return fullName(r);
        case 2:
            return countText(fields::amount(r, "kolvo"));
        default:
            return fields::text(r, "nameorg");
        }
    }
};

DailyOrdersScreen::DailyOrdersScreen(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm701"));
    setWindowTitle(QStringLiteral("Форма ввод ежедневных заказов"));
    m_askCount = countDialog(this);
    // m_runDialog runs the modal loop; open calls it after filling the screen.
    m_runDialog = [](DailyOrdersScreen &screen) { screen.exec(); };
    m_wait = new ProgressWindow(this);
    setupWidgets();
    connectActions();
    resize(1040, 640);
}

void DailyOrdersScreen::registerIn(AppContext &ctx, QWidget *parent)
{
    // Each opening through the registry counts as chosen, whatever the user does in the dialog.
    registerLazily<DailyOrdersScreen>(ctx, parent, QStringLiteral("VvodDaySdeln"),
                                      [](DailyOrdersScreen &screen, Pick &pick) {
                                          screen.open();
                                          pick.chosen = true;
                                      });
}

void DailyOrdersScreen::setupWidgets()
{
    const auto button = [this](const QString &name, const QString &text, const QString &hint = {}) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setAutoDefault(false);
        // Buttons with short labels such as "+" and "-" are kept narrow.
        if (text.size() <= 3)
            b->setMaximumWidth(36);
        return b;
    };
    m_day = new QDateEdit(this);
    m_day->setObjectName(QStringLiteral("Дата"));
    m_day->setCalendarPopup(true);
    m_day->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_units =
        new UnitFilterPanel(this, {.shortCaptions = true,
                                   .inDialog = true,
                                   .branchHint = QStringLiteral("Фильтр по Торговым точкам/Рлдразделениям")});
    auto *top = new QHBoxLayout;
    top->addWidget(
        button(QStringLiteral("Выход"), QStringLiteral("Выход"), QStringLiteral("Выход из программы")));
    top->addWidget(new QLabel(QStringLiteral("Дата"), this));
    top->addWidget(m_day);
    m_units->addTo(top, 1);

    m_fio = new QLineEdit(this);
    m_fio->setObjectName(QStringLiteral("ФИО"));
    m_fio->setToolTip(QStringLiteral("Фильтр по ФИО"));
    m_total = new QLineEdit(this);
    m_total->setObjectName(QStringLiteral("Итого"));
    m_total->setReadOnly(true);
    m_total->setAlignment(Qt::AlignRight);
    m_total->setMaximumWidth(110);
    auto *middle = new QHBoxLayout;
    middle->addWidget(new QLabel(QStringLiteral("ФИО"), this));
    middle->addWidget(m_fio, 1);
    middle->addWidget(
        button(QStringLiteral("Фильтр"), QStringLiteral("Фильтр"), QStringLiteral("Фильтр по ФИО")));
    middle->addWidget(
        button(QStringLiteral("Добавить"), QStringLiteral("+"), QStringLiteral("Добавить запись")));
    middle->addWidget(
        button(QStringLiteral("Удалить"), QStringLiteral("-"), QStringLiteral("Удалить запись")));
    middle->addWidget(new QLabel(QStringLiteral("Итого"), this));
    middle->addWidget(m_total);
    middle->addWidget(
        button(QStringLiteral("Excel"), QStringLiteral("Excel"), QStringLiteral("Экспорт отчета в Excel")));

    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("Месяц"));
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(MonthName(m));
    m_year = new QLineEdit(this);
    m_year->setObjectName(QStringLiteral("Год"));
    m_year->setMaximumWidth(70);
    m_carry = new QCheckBox(QStringLiteral("Перенести"), this);
    m_carry->setObjectName(QStringLiteral("Перенести"));
    m_carry->setToolTip(QStringLiteral("Перенос в карточку начислений итого сдельно количество"));
    auto *month = new QHBoxLayout;
    month->addWidget(new QLabel(QStringLiteral("Сводный отчет за месяц"), this));
    month->addWidget(m_month);
    month->addWidget(m_year);
    month->addWidget(m_carry);
    month->addWidget(
        button(QStringLiteral("Отчет"), QStringLiteral("Отчет"), QStringLiteral("Сводный отчет за месяц")));
    month->addStretch();

    m_model = new OrdersModel(this);
    m_grid = new ListGrid(m_model, this, true);
    m_grid->setColumnWidth(0, 90);
    m_grid->setColumnWidth(1, 300);
    m_grid->setColumnWidth(2, 90);
    m_grid->setColumnWidth(3, 360);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addLayout(month);
    layout->addWidget(m_grid, 1);
}

QLineEdit *DailyOrdersScreen::branchEdit() const
{
    return m_units->branchField();
}

QLineEdit *DailyOrdersScreen::divisionEdit() const
{
    return m_units->divisionField();
}

QPushButton *DailyOrdersScreen::button(const QString &name) const
{
    // Buttons are found by the object names set in setupWidgets; findChild returns null for a name
    // that is not there.
    return findChild<QPushButton *>(name);
}

void DailyOrdersScreen::connectActions()
{
    const auto on = [this](const QString &name, void (DailyOrdersScreen::*slot)()) {
        connect(button(name), &QPushButton::clicked, this, slot);
    };
    on(QStringLiteral("Добавить"), &DailyOrdersScreen::addOrder);
    on(QStringLiteral("Удалить"), &DailyOrdersScreen::deleteOrder);
    on(QStringLiteral("Excel"), &DailyOrdersScreen::daySheet);
    on(QStringLiteral("Отчет"), &DailyOrdersScreen::monthlySummary);
    // The division chooser gives its own message when no branch is set, instead of the text-filter
    // hint from chooseDivision.
    m_units->setChoosers(unit_picks::branchChooser(m_ctx), [this](Id branch, Id &division, QString &name) {
        // Without a branch the dialog lists no division, so there is nothing to choose.
        if (branch <= 0) {
            m_ctx.desktop.info({QStringLiteral("Сначала выберите Торговую точку")});
            return false;
        }
        return unit_picks::chooseDivision(m_ctx, branch, division, name);
    });
    connect(m_units, &UnitFilterPanel::changed, this, [this] { apply(); });
    connect(button(QStringLiteral("Выход")), &QPushButton::clicked, this, &QDialog::accept);
    connect(button(QStringLiteral("Фильтр")), &QPushButton::clicked, this, [this] { apply(); });
    connect(m_fio, &QLineEdit::returnPressed, this, [this] { apply(); });
    connect(m_day, &QDateEdit::dateChanged, this, [this] { apply(); });
}

void DailyOrdersScreen::open()
{
    const QDate today = QDate::currentDate();
    {
        // The date is set without firing dateChanged, so the list loads once, in the apply call
        // below.
        const QSignalBlocker quiet(m_day);
        m_day->setDate(today);
    }
    m_fio->clear();
    m_units->clear();
    // The month report starts at today's month and year; combo index 0 is January.
    m_month->setCurrentIndex(today.month() - 1);
    m_year->setText(QString::number(today.year()));
    apply();
    m_runDialog(*this);
}

daily_orders::Filter DailyOrdersScreen::filter() const
{
    // The list and the month summary take the same Filter.
    return {m_units->branch(), m_units->division(), m_fio->text()};
}

QString DailyOrdersScreen::filterLine() const
{
    return daily_orders::filterLine(m_units->branchField()->text(), m_units->divisionField()->text(),
                                    m_fio->text());
}

void DailyOrdersScreen::apply(Id keepId)
{
    // A name filter that does not fit Windows-1251 is refused before any query runs.
    if (!win1251::fits(m_fio->text())) {
        m_ctx.desktop.warn({win1251::unfitMessage(m_fio->text())});
        return;
    }
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        const DbRows rows = m_ctx.db.query(listQuery(m_day->date(), filter()));
        m_rows = rows;
        // keepId is the row the grid should stand on after the reload; 0 is the default.
        m_grid->setRows(rows, keepId);
        m_total->setText(countText(total(rows)));
    });
}

void DailyOrdersScreen::addOrder()
{
    // An order is stored with its division, so one must be chosen first.
    if (m_units->division() <= 0) {
        m_ctx.desktop.warn({QStringLiteral("Не выбрано Подразделение")});
        return;
    }
    Pick employee;
    employee.screen = QStringLiteral("VybKart");
    employee.mode = 1;
    // Stops when no employee was picked or the id is 0 or below.
    if (!unit_picks::open(m_ctx, employee) || employee.id <= 0)
        return;
    const QString place =
        m_units->branchField()->text() + QLatin1Char('/') + m_units->divisionField()->text();
    const std::optional<QString> typed = m_askCount(employee.name, place);
    if (!typed)
        return;
    // A text that does not read as an amount is warned about with the reader's own refusal text.
    const amount_input::Reading count = amount_input::read(*typed, true);
    if (!count.value) {
        m_ctx.desktop.warn({count.refusal});
        return;
    }
    // A negative count is refused here, before any database action.
    if (const QString why = refusal(*count.value); !why.isEmpty()) {
        m_ctx.desktop.warn({why});
        return;
    }
    Id added = 0;
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        added =
            daily_orders::addOrder(m_ctx.db, employee.id, m_units->division(), m_day->date(), *count.value);
        // Committing inside the action makes the insert its own step.
        m_ctx.db.commit();
    });
    // The new row's id is passed to apply so the cursor stands on it; if the action failed, added
    // stays 0.
    apply(added);
}

void DailyOrdersScreen::deleteOrder()
{
    // With no current row, nothing is asked or deleted.
    if (m_grid->currentRow() < 0)
        return;
    // The id is read before the question is asked.
    const Id id = m_grid->currentId();
    if (!m_ctx.desktop.ask({QStringLiteral("Удалить запись ?")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        daily_orders::deleteOrder(m_ctx.db, id);
        m_ctx.db.commit();
    });
    apply();
}

void DailyOrdersScreen::daySheet()
{
    ReportSheet sheet(m_ctx.desktop, m_ctx.session.WorkDir);
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        // If the template does not open, the action ends without writing anything.
        if (!sheet.open(kTemplate, QStringLiteral("J")))
            return;
        // The sheet is written from m_rows, the list last loaded into the grid, not from a fresh
        // query.
        writeDaySheet(sheet.sheet(), m_rows, m_day->date(), filterLine());
        // m_lastSheet is updated only when the sheet was shown.
        if (sheet.show())
            m_lastSheet = sheet.path();
    });
}

void DailyOrdersScreen::monthlySummary()
{
    // The year is checked first; an invalid one is warned about with the trimmed text.
    const std::optional<int> year = period::parseYear(m_year->text());
    if (!year) {
        m_ctx.desktop.warn({QStringLiteral("Год указан неверно: ") + m_year->text().trimmed()});
        return;
    }
    if (!win1251::fits(m_fio->text())) {
        m_ctx.desktop.warn({win1251::unfitMessage(m_fio->text())});
        return;
    }
    const Period month{m_month->currentIndex() + 1, *year};
    Summary summary;
    bool shown = false;
    ReportSheet sheet(m_ctx.desktop, m_ctx.session.WorkDir);
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        summary = loadSummary(m_ctx.db, month, filter());
        if (!sheet.open(kTemplate, QStringLiteral("J")))
            return;
        writeSummarySheet(sheet.sheet(), summary, filterLine());
        shown = sheet.show();
        if (shown)
            m_lastSheet = sheet.path();
    });
    // The carry runs outside the report's action, and only after the sheet was shown.
    if (shown && m_carry->isChecked())
        carry(summary);
    // The list is reloaded while keeping the current row.
    apply(m_grid->currentId());
}

void DailyOrdersScreen::carry(const Summary &summary)
{
    bool closed = false;
    // If the check itself fails, the carry stops; a closed month is warned about before the
    // question is asked.
    if (!runAction(m_ctx.db, m_ctx.desktop, [&] { closed = period::isClosed(m_ctx.db, summary.period); }))
        return;
    if (closed) {
        m_ctx.desktop.warn({period::kClosedMessage});
        return;
    }
    if (!m_ctx.desktop.ask({kCarryQuestion}))
        return;
    m_wait->begin();
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        // daily_orders::carry also refuses a closed month through refuseIfClosed, so a month
        // closed after the check above still stops the write.
        daily_orders::carry(m_ctx.db, summary, [this](int percent) { m_wait->advance(percent); });
        m_ctx.db.commit();
    });
    m_wait->end();
}

void DailyOrdersScreen::chooseBranch()
{
    // Choosing and resetting are handled by the filter panel, whose changed signal reloads the
    // list.
    m_units->chooseBranch();
}

void DailyOrdersScreen::chooseDivision()
{
    m_units->chooseDivision();
}

void DailyOrdersScreen::resetBranch()
{
    m_units->resetBranch();
}

void DailyOrdersScreen::resetDivision()
{
    m_units->resetDivision();
}
