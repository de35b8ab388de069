/*
 * Builds and reads the cash-register goods file. Writing joins the three header lines, the group
 * line and one goods line per item, ends each with CR LF and turns the text into WIN1251 bytes.
 * Reading decodes the bytes and splits them into lines. It tells lines this program wrote from
 * other lines by their layout, then stages each goods row after normalising its texts and checking
 * its price.
 */
#include "warehouse/exchange/cash_register_file.h"

#include "common/win1251.h"

namespace exchange {

namespace {

const QString kGroupName = QStringLiteral("Товары импорт из TEVO Склад");
// registerFile writes these in this order, before the group line.
constexpr char kHeader[][32] = {"##@@&&", "#", "$$$REPLACEQUANTITYWITHOUTSALE"};
const QLatin1String kCrLf("\r\n");

// The fixed fields after the price, each variant as the registers expect it.
QString tail(int variant)
{
    // isOwnGoodsLine compares a line's fields after the price with both tails, so changing a tail
    // stops files written earlier from being read in their own layout.
    return variant == 2 ? QStringLiteral("10000;;0,1,1,0,0,0,0,1;;;;;;1;;;1;;;;;;3;;;;;;;;;;")
                        : QStringLiteral("10000;0;1;0;;0;0;0;1;0;") + QLatin1String(kGroupCode) +
                              QStringLiteral(";1;3;;");
}

QString cut(const QString &text, int width)
{
    return text.left(width).trimmed();
}

QString withoutApostrophes(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char('\''));
    return result.trimmed();
}

// Fields of a line: each ";" ends one; text after the last ";" is none.
QStringList fieldsOf(const QString &line)
{
    QStringList fields = line.split(QLatin1Char(';'));
    // Example: "a;b;" splits into a, b and an empty piece, giving two fields; "a;b" gives only a.
    fields.removeLast();
    return fields;
}

// A line this program wrote: the name twice, then the price and a tail of
// one of the variants.
bool isOwnGoodsLine(const QStringList &fields)
{
    // goodsLine writes the name in fields 2 and 3. Rebuilding the rest with its closing ";" puts
    // back the dropped empty piece, so it compares equal to the tail text.
    if (fields.size() < 5 || fields.at(2) != fields.at(3))
        return false;
    const QString rest = fields.mid(5).join(QLatin1Char(';')) + QLatin1Char(';');
    return rest == tail(1) || rest == tail(2);
}

// A price of point or comma decimals; nothing for a malformed or negative one.
std::optional<Money> priceOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    // An empty price gives a default Money rather than a refusal.
    if (trimmed.isEmpty())
        return Money();
    const std::optional<Money> price = Money::parse(trimmed);
    if (!price || price->isNegative())
        return std::nullopt;
    return price;
}

} // namespace

QString fieldText(const QString &text)
{
    QString result = text.trimmed();
    result.replace(QLatin1Char(';'), QLatin1Char(','));
    // A CR LF pair becomes one blank, not two, because it is replaced before the single breaks.
    result.replace(QLatin1String("\r\n"), QLatin1String(" "));
    result.replace(QLatin1Char('\r'), QLatin1Char(' '));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

QString goodsLine(const RegisterGoods &goods, int variant)
{
    const QString name = fieldText(goods.name);
    return QStringList{fieldText(goods.externalCode), fieldText(goods.code), name, name,
                       goods.price.toString()}
               .join(QLatin1Char(';')) +
           QLatin1Char(';') + tail(variant);
}

QString groupLine()
{
    return QLatin1String(kGroupCode) + QStringLiteral(";;") + kGroupName + QLatin1Char(';') + kGroupName +
           QStringLiteral(";0;0;0;0;0;;0;0;0;1;0;0;0;1;;");
}

QByteArray registerFile(const QVector<RegisterGoods> &goods, int variant)
{
    QString text;
    for (const char *line : kHeader)
        text += QLatin1String(line) + kCrLf;
    text += groupLine() + kCrLf;
    for (const RegisterGoods &item : goods)
        text += goodsLine(item, variant) + kCrLf;
    return toWin1251(text);
}

QByteArray toWin1251(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Works on code points, so a character outside the basic plane becomes a single "?".
    for (const char32_t c : text.toUcs4()) {
        const int b = win1251::byteOf(c);
        bytes.append(char(b < 0 ? '?' : b));
    }
    return bytes;
}

QString fromWin1251(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        const char32_t c = b < 0x80 ? char32_t(b) : win1251::codePointOf(b);
        // codePointOf gives 0 for the undefined byte; a real zero byte stays a zero character.
        text.append(c == 0 && b != 0 ? QChar(QChar::ReplacementCharacter) : QChar(char16_t(c)));
    }
    return text;
}

void normalise(StagedGoods &row)
{
    row.name = cut(withoutApostrophes(row.name), 100);
    row.code = cut(withoutApostrophes(row.code), 30);
    row.maker = cut(withoutApostrophes(row.maker), 30);
    // Apostrophes are kept in the external code; only trimming and the width apply.
    row.externalCode = cut(row.externalCode.trimmed(), 20);
}

ImportResult readRegisterFile(const QByteArray &bytes)
{
    ImportResult result;
    // Splitting on LF and chopping a trailing CR below reads both CR LF and bare LF files.
    QStringList lines = fromWin1251(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line, not a line
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString where = QStringLiteral("Строка %1: ").arg(i + 1);
        const QStringList fields = fieldsOf(line);
        // The group line is skipped before the character check, so it never counts as a refusal.
        if (fields.size() < 7 || line == groupLine()) {
            ++result.skipped;
            continue;
        }
        if (line.contains(QChar(QChar::ReplacementCharacter))) {
            result.refusals << where + QStringLiteral("недопустимый символ");
            continue;
        }
        StagedGoods row;
        QString priceText;
        if (isOwnGoodsLine(fields)) {
            row.externalCode = fields.at(0);
            row.code = fields.at(1);
            row.name = fields.at(2);
            priceText = fields.at(4);
        } else {
            row.externalCode = fields.at(1);
            row.code = fields.at(3);
            row.name = fields.at(4);
            row.maker = fields.at(5);
            priceText = fields.at(6);
        }
        // Normalising comes before the name check, so a name made only of blanks or apostrophes is
        // skipped.
        normalise(row);
        if (row.name.isEmpty()) {
            ++result.skipped;
            continue;
        }
        const std::optional<Money> price = priceOf(priceText);
        if (!price) {
            result.refusals << where + QStringLiteral("неверная цена \"%1\"").arg(priceText.trimmed());
            continue;
        }
        row.price = *price;
        result.rows.append(row);
    }
    return result;
}

} // namespace exchange
