/*
 * Drives the two vacation reports on the ReportScreen frame. The Balance kind hides the form
 * button and builds its rows as soon as the screen shows. The List kind adds a period and a name
 * filter and rebuilds on Enter in the filter or on each show. build fills the row vector of the
 * screen's kind through vacation_reports, and cell turns a row into grid text. showColumns and
 * fillSheet take titles, widths and sheet rows from the same vacation_reports tables, so grid and
 * workbook share one layout.
 */
#include "personnel/vacations/vacation_report_screen.h"

#include "common/screen_registry.h"
#include "personnel/employees/card_fields.h"
#include "platform/db.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using vacation_reports::BalanceRow;
using vacation_reports::ListRow;

namespace {

// An unset date gives an empty cell.
QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

// The kind picks the form name and title passed to ReportScreen. m_today is fixed here, so a
// screen kept past midnight counts on its creation day unless setToday changes it.
VacationReportScreen::VacationReportScreen(AppContext &ctx, Kind kind, QWidget *parent)
    : ReportScreen(ctx, kind == Kind::Balance ? QStringLiteral("TForm32") : QStringLiteral("TForm34"),
                   kind == Kind::Balance ? QStringLiteral("Отчет по отпускам") : QStringLiteral("Отпуска"),
                   parent),
      m_kind(kind), m_today(QDate::currentDate())
{
    formButton()->setText(QStringLiteral("Применить"));
    exitButton()->setText(QStringLiteral("Ok !"));
    if (kind == Kind::Balance) {
        // Nothing to choose: the rows are built when the screen shows.
        formButton()->setVisible(false);
        return;
    }
    // Only the List kind gets the date edits and the filter. For Balance, m_from, m_to and m_fio
    // stay null, which open and build rely on.
    addPeriod(m_from, m_to);
    m_fio = new QLineEdit(this);
    m_fio->setObjectName(QStringLiteral("JvEdit1"));
    m_fio->setPlaceholderText(QStringLiteral("Фильтр по ФИО"));
    m_fio->setToolTip(QStringLiteral("Фильтр по ФИО"));
    m_fio->setMinimumWidth(160);
    parameters()->addWidget(new QLabel(QStringLiteral("ФИО"), this));
    parameters()->addWidget(m_fio);
    // Enter in the filter runs form(), the same rebuild that showEvent triggers.
    connect(m_fio, &QLineEdit::returnPressed, this, &ReportScreen::form);
}

void VacationReportScreen::open()
{
    // Only the List kind has a period to reset. The filter keeps whatever text it held.
    if (m_from) {
        m_from->setDate(QDate::currentDate());
        m_to->setDate(QDate::currentDate());
    }
    runModal();
}

void VacationReportScreen::showEvent(QShowEvent *event)
{
    ReportScreen::showEvent(event);
    // Rows are rebuilt on every show, so reopening the screen always reads the current data.
    form();
}

int VacationReportScreen::build()
{
    // The returned count is the number of grid rows ReportScreen will ask cell() for.
    if (m_kind == Kind::Balance) {
        m_balances = vacation_reports::balances(m_ctx.db, m_today);
        return int(m_balances.size());
    }
    m_list = vacation_reports::vacationList(m_ctx.db, m_from->date(), m_to->date(), m_fio->text());
    return int(m_list.size());
}

void VacationReportScreen::clearRows()
{
    m_balances.clear();
    m_list.clear();
}

ReportCell VacationReportScreen::cell(int row, int column) const
{
    ReportCell c;
    // Columns from index 2 on are numbers and right-aligned by default. The date and text columns
    // below switch this back off, for example column 1 with the hire date.
    c.right = column >= 2;
    if (m_kind == Kind::Balance) {
        const BalanceRow &r = m_balances[size_t(row)];
        switch (column) {
        case 0:
            c.text = r.name;
            break;
        case 1:
            c.text = dateText(r.hired);
            c.right = false;
            break;
        case 2:
            c.text = r.nday.toString();
            break;
        case 3:
            c.text = r.nday2.toString();
            break;
        case 4:
            c.text = r.nday3.toString();
            break;
        // Column 5, and any higher index, shows the unused days with grouped digits.
        default:
            c.text = card_fields::groupedAmount(r.remaining);
            break;
        }
        return c;
    }
    const ListRow &r = m_list[size_t(row)];
    switch (column) {
    case 0:
        c.text = r.name;
        break;
    case 1:
        c.text = dateText(r.d1);
        c.right = false;
        break;
    case 2:
        c.text = dateText(r.d2);
        c.right = false;
        break;
    case 3:
        c.text = QString::number(r.days);
        break;
    case 4:
        c.text = vacation_reports::gridOrder(r);
        c.right = false;
        break;
    default:
        c.text = card_fields::groupedAmount(r.summa);
        break;
    }
    return c;
}

void VacationReportScreen::showColumns()
{
    // Tables built from empty row vectors carry only titles and widths, which is all the grid
    // needs here.
    const personnel_reports::Table table =
        m_kind == Kind::Balance ? vacation_reports::balanceTable({}) : vacation_reports::listTable({});
    std::vector<ReportColumn> columns;
    for (const personnel_reports::Column &c : table.columns)
        columns.push_back({c.title, c.width});
    setColumns(columns);
}

QString VacationReportScreen::templateName() const
{
    return m_kind == Kind::Balance ? QStringLiteral("отпуск.xlsx") : QStringLiteral("отпуск2.xlsx");
}

void VacationReportScreen::fillSheet(XlsxSheet &sheet) const
{
    // The sheet gets raw numbers and the seven-dot order text from the table, while the grid shows
    // grouped amounts and six dots.
    personnel_reports::fillSheet(sheet, m_kind == Kind::Balance ? vacation_reports::balanceTable(m_balances)
                                                                : vacation_reports::listTable(m_list));
}
