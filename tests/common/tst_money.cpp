/*
 * Pins down the whole-cents behaviour of Money and the double-based amount-in-words helpers.
 * Doubles, user text and driver text are each turned into a whole number of cents, and a line's
 * net, VAT and total are rounded. The amount-in-words helpers are checked on totals that fall just
 * short of a kopeck boundary. Each test is a Qt data-driven pair: the _data slot adds named rows,
 * and the slot of the same name fetches one row with QFETCH and compares a single result, so a
 * failure names its row.
 */
#include "common/money.h"

#include "common/numtools.h"
#include "fixture.h"

#include <QTest>

class TstMoney : public QObject
{
    Q_OBJECT

private slots:
    void fromDouble_data();
    void fromDouble();
    void parse_data();
    void parse();
    void databaseText_data();
    void databaseText();
    void lineAmounts_data();
    void lineAmounts();
    void sumOfManyLinesIsExact();
    void sumPropisOfRoundedTotals_data();
    void sumPropisOfRoundedTotals();
    void sumRubKop_data();
    void sumRubKop();
};

void TstMoney::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("cents");
    // 2.675 is stored as a double slightly below the half, so rounding the binary value times 100
    // would give 267. The expected 268 requires fromDouble to treat it as the half it was written
    // as and round it up.
    QTest::newRow(".xx5 up") << 2.675 << qint64(268);
    // Halves round away from zero, so the negative row mirrors the positive one rather than
    // rounding toward plus infinity.
    QTest::newRow(".xx5 negative away from zero") << -2.675 << qint64(-268);
    QTest::newRow("1.005") << 1.005 << qint64(101);
    QTest::newRow("0.125") << 0.125 << qint64(13);
    QTest::newRow("0.115") << 0.115 << qint64(12);
    // 9.995 rounds to 1000 cents, carrying into the units; 9.994 just below it stays at 999.
    QTest::newRow(">= .995 carries") << 9.995 << qint64(1000);
    QTest::newRow("just below .995") << 9.994 << qint64(999);
    // 0.1 + 0.2 evaluates to slightly more than 0.3 as a double and must still give exactly 30
    // cents.
    QTest::newRow("float sum") << 0.1 + 0.2 << qint64(30);
    QTest::newRow("12.999999999999998") << 12.999999999999998 << qint64(1300);
    // -0.001 rounds to zero cents, while -0.005 is a half and goes away from zero to -1.
    QTest::newRow("tiny negative is zero") << -0.001 << qint64(0);
    QTest::newRow("-0.005") << -0.005 << qint64(-1);
}

void TstMoney::fromDouble()
{
    QFETCH(double, value);
    QFETCH(qint64, cents);
    // Whole cents are compared, so no floating-point tolerance is involved.
    QCOMPARE(Money::fromDouble(value).cents(), cents);
}

void TstMoney::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("cents");
    // Both comma and point are accepted as the decimal separator, and a space between digit groups
    // is skipped: "1 234,56" gives 123456 cents.
    QTest::newRow("comma") << QStringLiteral("12,5") << true << qint64(1250);
    QTest::newRow("point") << QStringLiteral("0.3") << true << qint64(30);
    QTest::newRow("grouped") << QStringLiteral("1 234,56") << true << qint64(123456);
    QTest::newRow("negative") << QStringLiteral("-7") << true << qint64(-700);
    // A third decimal is rounded half up straight from the text: 2.675 gives 268 cents and 2.674
    // gives 267.
    QTest::newRow("third decimal rounds up") << QStringLiteral("2.675") << true << qint64(268);
    QTest::newRow("third decimal rounds down") << QStringLiteral("2.674") << true << qint64(267);
    QTest::newRow("leading point") << QStringLiteral(",5") << true << qint64(50);
    // Trailing letters, empty text, a bare sign and a second separator all make parse return an
    // empty optional.
    QTest::newRow("letters") << QStringLiteral("12a") << false << qint64(0);
    QTest::newRow("empty") << QString() << false << qint64(0);
    QTest::newRow("only a sign") << QStringLiteral("-") << false << qint64(0);
    QTest::newRow("two points") << QStringLiteral("1.2.3") << false << qint64(0);
}

void TstMoney::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, cents);
    const std::optional<Money> parsed = Money::parse(text);
    // Validity is checked first, and cents are compared only for valid rows, so the cents column
    // of an invalid row is never read.
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(parsed->cents(), cents);
}

void TstMoney::databaseText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // A numeric column may arrive as text in exponent form. Each form must read back as the same
    // amount, printed with a point and two decimals; for example, "-1.5e+06" becomes
    // "-1500000.00".
    QTest::newRow("plain") << "1234567.10"
                           << "1234567.10";
    QTest::newRow("a round hundred thousand") << "1e+05"
                                              << "100000.00";
    QTest::newRow("negative, with a mantissa") << "-1.5e+06"
                                               << "-1500000.00";
    QTest::newRow("kopecks") << "5e-02"
                             << "0.05";
    // Text that is not a number is expected to read as zero.
    QTest::newRow("not a number") << "e5"
                                  << "0.00";
}

// What the database driver hands over as text, round amounts included.
void TstMoney::databaseText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The string goes in wrapped in a QVariant, as a driver value would, and is compared through
    // toString's two-decimal text.
    QCOMPARE(Money::fromVariant(QVariant(text)).toString(), expected);
}

void TstMoney::lineAmounts_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("total");
    // Quantity, price and rate all arrive as Money parsed from text, so the quantity is held in
    // hundredths and the rate is a percentage. For example, 3 × 10.00 = 30.00 net, 20% of that is
    // 6.00 VAT, and the total is 36.00.
    QTest::newRow("plain") << "3"
                           << "10.00"
                           << "20"
                           << "30.00"
                           << "6.00"
                           << "36.00";
    // 0.5 × 0.05 = 0.025 net, which rounds half up to 0.03; with a zero rate, VAT is 0.00.
    QTest::newRow("net half rounds up") << "0.5"
                                        << "0.05"
                                        << "0"
                                        << "0.03"
                                        << "0.00"
                                        << "0.03";
    // 10% VAT on 0.25 is 0.025, which rounds up to 0.03.
    QTest::newRow("vat half rounds up") << "1"
                                        << "0.25"
                                        << "10"
                                        << "0.25"
                                        << "0.03"
                                        << "0.28";
    // A negative quantity gives a negative line: -2 × 10.05 = -20.10, 18% of that is -3.618, which
    // rounds to -3.62, and the total is the sum of the rounded parts, -23.72.
    QTest::newRow("return is negative") << "-2"
                                        << "10.05"
                                        << "18"
                                        << "-20.10"
                                        << "-3.62"
                                        << "-23.72";
    // A negative VAT half of -0.025 rounds away from zero to -0.03, mirroring the positive row.
    QTest::newRow("negative half away from zero") << "-1"
                                                  << "0.25"
                                                  << "10"
                                                  << "-0.25"
                                                  << "-0.03"
                                                  << "-0.28";
    // 1.25 × 19.99 = 24.9875, which rounds to 24.99 net; 20% of that is 4.998, which rounds to
    // 5.00, for a total of 29.99.
    QTest::newRow("fractional quantity") << "1.25"
                                         << "19.99"
                                         << "20"
                                         << "24.99"
                                         << "5.00"
                                         << "29.99";
}

void TstMoney::lineAmounts()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, rate);
    QFETCH(QString, net);
    QFETCH(QString, vat);
    QFETCH(QString, total);
    // Every column goes through the same Money::parse, so expected values compare exactly; the
    // dereferences rely on every table entry being valid text.
    const LineAmounts a = ::lineAmounts(*Money::parse(quantity), *Money::parse(price), *Money::parse(rate));
    QCOMPARE(a.net, *Money::parse(net));
    QCOMPARE(a.vat, *Money::parse(vat));
    QCOMPARE(a.total, *Money::parse(total));
}

// Ten thousand lines of 0.10 sum to exactly 1000.00, where doubles drift.
void TstMoney::sumOfManyLinesIsExact()
{
    // A default Money has to start at zero for the sum to come out at 100000 cents.
    Money total;
    for (int i = 0; i < 10000; ++i)
        total += ::lineAmounts(Money::fromCents(100), Money::fromDouble(0.1), Money()).net;
    QCOMPARE(total, Money::fromCents(100000));
    // The difference is checked as well, so equality and subtraction agree on an exact zero.
    QVERIFY((total - Money::fromCents(100000)).isZero());
}

void TstMoney::sumPropisOfRoundedTotals_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("floating sum just below 13")
        << 12.999999999999998 << QStringLiteral("Тринадцать рублей 00 копеек");
    // 0.9999999999 rounds to 100 kopecks, which must carry into one ruble instead of printing 100
    // kopecks.
    QTest::newRow("0.995 carries into the ruble") << 0.9999999999 << QStringLiteral("Один рубль 00 копеек");
    // The sign is written once, in front of the capitalised words.
    QTest::newRow("negative has one minus") << -5.5 << QStringLiteral("-Пять рублей 50 копеек");
}

void TstMoney::sumPropisOfRoundedTotals()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(SumPropis(amount), text);
}

void TstMoney::sumRubKop_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative") << -5.5 << QStringLiteral("-5 руб. 50 коп.");
    // The minus is kept even though the ruble part is 0, so -0.05 does not print as a positive
    // amount.
    QTest::newRow("negative below one ruble") << -0.05 << QStringLiteral("-0 руб. 05 коп.");
    QTest::newRow("just below a ruble") << 0.999 << QStringLiteral("1 руб. 00 коп.");
    QTest::newRow("floating sum") << 12.999999999999998 << QStringLiteral("13 руб. 00 коп.");
}

void TstMoney::sumRubKop()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(SumRubKop(amount, QLocale::c()), text);
}

// Runs the slots without creating a GUI application object.
QTEST_GUILESS_MAIN(TstMoney)
#include "tst_money.moc"
