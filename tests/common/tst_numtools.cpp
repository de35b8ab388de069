/*
 * Checks the Russian number and name helpers: choosing a plural form, numbers and ruble amounts in
 * words, amounts with grouped thousands, decimal rounding of doubles, splitting a full name, and
 * stripping text down to digits. Most tests are Qt data-driven pairs, where the _data slot lists
 * named rows and its twin fetches each row with QFETCH and makes one comparison. One test instead
 * cross-checks NumberToWords against the num2words package, run through /usr/bin/python3 over
 * thousands of generated numbers. It normalises two known differences before comparing and skips
 * itself when the interpreter or package cannot run. Rows pass their locale explicitly, so results
 * do not depend on the machine's default locale.
 */
#include "common/numtools.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

class TstNumTools : public QObject
{
    Q_OBJECT

private slots:
    void pluralForm_data();
    void pluralForm();
    void numberToWords_data();
    void numberToWords();
    void numberToWordsAgreesWithSpeller();
    void sumPropis_data();
    void sumPropis();
    void sumRubKop_data();
    void sumRubKop();
    void thousandsText_data();
    void thousandsText();
    void dround_data();
    void dround();
    void getFio_data();
    void getFio();
    void digits_data();
    void digits();
};

void TstNumTools::pluralForm_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("form");
    // The form is chosen from the last two digits. Endings 11 to 14 take the many form; otherwise
    // a last digit of 1 takes one, 2 to 4 take few, and anything else, zero included, takes many.
    QTest::newRow("1") << QStringLiteral("1") << QStringLiteral("one");
    QTest::newRow("2") << QStringLiteral("2") << QStringLiteral("few");
    QTest::newRow("4") << QStringLiteral("4") << QStringLiteral("few");
    QTest::newRow("5") << QStringLiteral("5") << QStringLiteral("many");
    QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("many");
    QTest::newRow("11") << QStringLiteral("11") << QStringLiteral("many");
    QTest::newRow("12") << QStringLiteral("12") << QStringLiteral("many");
    QTest::newRow("14") << QStringLiteral("14") << QStringLiteral("many");
    QTest::newRow("15") << QStringLiteral("15") << QStringLiteral("many");
    QTest::newRow("21") << QStringLiteral("21") << QStringLiteral("one");
    QTest::newRow("22") << QStringLiteral("22") << QStringLiteral("few");
    // 111 ends in 11, so it takes many; 1001 ends in 01, so it takes one. Only the last two digits
    // count, whatever the length.
    QTest::newRow("only last two digits: 111") << QStringLiteral("111") << QStringLiteral("many");
    QTest::newRow("only last two digits: 1001") << QStringLiteral("1001") << QStringLiteral("one");
    QTest::newRow("1000 is many") << QStringLiteral("1000") << QStringLiteral("many");
    // Leading zeros do not change the choice: 05 is treated as 5 and 03 as 3.
    QTest::newRow("leading zero 05") << QStringLiteral("05") << QStringLiteral("many");
    QTest::newRow("leading zero 03") << QStringLiteral("03") << QStringLiteral("few");
    // Empty or non-numeric text falls to the many form rather than failing.
    QTest::newRow("empty") << QString() << QStringLiteral("many");
    QTest::newRow("not a number") << QStringLiteral("ab") << QStringLiteral("many");
}

void TstNumTools::pluralForm()
{
    QFETCH(QString, digits);
    QFETCH(QString, form);
    QCOMPARE(PluralForm(digits, QStringLiteral("one"), QStringLiteral("few"), QStringLiteral("many")), form);
}

void TstNumTools::numberToWords_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("words");
    // Zero in any spelling, including empty and all-zero text, gives the word for zero,
    // capitalised like every result.
    QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("Ноль");
    QTest::newRow("empty") << QString() << QStringLiteral("Ноль");
    QTest::newRow("000") << QStringLiteral("000") << QStringLiteral("Ноль");
    QTest::newRow("1") << QStringLiteral("1") << QStringLiteral("Один");
    QTest::newRow("2") << QStringLiteral("2") << QStringLiteral("Два");
    QTest::newRow("10") << QStringLiteral("10") << QStringLiteral("Десять");
    QTest::newRow("19") << QStringLiteral("19") << QStringLiteral("Девятнадцать");
    QTest::newRow("100") << QStringLiteral("100") << QStringLiteral("Сто");
    // Before тысяча, the numbers 1 and 2 take the feminine forms Одна and Две, unlike Один and Два
    // on their own.
    QTest::newRow("1000") << QStringLiteral("1000") << QStringLiteral("Одна тысяча");
    QTest::newRow("2002") << QStringLiteral("2002") << QStringLiteral("Две тысячи два");
    QTest::newRow("11000") << QStringLiteral("11000") << QStringLiteral("Одиннадцать тысяч");
    // In 12000 the teen word covers both the tens and the units of the thousands triad, and the
    // plural form follows 12, so the result uses тысяч.
    QTest::newRow("12000 teen takes the units")
        << QStringLiteral("12000") << QStringLiteral("Двенадцать тысяч");
    QTest::newRow("100000 hundreds alone") << QStringLiteral("100000") << QStringLiteral("Сто тысяч");
    QTest::newRow("1000000") << QStringLiteral("1000000") << QStringLiteral("Один миллион");
    // An all-zero triad in the middle adds neither number words nor its scale word, so 2000005 has
    // no тысяч.
    QTest::newRow("zero triad has no scale")
        << QStringLiteral("2000005") << QStringLiteral("Два миллиона пять");
    QTest::newRow("22 million") << QStringLiteral("22000000") << QStringLiteral("Двадцать два миллиона");
    QTest::newRow("leading zeros") << QStringLiteral("0021") << QStringLiteral("Двадцать один");
    // A character that is not a digit keeps its place but counts as zero, so 1x5 is read as 105.
    QTest::newRow("non-digit counts as zero") << QStringLiteral("1x5") << QStringLiteral("Сто пять");
    // The expected text keeps the quintillion plural as NumberToWords writes it; the speller test
    // maps that spelling before comparing.
    QTest::newRow("quintillions, many form as the system writes it")
        << QStringLiteral("5000000000000000000") << QStringLiteral("Пять квинтиллинов");
    // 27 digits make nine triads, the largest count here that still carries a scale word: 101
    // followed by 24 zeros reads as 101 septillion.
    QTest::newRow("27 digits") << QStringLiteral("101000000000000000000000000")
                               << QStringLiteral("Сто один септиллион");
    // With 28 digits the top triad lies above the last scale, so only its number word is written,
    // and the zero triads below it add nothing.
    QTest::newRow("beyond 27 digits: no scale word")
        << QStringLiteral("2000000000000000000000000000") << QStringLiteral("Два");
}

void TstNumTools::numberToWords()
{
    QFETCH(QString, digits);
    QFETCH(QString, words);
    QCOMPARE(NumberToWords(digits), words);
}

namespace {

// Numbers across every scale: all of 0..2000, then thousands, millions and
// long numbers with random digits (fixed seed, so a failure repeats).
QStringList sampleNumbers()
{
    QStringList numbers;
    // Every value up to 2000 covers each units, teens, tens and hundreds combination, plus the
    // first two thousands.
    for (int i = 0; i <= 2000; ++i)
        numbers << QString::number(i);
    // Steps of 997 and then 1999993 give about a thousand spread values in each range, with their
    // low triads varying from one value to the next.
    for (int i = 2001; i < 1000000; i += 997)
        numbers << QString::number(i);
    for (qint64 i = 1000000; i < 2000000000; i += 1999993)
        numbers << QString::number(i);
    QRandomGenerator random(20220805);
    for (int i = 0; i < 1000; ++i) {
        // Lengths run from 1 to 27 digits, and the first digit is 1 to 9, so no generated number
        // has a leading zero.
        const int length = 1 + int(random.bounded(27));
        QString digits = QString::number(1 + random.bounded(9));
        for (int d = 1; d < length; ++d) {
            // Runs of zeros make empty triads more likely.
            digits += random.bounded(3) == 0 ? QLatin1Char('0') : QChar(u'0' + random.bounded(10));
        }
        numbers << digits;
    }
    return numbers;
}

// Where our words are the system's own and differ from the usual spelling.
QString normalised(QString words)
{
    // Applied to our text only; the speller's output is only trimmed.
    words.replace(QStringLiteral("квинтиллинов"), QStringLiteral("квинтиллионов"));
    // Only the first letter is lower-cased, to match the speller's lower-case start; the rest of
    // the two texts must match as written.
    return words.left(1).toLower() + words.mid(1);
}

} // namespace

void TstNumTools::numberToWordsAgreesWithSpeller()
{
    // Differences from that speller, normalised before comparing:
    // - our first letter is upper-case;
    // - the many form of quintillion is written "квинтиллинов".
    const QStringList numbers = sampleNumbers();
    // The script reads one integer per line from stdin and prints its Russian words on one line,
    // so output line i belongs to input line i.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import sys\n"
                                                       "from num2words import num2words\n"
                                                       "for line in sys.stdin:\n"
                                                       "    print(num2words(int(line), lang='ru'))\n")});
    // A missing interpreter skips the test instead of failing it.
    if (!python.waitForStarted())
        QSKIP("/usr/bin/python3 is not available");
    // The trailing newline ends the last number's line. Closing the write channel gives the script
    // end-of-input, so its loop finishes.
    python.write(numbers.join(QLatin1Char('\n')).toUtf8() + '\n');
    python.closeWriteChannel();
    // Allows thirty seconds for the whole batch of roughly five thousand numbers.
    QVERIFY(python.waitForFinished(30000));
    // A non-zero exit, such as when num2words cannot be imported, also skips the test and puts the
    // script's error text in the message.
    if (python.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("num2words failed: ") +
                         QString::fromUtf8(python.readAllStandardError())));
    const QStringList expected = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The output ends with a newline, so the split has one more entry than there are numbers;
    // fewer lines would mean the script stopped early.
    QVERIFY(expected.size() > numbers.size());
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        // Trimming drops any carriage return or spaces on the speller's line. The first mismatch
        // fails the test, showing the number and both texts.
        const QString ours = normalised(NumberToWords(numbers.at(i)));
        if (ours != expected.at(i).trimmed())
            QFAIL(qPrintable(numbers.at(i) + QStringLiteral(": ") + ours + QStringLiteral(" / ") +
                             expected.at(i)));
    }
}

void TstNumTools::sumPropis_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    // Rubles are written in words and kopecks as two digits, and each unit word follows the plural
    // rule of its own number: 1234 рубля, 05 копеек.
    QTest::newRow("1234.05") << 1234.05
                             << QStringLiteral("Одна тысяча двести тридцать четыре рубля 05 копеек");
    QTest::newRow("0") << 0.0 << QStringLiteral("Ноль рублей 00 копеек");
    // Thousands stay feminine inside an amount too: двадцать одна тысяча.
    QTest::newRow("21000") << 21000.0 << QStringLiteral("Двадцать одна тысяча рублей 00 копеек");
    // The kopeck word takes its one, few or many form by the same last-two-digits rule: 01
    // копейка, 22 копейки, 11 копеек.
    QTest::newRow("1 ruble 1 kopeck") << 1.01 << QStringLiteral("Один рубль 01 копейка");
    QTest::newRow("2 rubles 22 kopecks") << 2.22 << QStringLiteral("Два рубля 22 копейки");
    QTest::newRow("11 rubles 11 kopecks") << 11.11 << QStringLiteral("Одиннадцать рублей 11 копеек");
    QTest::newRow("kopecks 99") << 5.99 << QStringLiteral("Пять рублей 99 копеек");
    QTest::newRow("kopecks 10, no padding") << 3.1 << QStringLiteral("Три рубля 10 копеек");
    // 0.125 is exactly representable, so this row is a true half kopeck; the expected 12 means
    // SumPropis resolves it to the even kopeck.
    QTest::newRow("kopecks tie to even: 0.125") << 0.125 << QStringLiteral("Ноль рублей 12 копеек");
    QTest::newRow("million") << 1000000.5 << QStringLiteral("Один миллион рублей 50 копеек");
    // 999999999999999 is below 2^53, so the double holds it exactly and every triad up to the
    // trillions is spelled out.
    QTest::newRow("just below 10^15")
        << 999999999999999.0
        << QStringLiteral("Девятьсот девяносто девять триллионов девятьсот девяносто "
                          "девять миллиардов девятьсот девяносто девять миллионов "
                          "девятьсот девяносто девять тысяч девятьсот девяносто "
                          "девять рублей 00 копеек");
}

void TstNumTools::sumPropis()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(SumPropis(amount), text);
}

void TstNumTools::sumRubKop_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    const QLocale c(QLocale::C);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString nbsp(QChar(0x00A0));
    // With the C locale the thousands are expected to be split by a no-break space, and with US
    // English by a comma. The kopeck part and the unit words are the same in both.
    QTest::newRow("1234.5, C locale")
        << 1234.5 << c << QStringLiteral("1") + nbsp + QStringLiteral("234 руб. 50 коп.");
    QTest::newRow("1234.5, English") << 1234.5 << english << QStringLiteral("1,234 руб. 50 коп.");
    // Kopecks are always two digits, zero-padded: 7.05 gives 05, and zero gives 00.
    QTest::newRow("small kopecks padded") << 7.05 << c << QStringLiteral("7 руб. 05 коп.");
    QTest::newRow("zero") << 0.0 << c << QStringLiteral("0 руб. 00 коп.");
    // 2.125 is an exact half kopeck and is expected to round up to 13.
    QTest::newRow("kopecks half rounds up") << 2.125 << c << QStringLiteral("2 руб. 13 коп.");
    QTest::newRow("kopecks of 0.29") << 0.29 << c << QStringLiteral("0 руб. 29 коп.");
    QTest::newRow("no separator below 1000") << 999.99 << english << QStringLiteral("999 руб. 99 коп.");
    QTest::newRow("millions") << 1234567.0 << english << QStringLiteral("1,234,567 руб. 00 коп.");
    QTest::newRow("exact thousands") << 100000.0 << english << QStringLiteral("100,000 руб. 00 коп.");
}

void TstNumTools::sumRubKop()
{
    QFETCH(double, amount);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(SumRubKop(amount, locale), text);
}

void TstNumTools::thousandsText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString nbsp(QChar(0x00A0));
    // The separator is taken from the Russian locale itself, so the row matches whatever character
    // that locale's data uses, with a comma before the two decimals.
    QTest::newRow("price in a Russian list")
        << 1234.5 << russian << QStringLiteral("1") + russian.groupSeparator() + QStringLiteral("234,50");
    // The C locale is expected to group with no-break spaces and to use a point for the decimals.
    QTest::newRow("C locale") << 1234567.0 << QLocale(QLocale::C)
                              << QStringLiteral("1") + nbsp + QStringLiteral("234") + nbsp +
                                     QStringLiteral("567.00");
    QTest::newRow("below a thousand") << 999.99 << english << QStringLiteral("999.99");
    // 1.005 lies just below the half as a double, yet is expected to round up to 1.01.
    QTest::newRow("half a kopeck rounds up") << 1.005 << english << QStringLiteral("1.01");
    // The minus goes before the first group: -1,234.50.
    QTest::newRow("negative") << -1234.5 << english << QStringLiteral("-1,234.50");
    QTest::newRow("zero") << 0.0 << english << QStringLiteral("0.00");
}

void TstNumTools::thousandsText()
{
    QFETCH(double, value);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    // The second argument is the number of decimals; every row uses 2, so zero prints as 0.00.
    QCOMPARE(::thousandsText(value, 2, locale), text);
}

void TstNumTools::dround_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("rounded");
    // DRound rounds the written decimal half away from zero: 1.005 and -2.675, stored just below
    // their halves, still become 1.01 and -2.68.
    QTest::newRow("1.005") << 2 << 1.005 << QStringLiteral("1.01");
    QTest::newRow("-2.675") << 2 << -2.675 << QStringLiteral("-2.68");
    // 2.5 rounding to 3 and 3.5 rounding to 4 show that halves are not rounded to even.
    QTest::newRow("2.5 to 0") << 0 << 2.5 << QStringLiteral("3");
    QTest::newRow("-0.5 to 0") << 0 << -0.5 << QStringLiteral("-1");
    QTest::newRow("0.125") << 2 << 0.125 << QStringLiteral("0.13");
    QTest::newRow("0.115") << 2 << 0.115 << QStringLiteral("0.12");
    QTest::newRow("1.015") << 2 << 1.015 << QStringLiteral("1.02");
    QTest::newRow("below half") << 2 << 0.1249 << QStringLiteral("0.12");
    QTest::newRow("negative below half") << 2 << -0.1249 << QStringLiteral("-0.12");
    QTest::newRow("3.5 to 0") << 0 << 3.5 << QStringLiteral("4");
    // -0.4 rounds to zero, and the final check in dround requires that zero to be +0, not -0.
    QTest::newRow("-0.4 gives zero") << 0 << -0.4 << QStringLiteral("0");
    // A negative count of decimals acts like 0, rounding 1234.5 to the whole number 1235.
    QTest::newRow("negative decimals as 0") << -2 << 1234.5 << QStringLiteral("1235");
    QTest::newRow("3 decimals") << 3 << 2.0005 << QStringLiteral("2.001");
    // An already round value must come back as the same double.
    QTest::newRow("already round") << 2 << 10.1 << QStringLiteral("10.1");
    // Nine integer digits plus two decimals still round exactly: 123456789.125 becomes
    // 123456789.13.
    QTest::newRow("large amount") << 2 << 123456789.125 << QStringLiteral("123456789.13");
    QTest::newRow("0.0701") << 2 << 0.0701 << QStringLiteral("0.07");
}

void TstNumTools::dround()
{
    QFETCH(int, decimals);
    QFETCH(double, x);
    QFETCH(QString, rounded);
    const double result = DRound(decimals, x);
    // Exactly the double nearest to the decimal, so it compares equal to a literal.
    QCOMPARE(QString::number(result, 'g', 17), QString::number(rounded.toDouble(), 'g', 17));
    // Fails only when the result is a zero with its sign bit set, so negative inputs that round to
    // zero must return +0.
    QVERIFY(!std::signbit(result) || result != 0);
}

void TstNumTools::getFio_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("patronymic");
    // Words are split on any run of spaces, CR or LF. The first word is the surname, the second
    // the name, and everything after is the patronymic.
    QTest::newRow("plain") << QStringLiteral("Иванов Иван Иванович") << QStringLiteral("Иванов")
                           << QStringLiteral("Иван") << QStringLiteral("Иванович");
    QTest::newRow("blanks and line break")
        << QStringLiteral("   Петров   Пётр\r\nПетрович  ") << QStringLiteral("Петров")
        << QStringLiteral("Пётр") << QStringLiteral("Петрович");
    QTest::newRow("bare line feeds") << QStringLiteral("Сидоров\n\nСидор\nСидорович")
                                     << QStringLiteral("Сидоров") << QStringLiteral("Сидор")
                                     << QStringLiteral("Сидорович");
    // Words after the third are kept in the patronymic, joined by a single space however they were
    // separated.
    QTest::newRow("fourth word stays in the patronymic")
        << QStringLiteral("Алиев Рашид Мамед  оглы") << QStringLiteral("Алиев") << QStringLiteral("Рашид")
        << QStringLiteral("Мамед оглы");
    QTest::newRow("fourth word after a line break")
        << QStringLiteral("Алиев Рашид Мамед\r\nоглы") << QStringLiteral("Алиев") << QStringLiteral("Рашид")
        << QStringLiteral("Мамед оглы");
    // Missing parts come back as empty strings, and surrounding blanks are dropped.
    QTest::newRow("surname only") << QStringLiteral(" Смит ") << QStringLiteral("Смит") << QString()
                                  << QString();
    QTest::newRow("two words") << QStringLiteral("Смит\nДжон") << QStringLiteral("Смит")
                               << QStringLiteral("Джон") << QString();
    // Empty or all-blank input gives three empty parts.
    QTest::newRow("empty") << QString() << QString() << QString() << QString();
    QTest::newRow("blanks only") << QStringLiteral(" \r\n ") << QString() << QString() << QString();
}

void TstNumTools::getFio()
{
    QFETCH(QString, fullName);
    QFETCH(QString, surname);
    QFETCH(QString, name);
    QFETCH(QString, patronymic);
    const Fio fio = GetFIO(fullName);
    QCOMPARE(fio.surname, surname);
    QCOMPARE(fio.name, name);
    QCOMPARE(fio.patronymic, patronymic);
}

void TstNumTools::digits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("digitsOrZero");
    // FAc keeps only the digits, in their order; FAc0 does the same but returns "0" when no digits
    // are left.
    QTest::newRow("phone") << QStringLiteral(" +7 (495) 123-45-67 ") << QStringLiteral("74951234567")
                           << QStringLiteral("74951234567");
    // The result is a string, so leading zeros stay.
    QTest::newRow("leading zeros kept")
        << QStringLiteral("007") << QStringLiteral("007") << QStringLiteral("007");
    QTest::newRow("no digits") << QStringLiteral("нет") << QString() << QStringLiteral("0");
    QTest::newRow("empty") << QString() << QString() << QStringLiteral("0");
    QTest::newRow("decimal point dropped")
        << QStringLiteral("12.50") << QStringLiteral("1250") << QStringLiteral("1250");
    // Only ASCII 0 to 9 count: the two non-ASCII digits are dropped and only the 3 remains.
    QTest::newRow("non-ASCII digits are not digits")
        << QStringLiteral("١٢3") << QStringLiteral("3") << QStringLiteral("3");
}

void TstNumTools::digits()
{
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QFETCH(QString, digitsOrZero);
    QCOMPARE(FAc(text), digits);
    QCOMPARE(FAc0(text), digitsOrZero);
}

// Runs the slots without creating a GUI application object.
QTEST_GUILESS_MAIN(TstNumTools)
#include "tst_numtools.moc"
