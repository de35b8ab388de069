#pragma once

#include <QDate>
#include <QString>

// The checks and derived texts of the employee card that need no database.
namespace card_rules {

// CheckINN: 10 or 12 digits whose check digits match. Anything else is invalid.
bool CheckINN(const QString &inn);

enum class Snils {
    Valid,
    NotElevenDigits, // anything but 11 digits, bare or as "999-999-999 99"
    BadChecksum,     // 11 digits whose control number does not match
    BadFormat        // a right number typed without the separators
};

// NStrPFR on a trimmed, non-blank text.
Snils NStrPFR(const QString &text);
// The warning for a result; empty for Valid.
QString snilsMessage(Snils result);

// A surname, first name or patronymic as the card keeps it: trimmed, the
// first character upper-case, characters 2 to 41 lower-case.
QString capitalised(const QString &text);

// "М" or "Ж" from the last two letters of a patronymic; empty when they tell nothing.
QString sexFromPatronymic(const QString &patronymic);

// The grid's "Стаж": whole years " лет, " remaining months " мес" from the
// hiring date to the date. Blank without a hiring date; a hiring date after
// the date counts as no service yet.
QString serviceYearsMonths(const QDate &hired, const QDate &on);
// The card's label: years "лет ", months "мес ", days "дн на " and the date.
QString serviceLabel(const QDate &hired, const QDate &on);

// The card's passport summary ("ПасРФ, 4510 123456, выдан 01.02.2010 ...").
QString passportSummary(const QString &koddoc, const QString &ser1, const QString &pass, const QDate &datvyd,
                        const QString &vydan);

// Dates before 01.01.1910 count as empty.
bool isBlankDate(const QDate &date);
QString dateText(const QDate &date);

} // namespace card_rules
