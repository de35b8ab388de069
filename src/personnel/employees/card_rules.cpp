/*
 * Pure checks and display texts for the employee card: check-digit validation of the tax number
 * and of SNILS text, name capitalisation, sex derived from a patronymic, service-length texts, the
 * passport summary line and the 1910 blank-date rule. Every function works only on its arguments.
 * isBlankDate is shared by the service texts and by dateText, so moving its cutoff changes what
 * all of them show as empty.
 */
#include "personnel/employees/card_rules.h"

#include "common/dates.h"
#include "common/text_case.h"

#include <QRegularExpression>

namespace card_rules {

namespace {

// Takes a weighted sum of the first count digits and reduces it mod 11, then mod 10, so a
// remainder of 10 yields 0. A sum of 120 gives 120 % 11 = 10, then 0; a sum of 123 gives 2. The
// caller must ensure digits holds at least count characters.
int checkDigit(const QString &digits, const int *weights, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digits.at(i).digitValue() * weights[i];
    return sum % 11 % 10;
}

// Also true for an empty text; CheckINN relies on the length checks that follow to reject it.
bool allDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

bool CheckINN(const QString &inn)
{
    if (!allDigits(inn))
        return false;
    static const int w10[] = {2, 4, 10, 3, 5, 9, 4, 6, 8};
    static const int w11[] = {7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    static const int w12[] = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    // A ten-digit number has one check digit, in position 9. A twelve-digit one has two, and the
    // second is computed over the first eleven digits, including the first check digit.
    if (inn.size() == 10)
        return checkDigit(inn, w10, 9) == inn.at(9).digitValue();
    if (inn.size() == 12)
        return checkDigit(inn, w11, 10) == inn.at(10).digitValue() &&
               checkDigit(inn, w12, 11) == inn.at(11).digitValue();
    return false;
}

Snils NStrPFR(const QString &text)
{
    static const QRegularExpression formatted(QStringLiteral("^[0-9]{3}-[0-9]{3}-[0-9]{3} [0-9]{2}$"));
    static const QRegularExpression bare(QStringLiteral("^[0-9]{11}$"));
    const QString trimmed = text.trimmed();
    const bool wellFormed = formatted.match(trimmed).hasMatch();
    // Text matching neither pattern, such as spaces inside or a wrong grouping, stops here before
    // any digit is read, so digits below always has 11 characters.
    if (!wellFormed && !bare.match(trimmed).hasMatch())
        return Snils::NotElevenDigits;
    QString digits;
    for (const QChar c : trimmed) {
        if (c.isDigit())
            digits += c;
    }
    // Weights the first nine digits 9 down to 1. The control number is the sum mod 101, with 100
    // folded to 0: a sum of 205 gives 3, so the last two digits must read 03.
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += digits.at(i).digitValue() * (9 - i);
    int control = sum % 101;
    if (control == 100)
        control = 0;
    if (digits.right(2).toInt() != control)
        return Snils::BadChecksum;
    // The checksum is judged before the layout. A correct bare number therefore reports BadFormat,
    // while a wrong one reports BadChecksum whatever its form.
    return wellFormed ? Snils::Valid : Snils::BadFormat;
}

QString snilsMessage(Snils result)
{
    switch (result) {
    case Snils::Valid:
        return {};
    case Snils::NotElevenDigits:
        return QStringLiteral("Неверный СНИЛС: нужно 11 цифр в виде 999-999-999 99");
    case Snils::BadChecksum:
        return QStringLiteral("Неверный СНИЛС");
    case Snils::BadFormat:
        return QStringLiteral("Неверный формат СНИЛС: 999-999-999 99");
    }
    return {};
}

QString capitalised(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return t;
    // Characters beyond position 41 are kept as typed; for "иВАНОВ" the result is "Иванов".
    return upperWin1251(t.left(1)) + t.mid(1, 40).toLower() + t.mid(41);
}

QString sexFromPatronymic(const QString &patronymic)
{
    // Compares the upper-cased last two letters, so case and surrounding spaces do not matter; a
    // patronymic shorter than two characters yields nothing.
    const QString end = upperWin1251(patronymic.trimmed()).right(2);
    if (end == QStringLiteral("НА") || end == QStringLiteral("ЗЫ"))
        return QStringLiteral("Ж");
    if (end == QStringLiteral("ИЧ") || end == QStringLiteral("ЛЫ"))
        return QStringLiteral("М");
    return {};
}

QString serviceYearsMonths(const QDate &hired, const QDate &on)
{
    if (isBlankDate(hired) || !on.isValid())
        return {};
    // A hiring date after the reference date shows as zero years and months instead of a negative
    // span.
    const MonthsCount span = hired > on ? MonthsCount{} : GetMonthsCount(hired, on);
    return QStringLiteral("%1 лет, %2 мес").arg(span.years).arg(span.months);
}

QString serviceLabel(const QDate &hired, const QDate &on)
{
    if (isBlankDate(hired) || !on.isValid())
        return {};
    const MonthsCount span = hired > on ? MonthsCount{} : GetMonthsCount(hired, on);
    return QStringLiteral("%1 лет %2 мес %3 дн на %4")
        .arg(span.years)
        .arg(span.months)
        .arg(span.days)
        .arg(dateText(on));
}

QString passportSummary(const QString &koddoc, const QString &ser1, const QString &pass, const QDate &datvyd,
                        const QString &vydan)
{
    const QString kind = koddoc.trimmed();
    QString text =
        kind.isEmpty() || kind == QStringLiteral("21") ? QStringLiteral("ПасРФ") : QStringLiteral("ПасИНО");
    text += QStringLiteral(", ") + ser1.trimmed() + QLatin1Char(' ') + pass.trimmed();
    // Issue dates on or before 01.01.1950 are left out of the text.
    if (datvyd.isValid() && datvyd > QDate(1950, 1, 1))
        text += QStringLiteral(", выдан ") + dateText(datvyd);
    return text + QLatin1Char(' ') + vydan.trimmed();
}

bool isBlankDate(const QDate &date)
{
    return !date.isValid() || date < QDate(1910, 1, 1);
}

QString dateText(const QDate &date)
{
    return isBlankDate(date) ? QString() : date.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace card_rules
