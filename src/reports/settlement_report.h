#pragma once

#include "reports/report_screen.h"
#include "reports/settlement_report_rows.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

// SettlementReport, unit RepOplata, form TForm639.
// "Расчеты с Контрагентами": each counterparty's debt at the start of a
// period, the goods received and sold, the payments both ways and the debt at
// the end, optionally with the operations and payments. It only reads.
class SettlementReport final : public ReportScreen
{
    Q_OBJECT

public:
    explicit SettlementReport(AppContext &ctx, QWidget *parent = nullptr);

    // Every counterparty again, the period kept from the last opening.
    void run();

    // "Контрагент": the counterparty list in choice mode; "Сброс фильтра".
    void chooseCounterparty();
    void resetCounterparty();

    settlement_report::Options options() const;
    const settlement_report::Report &report() const { return m_report; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QCheckBox *detailedBox() const { return m_detailed; }
    QCheckBox *notesBox() const { return m_notes; }
    QLineEdit *counterpartyEdit() const { return m_counterpartyName; }

private:
    int build() override;
    void clearRows() override { m_report = {}; }
    ReportCell cell(int row, int column) const override;
    void showColumns() override;
    QString templateName() const override { return settlement_report::kTemplate; }
    void fillSheet(XlsxSheet &sheet) const override;

    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QCheckBox *m_detailed = nullptr;
    QCheckBox *m_notes = nullptr;
    QLineEdit *m_counterpartyName = nullptr;
    QToolButton *m_choose = nullptr;
    QToolButton *m_reset = nullptr;
    Id m_counterparty = 0;
    settlement_report::Report m_report;
};
