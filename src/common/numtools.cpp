/*
 * Spells digit text and ruble amounts in Russian words, formats amounts with grouped thousands,
 * rounds doubles half away from zero on their decimal text, and splits names and extracts digits.
 * NumberToWords chooses each digit's word by its place in a triad and adds a scale word whose form
 * PluralForm picks. SumPropis spells the rubles through NumberToWords, and SumRubKop and
 * thousandsText share groupDigits.
 */
#include "common/numtools.h"

#include "common/money.h"

#include "common/text_case.h"

#include <cmath>

namespace {

// Each word carries its trailing blank, so words are simply appended.
const char *const kUnits[10] = {"",      "одна ",  "две ",  "три ",    "четыре ",
                                "пять ", "шесть ", "семь ", "восемь ", "девять "};
const char *const kUnitsMasculine[3] = {"", "один ", "два "};
const char *const kTeens[10] = {"десять ",       "одиннадцать ", "двенадцать ",  "тринадцать ",
                                "четырнадцать ", "пятнадцать ",  "шестнадцать ", "семнадцать ",
                                "восемнадцать ", "девятнадцать "};
// Entries 0 and 1 are empty because a tens digit of 1 goes through kTeens.
const char *const kTens[10] = {"",
                               "",
                               "двадцать ",
                               "тридцать ",
                               "сорок ",
                               "пятьдесят ",
                               "шестьдесят ",
                               "семьдесят ",
                               "восемьдесят ",
                               "девяносто "};
const char *const kHundreds[10] = {"",         "сто ",      "двести ",  "триста ",    "четыреста ",
                                   "пятьсот ", "шестьсот ", "семьсот ", "восемьсот ", "девятьсот "};

struct ScaleWord
{
    const char *one;
    const char *few;
    const char *many;
};

// Indexed by k / 3 - 1, k being the digits right of the triad's units digit.
const ScaleWord kScales[8] = {
    {"тысяча ", "тысячи ", "тысяч "},
    {"миллион ", "миллиона ", "миллионов "},
    {"миллиард ", "миллиарда ", "миллиардов "},
    {"триллион ", "триллиона ", "триллионов "},
    {"квадриллион ", "квадриллиона ", "квадриллионов "},
    {"квинтиллион ", "квинтиллиона ", "квинтиллинов "},
    {"секстиллион ", "секстиллиона ", "секстиллионов "},
    {"септиллион ", "септиллиона ", "септиллионов "},
};

// A position past the end or a non-digit reads as 0, so stray characters count as zero.
int digitAt(const QString &text, int index)
{
    if (index >= text.size())
        return 0;
    const QChar c = text.at(index);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

// k is a multiple of 3 from 3 to 24, and only the units digit decides the form: k = 6 with digit 2
// gives "миллиона ".
QString scaleWord(int k, int unitsDigit)
{
    const ScaleWord &scale = kScales[k / 3 - 1];
    return PluralForm(QString::number(unitsDigit), QString::fromUtf8(scale.one), QString::fromUtf8(scale.few),
                      QString::fromUtf8(scale.many));
}

QString stripControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// "-1234567" gives "-1 234 567". A separator goes before each digit whose distance from the right
// is a multiple of 3, but never before the first digit or right after a leading minus.
QString groupDigits(const QString &digits, const QString &separator)
{
    QString result;
    const qsizetype start = digits.startsWith(QLatin1Char('-')) ? 1 : 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const qsizetype fromRight = digits.size() - i;
        if (i > start && fromRight % 3 == 0)
            result += separator;
        result += digits.at(i);
    }
    return result;
}

} // namespace

// Only the last two digits count, and non-numeric text reads as 0 and takes the many form: "112"
// reads 12 and gives many, while "21" gives one.
QString PluralForm(const QString &digits, const QString &one, const QString &few, const QString &many)
{
    bool ok = false;
    int a = digits.right(2).toInt(&ok);
    if (!ok)
        a = 0;
    if (a % 10 == 1 && a != 11)
        return one;
    if (a % 10 < 2 || a % 10 > 4 || (a > 11 && a < 15))
        return many;
    return few;
}

// (k + 1) % 3 is 0 for hundreds, 2 for tens and 1 for units, k being the number of digits to the
// right. nonZero counts the non-zero hundreds and tens of the current triad, so "200000" still
// gets "тысяч" although its units digit is 0.
QString NumberToWords(const QString &digits)
{
    QString work = digits;
    const int n = int(work.size());
    QString words;
    int nonZero = 0;
    for (int i = 0; i < n; ++i) {
        const int b = digitAt(work, i);
        const int k = n - 1 - i;
        switch ((k + 1) % 3) {
        case 0:
            words += QString::fromUtf8(kHundreds[b]);
            break;
        case 2:
            if (b == 1) {
                // A teen takes the units digit with it; the scale then says "many".
                words += QString::fromUtf8(kTeens[digitAt(work, i + 1)]);
                // Zeroing the copy's next digit makes the units step add no word and pass 0 to
                // scaleWord, which gives the many form: "11000" reads "одиннадцать тысяч".
                work[i + 1] = QLatin1Char('0');
            } else {
                words += QString::fromUtf8(kTens[b]);
            }
            break;
        default:
            // Only the thousands are feminine: одна тысяча, but один миллион.
            words += QString::fromUtf8(b <= 2 && k != 3 ? kUnitsMasculine[b] : kUnits[b]);
            if ((b > 0 || nonZero > 0) && k % 3 == 0 && k >= 3 && k <= 24)
                words += scaleWord(k, b);
            nonZero = 0;
            // The units digit never counts towards nonZero, which restarts for the next triad.
            continue;
        }
        if (b > 0)
            ++nonZero;
    }
    // An all-zero or empty text leaves nothing here and becomes the word for zero.
    words = stripControls(words);
    if (words.isEmpty())
        words = QStringLiteral("ноль");
    return upperWin1251(words.left(1)) + words.mid(1);
}

// For −1234.05, the minus goes in front, "1234" ends in 34 and takes "рубля", and 5 kopecks are
// written " 05" with "копеек". fraction() is unsigned, so the minus appears only once.
QString SumPropis(Money amount)
{
    const QString r = QString::number(amount.abs().whole());
    const int kop = amount.fraction();
    const QString k = QString::number(kop);
    return (amount.isNegative() ? QStringLiteral("-") : QString()) + NumberToWords(r) + QLatin1Char(' ') +
           PluralForm(r, QStringLiteral("рубль"), QStringLiteral("рубля"), QStringLiteral("рублей")) +
           (kop >= 10 ? QStringLiteral(" ") : QStringLiteral(" 0")) + k + QLatin1Char(' ') +
           PluralForm(k, QStringLiteral("копейка"), QStringLiteral("копейки"), QStringLiteral("копеек"));
}

QString SumPropis(double amount)
{
    // Kopecks round ties to even, as the document forms always did, and carry
    // into the rubles: 12.999999999999998 is 13 rubles, never "100 копеек".
    const double magnitude = std::fabs(amount);
    const double rubles = std::trunc(magnitude);
    const qint64 kop = qint64(std::nearbyint((magnitude - rubles) * 100));
    // A rounded 100 kopecks carries into the rubles here.
    const qint64 cents = qint64(rubles) * 100 + kop;
    return SumPropis(Money::fromCents(amount < 0 ? -cents : cents));
}

QString thousandsSeparator(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return QString(QChar(0x00A0));
    return locale.groupSeparator();
}

// The minus comes from the amount, so −0.05 gives "-0 руб. 05 коп.".
QString SumRubKop(Money amount, const QLocale &locale)
{
    const int kop = amount.fraction();
    return (amount.isNegative() ? QStringLiteral("-") : QString()) +
           groupDigits(QString::number(amount.abs().whole()), thousandsSeparator(locale)) +
           QStringLiteral(" руб. ") + (kop < 10 ? QStringLiteral("0") : QString()) + QString::number(kop) +
           QStringLiteral(" коп.");
}

QString SumRubKop(double amount, const QLocale &locale)
{
    return SumRubKop(Money::fromDouble(amount), locale);
}

// The whole part of the rounded text is grouped and its point is replaced by the locale's decimal
// point; with 0 decimals only the grouped digits are returned.
QString thousandsText(double value, int decimals, const QLocale &locale)
{
    const QString fixed = QString::number(DRound(decimals, value), 'f', decimals);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? fixed : fixed.left(point);
    const QString separator = thousandsSeparator(locale);
    const QString decimalPoint =
        locale.language() == QLocale::C ? QStringLiteral(".") : locale.decimalPoint();
    return groupDigits(whole, separator) + (point < 0 ? QString() : decimalPoint + fixed.mid(point + 1));
}

// For 1.005 to 2 decimals, the scaled value printed to about fifteen significant digits reads
// "100.500000000000", so the whole 100 steps away from zero to 101 and "101e-2" reads back as
// 1.01. Negative decimals count as 0.
double DRound(int decimals, double x)
{
    if (!std::isfinite(x))
        return x;
    const int n = decimals > 0 ? decimals : 0;
    for (int i = 0; i < n; ++i)
        x *= 10;
    // Fifteen significant digits hide the binary error: 100.49999999999999 reads 100.500000000000.
    const QString wide = QString::number(x, 'f', 15);
    const int p = std::max(1, 16 - int(wide.indexOf(QLatin1Char('.')) + 1));
    const QString text = QString::number(x, 'f', p);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    double whole = text.left(point).toDouble();
    if (text.mid(point).toDouble() >= 0.5)
        whole += x >= 0 ? 1 : -1;
    if (n == 0)
        return whole + 0.0;
    // Read back as decimal text, so the result is the double nearest to it (0.13, not 0.13000000000000003).
    return (QString::number(whole, 'f', 0) + QStringLiteral("e-") + QString::number(n)).toDouble() + 0.0;
}

// Runs of blanks and line breaks count as one gap. The first two gaps start the next part, and
// later gaps become one blank inside the third part.
Fio GetFIO(const QString &fullName)
{
    QString parts[3];
    int part = 0;
    bool inGap = false;
    for (const QChar c : fullName.trimmed()) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            inGap = true;
            continue;
        }
        if (inGap) {
            if (part < 2)
                ++part;
            else
                parts[part] += QLatin1Char(' ');
        }
        inGap = false;
        parts[part] += c;
    }
    return {parts[0].trimmed(), parts[1].trimmed(), parts[2].trimmed()};
}

QString FAc(const QString &text)
{
    QString digits;
    for (const QChar c : text.trimmed()) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

QString FAc0(const QString &text)
{
    const QString digits = FAc(text);
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}
