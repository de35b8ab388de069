/*
 * Builds the reconciliation sheet of employee cards against the payroll program's cards and shows
 * it to the user. showReconciliation has an Exchange over the payroll folder produce the rows and
 * passes each of its warnings to the desktop. It then opens the export template through
 * ReportSheet, lets fillReconciliation write the headings and the rows, and shows the sheet. A
 * failure at any of these steps returns false before "Выполнено !" is shown.
 */
#include "personnel/payroll/reconciliation_report.h"

#include "common/report_sheet.h"
#include "platform/desktop.h"
#include "platform/xlsx.h"

namespace payroll {

void fillReconciliation(XlsxSheet &sheet, const QVector<ReconciliationRow> &rows)
{
    // Ten headings go in row 1, columns 1..10, in the same order as the values each data row
    // writes below them.
    sheet.setRowValues(1, 1,
                       {QStringLiteral("Фамилия база"), QStringLiteral("Имя база"),
                        QStringLiteral("Отчество база"), QStringLiteral("Д.рожд. база"),
                        QStringLiteral("Фамилия TEVO"), QStringLiteral("Имя TEVO"),
                        QStringLiteral("Отчество TEVO"), QStringLiteral("Д.рожд. TEVO"),
                        QStringLiteral("ID kart.NLS"), QStringLiteral("Примечание")});
    int line = 2;
    for (const ReconciliationRow &row : rows) {
        // nls is converted to a double so the type test below always writes it, even when it is 0.
        const QVariantList values{row.fam,         row.im,        row.ot,        row.birthday,
                                  row.payrollFam,  row.payrollIm, row.payrollOt, row.payrollBirthday,
                                  double(row.nls), row.note};
        // What is missing stays an empty cell.
        for (int col = 0; col < values.size(); ++col) {
            const QVariant &v = values[col];
            // Only non-empty strings, valid dates and doubles are written. For example, a row with
            // empty payroll names and an invalid payroll date fills only columns 1-4, 9 and 10.
            if ((v.typeId() == QMetaType::QString && !v.toString().isEmpty()) ||
                (v.typeId() == QMetaType::QDate && v.toDate().isValid()) || v.typeId() == QMetaType::Double)
                sheet.setValue(line, col + 1, v);
        }
        ++line;
    }
    sheet.autoFitColumns(1, 10);
}

bool showReconciliation(Db &db, Desktop &desktop, const QString &workDir, const QString &folder)
{
    Exchange exchange(db, folder);
    const std::optional<QVector<ReconciliationRow>> rows = exchange.reconciliation();
    // The warnings are shown before the empty-result check, so they appear even when no rows come
    // back.
    for (const QStringList &warning : exchange.outcome().warnings)
        desktop.warn(warning);
    if (!rows)
        return false;
    ReportSheet report(desktop, workDir);
    if (!report.open(kReconciliationTemplate, QStringLiteral("export")))
        return false;
    fillReconciliation(report.sheet(), *rows);
    if (!report.show())
        return false;
    desktop.info({QStringLiteral("Выполнено !")});
    return true;
}

} // namespace payroll
