/*
 * Provides a report screen listing sellers with a sales sum over a period, filtered by payment
 * status. run resets the period to today and the status to Все before showing the screen. build
 * turns the screen's options into a seller_report::Report and returns its row count. cell and
 * fillSheet then read that stored report.
 */
#include "reports/seller_report.h"

#include "common/screen_registry.h"
#include "platform/db.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

SellerReport::SellerReport(AppContext &ctx, QWidget *parent)
    : ReportScreen(ctx, QStringLiteral("TForm63"), QStringLiteral("Ответ по Продавцам (продажи)"), parent)
{
    addPeriod(m_from, m_to);
    m_paid = new QComboBox(this);
    m_paid->setObjectName(QStringLiteral("ComboBox1"));
    m_paid->addItems({QStringLiteral("Все"), QStringLiteral("Оплачено"), QStringLiteral("Не оплачено")});
    parameters()->addWidget(new QLabel(QStringLiteral("Статус оплаты"), this));
    parameters()->addWidget(m_paid);
    setColumns({{QStringLiteral("ФИО"), 350}, {QStringLiteral("Сумма"), 80}});
    resize(620, 600);
}

void SellerReport::run()
{
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_paid->setCurrentIndex(0);
    runModal();
}

seller_report::Options SellerReport::options() const
{
    seller_report::Options o;
    o.from = m_from->date();
    o.to = m_to->date();
    // The combo index is cast straight to Paid, so the items' order must match the enum's order.
    o.paid = counterparty_rows::Paid(m_paid->currentIndex());
    return o;
}

int SellerReport::build()
{
    m_report = seller_report::build(m_ctx.db, options());
    return int(m_report.rows.size());
}

// Column 0 shows the seller's name. Every other column shows the row's s2 sum, aligned right.
ReportCell SellerReport::cell(int row, int column) const
{
    const seller_report::Row &r = m_report.rows.at(size_t(row));
    ReportCell c;
    if (column == 0) {
        c.text = r.fio2;
    } else {
        c.text = report_paint::amount(r.s2);
        c.right = true;
    }
    return c;
}

void SellerReport::fillSheet(XlsxSheet &sheet) const
{
    seller_report::fillSheet(sheet, m_report);
}
