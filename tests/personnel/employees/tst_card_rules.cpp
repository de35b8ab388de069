/*
 * Table-driven checks of the card_rules functions, run without a GUI. Each *_data slot lists named
 * rows, and its partner slot fetches one row and compares the function's result with it. The
 * functions covered are INN and SNILS checking with a message for each SNILS outcome, length of
 * service in two text forms, name capitalisation, sex from a patronymic and the one-line passport
 * summary.
 */
#include "personnel/employees/card_rules.h"

#include <QTest>

// The employee card's checks and derived texts.
class TstCardRules : public QObject
{
    Q_OBJECT

private slots:
    void inn_data();
    void inn();
    void snils_data();
    void snils();
    void snilsMessages();
    void service_data();
    void service();
    void capitalised_data();
    void capitalised();
    void sex_data();
    void sex();
    void passport_data();
    void passport();
};

using card_rules::Snils;

// Valid INNs have only 10 or 12 digits and nothing else. The two wrong 12-digit rows each differ
// from a right one in a single check digit, the 11th or the 12th, so each check digit is tested on
// its own.
void TstCardRules::inn_data()
{
    QTest::addColumn<QString>("inn");
    QTest::addColumn<bool>("valid");
    QTest::newRow("10 digits right") << "7707083893" << true;
    QTest::newRow("10 digits, check digit off by one") << "7707083894" << false;
    QTest::newRow("12 digits right") << "500123456750" << true;
    QTest::newRow("12 digits right, other") << "771014067988" << true;
    QTest::newRow("12: 11th right, 12th wrong") << "500123456751" << false;
    QTest::newRow("12: 11th wrong, 12th as computed") << "500123456740" << false;
    QTest::newRow("11 digits") << "77070838931" << false;
    QTest::newRow("9 digits") << "770708389" << false;
    QTest::newRow("letter inside") << "77070838A3" << false;
    QTest::newRow("blank inside") << "7707 83893" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("13 digits") << "5001234567501" << false;
}

void TstCardRules::inn()
{
    QFETCH(QString, inn);
    QFETCH(bool, valid);
    QCOMPARE(card_rules::CheckINN(inn), valid);
}

// The rows fix which outcome wins. A wrong control pair is reported even on bare digits, while
// bare digits with a right control give BadFormat. Any other text that is not eleven digits, bare
// or laid out as 999-999-999 99 with blanks only around it, gives NotElevenDigits.
void TstCardRules::snils_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Snils>("result");
    // With weights 9 down to 1, the digits 112233445 sum to 9+8+14+12+15+12+12+8+5 = 95, which is
    // the control written here.
    QTest::newRow("formatted, right") << "112-233-445 95" << Snils::Valid;
    QTest::newRow("formatted, blanks around") << "  123-456-789 64 " << Snils::Valid;
    QTest::newRow("formatted, wrong control") << "112-233-445 96" << Snils::BadChecksum;
    QTest::newRow("bare digits, right") << "11223344595" << Snils::BadFormat;
    QTest::newRow("bare digits, wrong") << "11223344590" << Snils::BadChecksum;
    // The same weighting gives 100 for 100356355, and 101 for 100079190 two rows down. Both must
    // be written as control 00. Writing 100 as three digits gives twelve digits.
    QTest::newRow("control 100 counts as 0") << "100-356-355 00" << Snils::Valid;
    QTest::newRow("control 100 is not 100") << "100356355100" << Snils::NotElevenDigits;
    QTest::newRow("control 101 gives 0") << "100-079-190 00" << Snils::Valid;
    QTest::newRow("ten digits formatted") << "112-233-445 9" << Snils::NotElevenDigits;
    QTest::newRow("twelve digits") << "112233445950" << Snils::NotElevenDigits;
    QTest::newRow("short") << "123" << Snils::NotElevenDigits;
    QTest::newRow("four characters") << "12-3" << Snils::NotElevenDigits;
    QTest::newRow("other separators") << "112 233 445 95" << Snils::NotElevenDigits;
    QTest::newRow("separators misplaced") << "1122-33-445 95" << Snils::NotElevenDigits;
    QTest::newRow("letters") << "абв-где-жзи 12" << Snils::NotElevenDigits;
    QTest::newRow("digits and letters") << "112-233-445 9x" << Snils::NotElevenDigits;
}

void TstCardRules::snils()
{
    QFETCH(QString, text);
    QFETCH(Snils, result);
    QCOMPARE(card_rules::NStrPFR(text), result);
}

// Valid maps to an empty text. NotElevenDigits is checked only for its opening words here; the
// card test compares its full text.
void TstCardRules::snilsMessages()
{
    QCOMPARE(card_rules::snilsMessage(Snils::Valid), QString());
    QCOMPARE(card_rules::snilsMessage(Snils::BadChecksum), QStringLiteral("Неверный СНИЛС"));
    QCOMPARE(card_rules::snilsMessage(Snils::BadFormat),
             QStringLiteral("Неверный формат СНИЛС: 999-999-999 99"));
    QVERIFY(card_rules::snilsMessage(Snils::NotElevenDigits).startsWith(QStringLiteral("Неверный СНИЛС")));
}

// Each row gives both forms for the same dates. The grid text has years and months only. The label
// adds days and the 'on' date as dd.MM.yyyy. The rows are month-end starts, leap days and year
// ends: for example, 31 January to 29 February 2024 is expected as 29 days, not a month.
void TstCardRules::service_data()
{
    QTest::addColumn<QDate>("hired");
    QTest::addColumn<QDate>("on");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("label");
    QTest::newRow("31 January to 1 March") << QDate(2023, 1, 31) << QDate(2023, 3, 1) << "0 лет, 1 мес"
                                           << "0 лет 1 мес 1 дн на 01.03.2023";
    QTest::newRow("mid February to March next year")
        << QDate(2023, 2, 15) << QDate(2024, 3, 10) << "1 лет, 0 мес"
        << "1 лет 0 мес 24 дн на 10.03.2024";
    QTest::newRow("31 January to 29 February, leap")
        << QDate(2024, 1, 31) << QDate(2024, 2, 29) << "0 лет, 0 мес"
        << "0 лет 0 мес 29 дн на 29.02.2024";
    QTest::newRow("29 February to 28 February") << QDate(2020, 2, 29) << QDate(2021, 2, 28) << "0 лет, 11 мес"
                                                << "0 лет 11 мес 27 дн на 28.02.2021";
    QTest::newRow("29 February to 1 March") << QDate(2020, 2, 29) << QDate(2021, 3, 1) << "1 лет, 0 мес"
                                            << "1 лет 0 мес 0 дн на 01.03.2021";
    QTest::newRow("28 February to 28 February over a leap day")
        << QDate(2023, 2, 28) << QDate(2024, 2, 28) << "1 лет, 0 мес"
        << "1 лет 0 мес 0 дн на 28.02.2024";
    QTest::newRow("31 March to 30 April") << QDate(2024, 3, 31) << QDate(2024, 4, 30) << "0 лет, 0 мес"
                                          << "0 лет 0 мес 30 дн на 30.04.2024";
    QTest::newRow("31 December to 31 January") << QDate(2023, 12, 31) << QDate(2024, 1, 31) << "0 лет, 1 мес"
                                               << "0 лет 1 мес 0 дн на 31.01.2024";
    QTest::newRow("six years over a year end") << QDate(2019, 11, 30) << QDate(2025, 12, 31) << "6 лет, 1 мес"
                                               << "6 лет 1 мес 1 дн на 31.12.2025";
    QTest::newRow("hired on the day") << QDate(2025, 5, 5) << QDate(2025, 5, 5) << "0 лет, 0 мес"
                                      << "0 лет 0 мес 0 дн на 05.05.2025";
    // A hiring date after the 'on' date gives zeros, not a negative length. A missing hiring date,
    // or one before 1910, gives two empty texts.
    QTest::newRow("hired after the date") << QDate(2026, 1, 10) << QDate(2025, 12, 31) << "0 лет, 0 мес"
                                          << "0 лет 0 мес 0 дн на 31.12.2025";
    QTest::newRow("no hiring date") << QDate() << QDate(2025, 12, 31) << ""
                                    << "";
    QTest::newRow("hiring date before 1910") << QDate(1899, 12, 30) << QDate(2025, 12, 31) << ""
                                             << "";
}

void TstCardRules::service()
{
    QFETCH(QDate, hired);
    QFETCH(QDate, on);
    QFETCH(QString, grid);
    QFETCH(QString, label);
    QCOMPARE(card_rules::serviceYearsMonths(hired, on), grid);
    QCOMPARE(card_rules::serviceLabel(hired, on), label);
}

// Blanks around the text are dropped, the first letter is raised and every later letter is
// lowered, including the part after a hyphen. All-blank input gives an empty text.
void TstCardRules::capitalised_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("upper case") << "  ИВАНОВ "
                                << "Иванов";
    QTest::newRow("lower case") << "пётр"
                                << "Пётр";
    QTest::newRow("double") << "римский-КОРСАКОВ"
                            << "Римский-корсаков";
    QTest::newRow("empty") << "   "
                           << "";
    // The 40 middle letters are lowered, while the two after the 41st character keep their case.
    // So the rule stops at 41 characters without cutting the text.
    QTest::newRow("past 41 characters kept")
        << QString(QStringLiteral("а") + QString(40, QChar(0x0411)) + QStringLiteral("ЯЯ"))
        << QString(QStringLiteral("А") + QString(40, QChar(0x0431)) + QStringLiteral("ЯЯ"));
}

void TstCardRules::capitalised()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QCOMPARE(card_rules::capitalised(typed), kept);
}

// The endings -на and -зы give Ж, and -ич and -лы give М. Any other text, empty included, gives an
// empty sex.
void TstCardRules::sex_data()
{
    QTest::addColumn<QString>("patronymic");
    QTest::addColumn<QString>("sex");
    QTest::newRow("-на") << "Петровна"
                         << "Ж";
    QTest::newRow("-ич") << "Петрович"
                         << "М";
    QTest::newRow("-лы") << "Оглы"
                         << "М";
    QTest::newRow("-зы") << "Кызы"
                         << "Ж";
    QTest::newRow("other") << "Петров"
                           << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TstCardRules::sex()
{
    QFETCH(QString, patronymic);
    QFETCH(QString, sex);
    QCOMPARE(card_rules::sexFromPatronymic(patronymic), sex);
}

// Kind "21" and an empty kind both give ПасРФ, and "1" gives ПасИНО. The 2010 issue date appears
// as "выдан dd.MM.yyyy". The 1950 date and the null date are left out.
void TstCardRules::passport_data()
{
    QTest::addColumn<QString>("koddoc");
    QTest::addColumn<QDate>("issued");
    QTest::addColumn<QString>("summary");
    QTest::newRow("Russian, dated") << "21" << QDate(2010, 2, 1)
                                    << "ПасРФ, 4510 123456, выдан 01.02.2010 ОВД";
    QTest::newRow("empty kind counts as Russian") << "" << QDate(1950, 1, 1) << "ПасРФ, 4510 123456 ОВД";
    QTest::newRow("foreign") << "1" << QDate() << "ПасИНО, 4510 123456 ОВД";
}

void TstCardRules::passport()
{
    QFETCH(QString, koddoc);
    QFETCH(QDate, issued);
    QFETCH(QString, summary);
    // Series and number are passed with a leading and a trailing blank; the expected summaries
    // show them trimmed.
    QCOMPARE(card_rules::passportSummary(koddoc, QStringLiteral(" 4510"), QStringLiteral("123456 "), issued,
                                         QStringLiteral("ОВД")),
             summary);
}

// The GUI-less main is enough, because the rules create no widgets.
QTEST_GUILESS_MAIN(TstCardRules)
#include "tst_card_rules.moc"
