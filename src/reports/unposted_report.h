#pragma once

#include "reports/report_screen.h"
#include "reports/unposted_report_rows.h"

// UnpostedReport, unit RepOprix, form TForm6410.
// "Отчет по неоприходованному товару": receipt batches whose received
// quantity is not yet fully posted to a warehouse, per supplier. It only reads.
class UnpostedReport final : public ReportScreen
{
    Q_OBJECT

public:
    explicit UnpostedReport(AppContext &ctx, QWidget *parent = nullptr);

    // The screen, modal, with an empty grid until "Сформировать".
    void run() { runModal(); }

    const unposted_report::Report &report() const { return m_report; }

private:
    int build() override;
    void clearRows() override { m_report = {}; }
    ReportCell cell(int row, int column) const override;
    QString templateName() const override { return unposted_report::kTemplate; }
    void fillSheet(XlsxSheet &sheet) const override;

    unposted_report::Report m_report;
};
