/*
 * Grid screen for the unposted report. build fills m_report through unposted_report::build and
 * returns its row count, cell turns each of those rows into a grid cell, and fillSheet hands the
 * same report to the sheet writer.
 */
#include "reports/unposted_report.h"

#include "common/screen_registry.h"
#include "platform/db.h"

using namespace counterparty_rows;

UnpostedReport::UnpostedReport(AppContext &ctx, QWidget *parent)
    : ReportScreen(ctx, QStringLiteral("TForm6410"), QStringLiteral("Отчет по неоприходованному товару"),
                   parent)
{
    setColumns({{QStringLiteral("Поставщик"), 370},
                {QStringLiteral("Товар"), 370},
                {QStringLiteral("Дата"), 75},
                {QStringLiteral("Поступ."), 80},
                {QStringLiteral("Оприх."), 80}});
    resize(1050, 650);
}

int UnpostedReport::build()
{
    m_report = unposted_report::build(m_ctx.db);
    // The count includes the total and supplier rows, so cell receives row indexes straight into
    // m_report.rows.
    return int(m_report.rows.size());
}

ReportCell UnpostedReport::cell(int row, int column) const
{
    const unposted_report::Row &r = m_report.rows.at(size_t(row));
    ReportCell c;
    // Total and supplier rows are bold at size 10 on their own colours; detail rows keep the
    // defaults.
    if (r.level != Detail) {
        c.bold = true;
        c.size = 10;
        c.background = r.level == Total ? report_paint::totalColor() : report_paint::counterpartyColor();
    }
    switch (column) {
    case 0:
        c.text = r.namep;
        break;
    case 1:
        if (r.level == Detail) {
            c.text = unposted_report::goodsName(r);
            c.second = r.nameg;
        }
        break;
    case 2:
        c.text = r.level == Detail ? dateText(r.dat) : QString();
        break;
    // Columns 3 and up are right-aligned amounts: column 3 shows the received kolvo and any later
    // column shows plus.
    default:
        c.text = report_paint::amount(column == 3 ? r.kolvo : r.plus);
        c.right = true;
    }
    return c;
}

void UnpostedReport::fillSheet(XlsxSheet &sheet) const
{
    unposted_report::fillSheet(sheet, m_report);
}
