#pragma once

#include "common/list_filter.h"
#include "reports/report_screen.h"
#include "reports/supplier_buyer_rows.h"

class QCheckBox;
class QLabel;

// SupplierBuyerReport, units RepPost and RepPokup, forms TForm6398 and TForm7598.
// "Отчет по Поставщикам" (receipts per supplier and document) or "Отчет по
// Покупателям" (sales and returns per buyer and document), each optionally
// with the goods lines, under the filter screen's filters. The two differ
// only in their source and wording, so one screen serves both. It only reads.
class SupplierBuyerReport final : public ReportScreen
{
    Q_OBJECT

public:
    SupplierBuyerReport(AppContext &ctx, supplier_buyer_report::Kind kind, QWidget *parent = nullptr);

    // Today's period and every filter reset, then the screen, modal.
    void run();
    // "Фильтр": the filter screen, its description beside the parameters, then the report.
    void openFilter();

    supplier_buyer_report::Options options() const;
    const supplier_buyer_report::Report &report() const { return m_report; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QCheckBox *goodsListBox() const { return m_goodsList; }
    QCheckBox *notesBox() const { return m_notes; }
    QLabel *filterLabel() const { return m_filterText; }

private:
    int build() override;
    void clearRows() override { m_report = {}; }
    ReportCell cell(int row, int column) const override;
    void showColumns() override;
    QString templateName() const override { return supplier_buyer_report::templateName(m_kind); }
    void fillSheet(XlsxSheet &sheet) const override;

    supplier_buyer_report::Kind m_kind;
    ListFilter m_filter;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QCheckBox *m_goodsList = nullptr;
    QCheckBox *m_notes = nullptr;
    QLabel *m_filterText = nullptr;
    supplier_buyer_report::Report m_report;
};
