/*
 * Screen for the settlement report. The constructor lays out the period, the two check boxes and
 * the counterparty picker. options() reads those widgets, build() passes them to
 * settlement_report::build and keeps the Report, and cell() and fillSheet render only that stored
 * report. Choosing or resetting the counterparty changes only m_counterparty and its text, so the
 * result changes at the next build.
 */
#include "reports/settlement_report.h"

#include "common/screen_registry.h"
#include "platform/db.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

using namespace counterparty_rows;

SettlementReport::SettlementReport(AppContext &ctx, QWidget *parent)
    : ReportScreen(ctx, QStringLiteral("TForm639"), QStringLiteral("Расчеты с Контрагентами"), parent)
{
    addPeriod(m_from, m_to);
    m_detailed = new QCheckBox(QStringLiteral("Подробно"), this);
    m_detailed->setObjectName(QStringLiteral("CheckBox1"));
    m_detailed->setToolTip(QStringLiteral("Раскрывать подробно операции"));
    m_detailed->setChecked(true);
    m_notes = new QCheckBox(QStringLiteral("Примечание"), this);
    m_notes->setObjectName(QStringLiteral("CheckBox2"));
    m_notes->setToolTip(QStringLiteral("Отображать поле Примечание"));
    m_notes->setChecked(true);
    m_counterpartyName = new QLineEdit(this);
    m_counterpartyName->setObjectName(QStringLiteral("JvComboEdit3"));
    m_counterpartyName->setReadOnly(true);
    m_counterpartyName->setMinimumWidth(220);
    m_choose = new QToolButton(this);
    m_choose->setText(QStringLiteral("..."));
    m_choose->setToolTip(QStringLiteral("Контрагент"));
    m_reset = new QToolButton(this);
    m_reset->setText(QStringLiteral("Сброс фильтра"));
    // Order in the parameters row: the check boxes, a gap, then the label, the name field and its
    // two buttons.
    for (QWidget *w : std::initializer_list<QWidget *>{m_detailed, m_notes})
        parameters()->addWidget(w);
    parameters()->addSpacing(12);
    parameters()->addWidget(new QLabel(QStringLiteral("Контрагент"), this));
    for (QWidget *w : std::initializer_list<QWidget *>{m_counterpartyName, m_choose, m_reset})
        parameters()->addWidget(w);
    connect(m_choose, &QToolButton::clicked, this, &SettlementReport::chooseCounterparty);
    connect(m_reset, &QToolButton::clicked, this, &SettlementReport::resetCounterparty);

    // There are ten entries, one per kColumns, in columnTitles order. cell() relies on columns 2
    // to 9 being the amounts.
    setColumns({{settlement_report::columnTitles()[0], 230},
                {settlement_report::columnTitles()[1], 250},
                {settlement_report::columnTitles()[2], 83},
                {settlement_report::columnTitles()[3], 83},
                {settlement_report::columnTitles()[4], 80},
                {settlement_report::columnTitles()[5], 80},
                {settlement_report::columnTitles()[6], 80},
                {settlement_report::columnTitles()[7], 80},
                {settlement_report::columnTitles()[8], 83},
                {settlement_report::columnTitles()[9], 83}});
    // Called after setColumns so the note column's hidden state applies to the columns just made.
    // Before any build it follows the check boxes, which start checked, so the column starts
    // shown.
    showColumns();
    resize(1280, 700);
}

void SettlementReport::run()
{
    // Only the counterparty is reset here; the dates keep what the user last entered.
    resetCounterparty();
    runModal();
}

void SettlementReport::chooseCounterparty()
{
    // The list opens on the current counterparty. If nothing is chosen, the previous id and name
    // stay as they were.
    Pick pick;
    pick.screen = QStringLiteral("vyb_kagent");
    pick.mode = 1;
    pick.currentId = double(m_counterparty);
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    m_counterparty = toId(pick.id);
    m_counterpartyName->setText(pick.name.trimmed());
}

void SettlementReport::resetCounterparty()
{
    // 0 means every counterparty, which is how counterpartyCondition adds no filter.
    m_counterparty = 0;
    m_counterpartyName->clear();
}

settlement_report::Options SettlementReport::options() const
{
    settlement_report::Options o;
    o.from = m_from->date();
    o.to = m_to->date();
    o.detailed = m_detailed->isChecked();
    o.notes = m_notes->isChecked();
    o.counterparty = m_counterparty;
    o.counterpartyName = m_counterpartyName->text();
    return o;
}

int SettlementReport::build()
{
    m_report = settlement_report::build(m_ctx.db, options());
    return int(m_report.rows.size());
}

void SettlementReport::showColumns()
{
    // Once a report exists, its own options decide the column, so toggling the check boxes alone
    // does not hide or show notes of rows already built.
    const settlement_report::Options o = built() ? m_report.options : options();
    grid()->setColumnHidden(settlement_report::kNoteColumn, !settlement_report::notesShown(o));
}

ReportCell SettlementReport::cell(int row, int column) const
{
    const settlement_report::Row &r = m_report.rows.at(size_t(row));
    ReportCell c;
    // Counterparty rows are bold only in detailed mode, where they head their detail rows. Detail
    // rows keep the default ReportCell.
    if (r.level == Total) {
        c.bold = true;
        c.size = 10;
        c.background = report_paint::totalColor();
    } else if (r.level == Counterparty) {
        c.size = 10;
        c.bold = m_report.options.detailed;
        c.background = report_paint::counterpartyColor();
    }
    switch (column) {
    case 0:
        c.text = r.namep;
        return c;
    case 1:
        c.text = firstLine(r.noteop);
        c.second = secondLine(r.noteop);
        c.italic = true;
        return c;
    default:
        break;
    }
    // Same order as columnTitles from column 2 on; for example column 3 gives amounts[1], ow1,
    // owed to the counterparty at the start.
    const Money amounts[] = {r.ow2, r.ow1, r.plus, r.minus, r.oplata1, r.oplata2, r.oi2, r.oi1};
    c.text = report_paint::amount(amounts[column - 2], true);
    c.right = true;
    return c;
}

void SettlementReport::fillSheet(XlsxSheet &sheet) const
{
    settlement_report::fillSheet(sheet, m_report);
}
