/*
 * Fills a payroll statement sheet from accrual rows already sorted by the query: the period title
 * in A2, the filter text in A3, then one row per record from kStatementFirstRow. writeStatement
 * walks the rows once, adding each to running Sums for the grand total and for its current groups,
 * and closes a group when the next row's key differs or the rows end. A closed group writes a
 * bold, italic, filled subtotal row and starts again from zero. Borders cover the header row down
 * to the last subtotal, with the grand total written below them.
 */
#include "personnel/accruals/payroll_statement.h"

#include "common/dates.h"
#include "common/record_fields.h"
#include "personnel/accruals/accruals.h"
#include "platform/xlsx.h"

#include <array>

namespace accruals {

namespace {

constexpr unsigned kDivisionFill = 0xEDEDED;
constexpr unsigned kBranchFill = 0xD9D9D9;
constexpr const char *kMoneyFields[] = {"summa", "summa2", "sdeln", "procee", "boln", "otpusk", "plus"};

// Hours and the seven money columns (7…13) of a group.
struct Sums
{
    Hours itogo;
    std::array<Money, 7> money{};

    void add(const QSqlRecord &r)
    {
        itogo += fields::amount(r, "itogo");
        for (size_t i = 0; i < money.size(); ++i)
            money[i] += fields::amount(r, kMoneyFields[i]);
    }
    void write(XlsxSheet &sheet, int row) const
    {
        sheet.setNumber(row, 6, itogo.toDouble());
        for (size_t i = 0; i < money.size(); ++i)
            sheet.setNumber(row, 7 + int(i), money[i].toDouble());
    }
};

void employeeRow(XlsxSheet &sheet, int row, const QSqlRecord &r, const QDate &serviceOn)
{
    sheet.setText(row, 1, fields::text(r, "fio2") + QLatin1Char('\n') + fields::text(r, "doljn"));
    sheet.setText(row, 2,
                  fields::text(r, "nameorg") + QLatin1Char('\n') + fields::text(r, "namett") +
                      QLatin1Char('/') + fields::text(r, "namep"));
    sheet.setText(row, 3, serviceText(fields::date(r, "datstaj"), serviceOn));
    sheet.setText(row, 4,
                  fields::amount(r, "tarif").toString() + QStringLiteral(" руб.\n/") +
                      fields::amount(r, "tarif2").toString() + QStringLiteral(" ч."));
    // Zero amounts leave their cell empty; the total accrued in column 13 is written even when
    // zero.
    const auto numberUnlessZero = [&](int col, const char *field) {
        const Money v = fields::amount(r, field);
        if (!v.isZero())
            sheet.setNumber(row, col, v.toDouble());
    };
    numberUnlessZero(5, "dayotr");
    numberUnlessZero(6, "itogo");
    for (int i = 0; i < 6; ++i)
        numberUnlessZero(7 + i, kMoneyFields[i]);
    sheet.setNumber(row, 13, fields::amount(r, "plus").toDouble());
}

void subtotalRow(XlsxSheet &sheet, int row, const QString &label, const QString &name, const Sums &sums,
                 unsigned fill)
{
    sheet.setText(row, 1, label);
    sheet.setText(row, 2, name);
    sums.write(sheet, row);
    const XlsxRange range{row, 1, row, kStatementColumns};
    sheet.setBold(range);
    sheet.setItalic(range);
    sheet.setFill(range, fill);
}

QString branchName(const QSqlRecord &r)
{
    return fields::text(r, "nameorg") + QStringLiteral(" / ") + fields::text(r, "namett");
}

} // namespace

QString statementFilterText(const QString &branch, const QString &division, const QString &kontur,
                            const QString &vysluga, const QString &fio)
{
    QString text = branch + QLatin1Char(' ') + division;
    if (!kontur.isEmpty())
        text += QStringLiteral(" Контур: ") + kontur;
    if (!vysluga.isEmpty())
        text += QStringLiteral(" Выслуга: ") + vysluga;
    if (!fio.trimmed().isEmpty())
        text += QStringLiteral(" ФИО: ") + fio.trimmed();
    return text;
}

int writeStatement(XlsxSheet &sheet, const DbRows &rows, const Period &p, const QString &filterText,
                   const QDate &serviceOn, StatementKind kind)
{
    sheet.setText(2, 1,
                  QStringLiteral("за ") + MonthName(p.month) + QLatin1Char(' ') + QString::number(p.year) +
                      QStringLiteral(" г."));
    sheet.setText(3, 1, filterText);
    // row is incremented before each write, so the first record lands on kStatementFirstRow.
    int row = kStatementFirstRow - 1;
    Sums grand;
    Sums division;
    Sums branch;
    Sums employee;
    for (int i = 0; i < rows.size(); ++i) {
        const QSqlRecord &r = rows.at(i);
        employeeRow(sheet, ++row, r, serviceOn);
        grand.add(r);
        // next is read only when last is false; each check below tests last first so a null next
        // is never dereferenced.
        const bool last = i + 1 == rows.size();
        const QSqlRecord *next = last ? nullptr : &rows.at(i + 1);
        if (kind == StatementKind::ByEmployee) {
            employee.add(r);
            // Employee groups break on idkart, so the rows must keep one employee's records
            // together, as the FIO-ordered query does.
            if (last || fields::id(*next, "idkart") != fields::id(r, "idkart")) {
                subtotalRow(sheet, ++row,
                            last ? QStringLiteral("Итого по Сотруднику: ")
                                 : QStringLiteral("Итого по сотруднику: "),
                            fields::text(r, "fio2"), employee, kDivisionFill);
                employee = {};
            }
            continue;
        }
        division.add(r);
        branch.add(r);
        // A branch change also closes the division even when idpod2 stays the same, so a division
        // subtotal never spans two branches and is written before the branch's.
        const bool branchEnds = last || fields::id(*next, "idtt2") != fields::id(r, "idtt2");
        if (branchEnds || fields::id(*next, "idpod2") != fields::id(r, "idpod2")) {
            subtotalRow(sheet, ++row, QStringLiteral("Итого по Подразделению: "),
                        branchName(r) + QLatin1Char('\n') + fields::text(r, "namep"), division,
                        kDivisionFill);
            division = {};
        }
        if (branchEnds) {
            subtotalRow(sheet, ++row, QStringLiteral("Итого по Торговой точке: "), branchName(r), branch,
                        kBranchFill);
            branch = {};
        }
    }
    // Borders run from row 5, just above the first record, through the last record or subtotal;
    // the grand total below stays outside them.
    sheet.setBorders({5, 1, row, kStatementColumns});
    // The grand total gets sums and bold, but no label.
    grand.write(sheet, ++row);
    sheet.setBold({row, 1, row, kStatementColumns});
    return row;
}

} // namespace accruals
