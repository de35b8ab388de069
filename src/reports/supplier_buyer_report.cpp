/*
 * One screen serves both the supplier and the buyer report. m_kind, fixed at construction, picks
 * the form name and title, the filter screen's goods-or-services setting and the template.
 * options() gathers the widgets and the kept filter, build() stores the resulting Report, and
 * cell() and fillSheet render from it. openFilter hands the current filter to the filter screen,
 * keeps what comes back and calls form().
 */
#include "reports/supplier_buyer_report.h"

#include "common/screen_registry.h"
#include "platform/db.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace counterparty_rows;
using supplier_buyer_report::Kind;

SupplierBuyerReport::SupplierBuyerReport(AppContext &ctx, Kind kind, QWidget *parent)
    : ReportScreen(ctx, kind == Kind::Suppliers ? QStringLiteral("TForm6398") : QStringLiteral("TForm7598"),
                   kind == Kind::Suppliers ? QStringLiteral("Отчет по Поставщикам")
                                           : QStringLiteral("Отчет по Покупателям"),
                   parent),
      m_kind(kind)
{
    addPeriod(m_from, m_to, QStringLiteral("Дата начала периода для формирования отчета"),
              QStringLiteral("Дата окончания периода для формирования отчета"));
    m_goodsList = new QCheckBox(QStringLiteral("Список товаров"), this);
    m_goodsList->setObjectName(QStringLiteral("CheckBox1"));
    m_goodsList->setToolTip(QStringLiteral("Раскрывать список товаров"));
    m_goodsList->setChecked(true);
    m_notes = new QCheckBox(QStringLiteral("Примечание"), this);
    m_notes->setObjectName(QStringLiteral("CheckBox2"));
    m_notes->setToolTip(QStringLiteral("Отображать поле Примечание"));
    m_notes->setChecked(true);
    auto *filter = new QPushButton(QStringLiteral("Фильтр"), this);
    filter->setToolTip(QStringLiteral("Настройка параметров фильтра"));
    filter->setAutoDefault(false);
    m_filterText = new QLabel(this);
    m_filterText->setObjectName(QStringLiteral("Label5"));
    m_filterText->setStyleSheet(QStringLiteral("color: #800000;"));
    parameters()->addWidget(m_goodsList);
    parameters()->addWidget(m_notes);
    parameters()->addWidget(filter);
    parameters()->addWidget(m_filterText);
    connect(filter, &QPushButton::clicked, this, &SupplierBuyerReport::openFilter);
    // Must come after the date edits and check boxes exist, since before any build showColumns
    // reads them through options(). The titles depend on those options.
    showColumns();
    resize(1260, 700);
}

void SupplierBuyerReport::run()
{
    // Unlike the settlement screen, each opening starts from today and drops the filter together
    // with its description.
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_filter.clear();
    m_filterText->clear();
    // SbrosFilter: the filter screen forgets what the journal set there.
    if (m_ctx.screens.has(QStringLiteral("filter_poisk"))) {
        Pick reset;
        reset.screen = QStringLiteral("filter_poisk");
        reset.filterRequest.reset = true;
        m_ctx.screens.open(reset);
    }
    runModal();
}

void SupplierBuyerReport::openFilter()
{
    Pick pick;
    pick.screen = QStringLiteral("filter_poisk");
    pick.filterRequest.counterparty = true;
    pick.filterRequest.goodsCardExtras = false;
    // The buyers' lines are goods and services; the suppliers', goods.
    pick.filterRequest.goodsAndServices = m_kind == Kind::Buyers;
    pick.filter = m_filter;
    m_ctx.screens.open(pick);
    // pick.filter is taken back whatever happened on the filter screen, and form() then runs with
    // it.
    m_filter = pick.filter;
    m_filterText->setText(m_filter.description().trimmed());
    form();
}

supplier_buyer_report::Options SupplierBuyerReport::options() const
{
    supplier_buyer_report::Options o;
    o.kind = m_kind;
    o.from = m_from->date();
    o.to = m_to->date();
    o.goodsList = m_goodsList->isChecked();
    o.notes = m_notes->isChecked();
    o.filter = m_filter;
    return o;
}

int SupplierBuyerReport::build()
{
    m_report = supplier_buyer_report::build(m_ctx.db, options());
    return int(m_report.rows.size());
}

void SupplierBuyerReport::showColumns()
{
    const QStringList titles = supplier_buyer_report::columnTitles(built() ? m_report.options : options());
    // Nine widths, one per kColumns. titles.at() throws if columnTitles returns fewer entries.
    const int widths[supplier_buyer_report::kColumns] = {270, 70, 140, 270, 80, 80, 80, 80, 80};
    std::vector<ReportColumn> columns;
    for (int col = 0; col < supplier_buyer_report::kColumns; ++col)
        columns.push_back({titles.at(col), widths[col]});
    setColumns(columns);
}

ReportCell SupplierBuyerReport::cell(int row, int column) const
{
    const supplier_buyer_report::Row &r = m_report.rows.at(size_t(row));
    ReportCell c;
    switch (r.level) {
    case Total:
        c.bold = true;
        c.size = 10;
        c.background = report_paint::totalColor();
        break;
    case Counterparty:
        c.bold = true;
        c.size = 10;
        c.background = report_paint::counterpartyColor();
        break;
    case Document:
        // Document rows are bold only when goods lines sit under them; detail lines keep the
        // default cell.
        c.bold = m_report.options.goodsList;
        c.background = report_paint::documentColor();
        break;
    case Detail:
        break;
    }
    const bool line = r.level == Detail;
    switch (column) {
    case 0:
        // Document names are split into a first line and an italic second line.
        if (r.level == Document) {
            c.text = firstLine(r.namep);
            c.second = secondLine(r.namep);
            c.italic = true;
        } else {
            c.text = r.namep;
        }
        break;
    case 1:
        // Only document rows show a date.
        c.text = r.level == Document ? dateText(r.dat) : QString();
        break;
    case 2:
        c.text = r.doc;
        break;
    case 3:
        c.text = r.namet;
        if (line)
            c.second = supplier_buyer_report::goodsDetails(r);
        break;
    case 4:
        // A zero quantity leaves the cell empty; otherwise the unit follows the number.
        if (!r.kolvo.isZero())
            c.text = quantityText(r.kolvo) + QStringLiteral(" ") + r.edizm;
        c.right = true;
        break;
    case 5:
        // A price is shown only on goods lines.
        c.text = line ? report_paint::amount(r.cena) : QString();
        c.right = true;
        break;
    default: {
        // Columns 6, 7 and 8 map to s1, nds and s2; for example column 7 gives amounts[1], the
        // VAT.
        const Money amounts[] = {r.s1, r.nds, r.s2};
        c.text = report_paint::amount(amounts[column - 6]);
        c.right = true;
    }
    }
    return c;
}

void SupplierBuyerReport::fillSheet(XlsxSheet &sheet) const
{
    supplier_buyer_report::fillSheet(sheet, m_report);
}
