/*
 * Lookups and formatting shared by the document fillers. The lookups read config2, config and post
 * into plain structs, and the text builders drop any part that is not given. Numbers and dates are
 * formatted with a decimal comma, and the cell writers skip empty text. LineArea::fit resizes a
 * template's line rows. No helper keeps state: each call reads the database or the sheet afresh.
 */
#include "warehouse/documents/document_parts.h"

#include "common/dates.h"
#include "common/numtools.h"
#include "common/record_fields.h"
#include "platform/db.h"
#include "platform/xlsx.h"

#include <algorithm>

namespace documents {

namespace {

const QChar kNoBreakSpace(0x00A0);

// Inserts a no-break space before every third digit from the right: 1234567 becomes "1 234 567" in
// two steps (i = 4, then i = 1), while 123 is left as is because i starts at 0.
QString grouped(qint64 whole)
{
    QString digits = QString::number(whole < 0 ? -whole : whole);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, kNoBreakSpace);
    return whole < 0 ? QStringLiteral("-") + digits : digits;
}

} // namespace

Organisation organisation(Db &db)
{
    Organisation o;
    const DbRows rows = db.query(QStringLiteral(
        "select name, inn, kpp, ogrn, adres, phone, bank, bik, ksc, rsc, rukovod, glbuh from config2"));
    // Without a config2 row every field stays empty.
    if (rows.isEmpty())
        return o;
    const QSqlRecord &r = rows.first();
    o.name = fields::text(r, "name");
    o.inn = fields::text(r, "inn");
    o.kpp = fields::text(r, "kpp");
    o.ogrn = fields::text(r, "ogrn");
    o.adres = fields::text(r, "adres");
    o.phone = fields::text(r, "phone");
    o.bank = fields::text(r, "bank");
    o.bik = fields::text(r, "bik");
    o.ksc = fields::text(r, "ksc");
    o.rsc = fields::text(r, "rsc");
    o.rukovod = fields::text(r, "rukovod");
    o.glbuh = fields::text(r, "glbuh");
    return o;
}

QString organisationName(Db &db)
{
    const DbRows rows = db.query(QStringLiteral("select org from config"));
    return rows.isEmpty() ? QString() : fields::text(rows.first(), "org");
}

Counterparty counterparty(Db &db, Id id)
{
    Counterparty c;
    // Id 0 means no counterparty, so no query is made.
    if (id == 0)
        return c;
    const DbRows rows = db.query(QStringLiteral("select * from post where id=") + QString::number(id));
    if (rows.isEmpty())
        return c;
    const QSqlRecord &r = rows.first();
    c.name = fields::text(r, "name");
    c.inn = fields::text(r, "inn");
    c.kpp = fields::text(r, "kpp");
    c.adres = fields::text(r, "adres");
    c.adres2 = fields::text(r, "adres2");
    c.phone = fields::text(r, "phone");
    c.bank = fields::text(r, "bank");
    c.bik = fields::text(r, "bik");
    c.rsc = fields::text(r, "rsc");
    return c;
}

QString joined(const QStringList &parts, const QString &separator)
{
    QStringList given;
    for (const QString &part : parts)
        if (!part.trimmed().isEmpty())
            given << part;
    return given.join(separator);
}

QString innKpp(const QString &inn, const QString &kpp)
{
    return joined({inn, kpp}, QStringLiteral(" / "));
}

QString bankDetails(const Counterparty &c)
{
    // Without an account nothing is printed, even when the bank or БИК is given; the leading space
    // lets the text follow a name directly.
    if (c.rsc.isEmpty())
        return {};
    QString text = QStringLiteral(" р/сч ") + c.rsc;
    if (!c.bank.isEmpty())
        text += QStringLiteral(" в ") + c.bank;
    if (!c.bik.isEmpty())
        text += QStringLiteral(" БИК ") + c.bik;
    return text;
}

QString amountText(Money amount)
{
    // The sign is split off so that grouping and the fraction work on the absolute value; the
    // fraction is padded to two digits, so 7 prints as "07".
    const QString sign = amount.isNegative() ? QStringLiteral("-") : QString();
    const Money a = amount.abs();
    return sign + grouped(a.whole()) + QLatin1Char(',') +
           QStringLiteral("%1").arg(a.fraction(), 2, 10, QLatin1Char('0'));
}

QString quantityText(Money quantity)
{
    return quantity.shortText().replace(QLatin1Char('.'), QLatin1Char(','));
}

QString amountInWords(Money total, Money vat)
{
    QString text = SumPropis(total);
    // Zero VAT adds no bracket.
    if (!vat.isZero())
        text += QStringLiteral(" (в т.ч. НДС ") + SumPropis(vat) + QLatin1Char(')');
    return text;
}

QString vatInvoiceDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    // The day is padded to two digits and the month is written in its genitive name from
    // MonthNameGen.
    return QStringLiteral("от \"%1\" %2 %3 г.")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(MonthNameGen(date.month()))
        .arg(date.year());
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

void put(XlsxSheet &sheet, const QString &address, const QString &text)
{
    // Only the top-left cell of the parsed address is used, so a range address writes its first
    // cell.
    const XlsxRange cell = XlsxRange::parse(address);
    put(sheet, cell.firstRow, cell.firstCol, text);
}

void put(XlsxSheet &sheet, int row, int col, const QString &text)
{
    // Empty text writes nothing and leaves whatever the template holds in that cell.
    if (!text.isEmpty())
        sheet.setText(row, col, text);
}

void putAmount(XlsxSheet &sheet, int row, int col, Money amount)
{
    sheet.setNumber(row, col, amount.toDouble());
}

void putVat(XlsxSheet &sheet, int row, int col, Money vat)
{
    // An exact zero prints a dash instead of 0.
    if (vat.isZero())
        sheet.setText(row, col, QStringLiteral("-"));
    else
        putAmount(sheet, row, col, vat);
}

int LineArea::fit(XlsxSheet &sheet, int count) const
{
    // A negative shift means spare rows, deleted from just after the count-th row: with first 10,
    // last 14 and count 2, rows 12 to 14 go and -3 is returned. With count 0, every row of the
    // area is deleted.
    const int shift = count - capacity();
    if (shift < 0) {
        sheet.deleteRows(first + count, -shift);
        return shift;
    }
    if (shift == 0)
        return 0;
    // New rows go below the area and take the first row's look, copied in
    // doubling blocks so a long document costs few copies.
    sheet.insertRows(last + 1, shift);
    // Row first is copied into the first new row, then the copied rows are doubled: with a shift
    // of 5 the blocks are 1, 1, 2 and 1 rows, four copies in all.
    sheet.copyRows(first, first, last + 1);
    int done = 1;
    while (done < shift) {
        const int block = std::min(done, shift - done);
        sheet.copyRows(last + 1, last + block, last + 1 + done);
        done += block;
    }
    return shift;
}

} // namespace documents
