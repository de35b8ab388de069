#pragma once

#include "reports/report_screen.h"
#include "reports/seller_report_rows.h"

class QComboBox;

// SellerReport, unit RepProdavec, form TForm63.
// "Ответ по Продавцам (продажи)": the sales with VAT of each seller over a
// period, by paid state. It only reads.
class SellerReport final : public ReportScreen
{
    Q_OBJECT

public:
    explicit SellerReport(AppContext &ctx, QWidget *parent = nullptr);

    // Today's period and every paid state, then the screen, modal.
    void run();

    seller_report::Options options() const;
    const seller_report::Report &report() const { return m_report; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QComboBox *paidBox() const { return m_paid; }

private:
    int build() override;
    void clearRows() override { m_report = {}; }
    ReportCell cell(int row, int column) const override;
    QString templateName() const override { return seller_report::kTemplate; }
    void fillSheet(XlsxSheet &sheet) const override;

    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_paid = nullptr;
    seller_report::Report m_report;
};
