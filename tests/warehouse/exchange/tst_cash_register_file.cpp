/*
 * Tests the cash register exchange format in both directions. registerFile writes goods as WIN1251
 * lines after a fixed header and group line. readRegisterFile parses such files back into staged
 * rows, a skipped count and per-line refusals. Expected bytes are spelled out in WIN1251, so the
 * byte comparison covers the encoding as well as the field layout. fieldText and normalise are
 * tested on their own for the text cleaning and width limits they apply.
 */
#include "warehouse/exchange/cash_register_file.h"

#include <QTest>

using namespace exchange;

// Lets Money serve as a QTest data column and be read back with QFETCH in registerPrices.
Q_DECLARE_METATYPE(Money)

namespace {

// The group line and the names in WIN1251, spelled out byte by byte.
const QByteArray kGroupLine =
    "999999;;\xD2\xEE\xE2\xE0\xF0\xFB \xE8\xEC\xEF\xEE\xF0\xF2 \xE8\xE7 TEVO \xD1\xEA\xEB\xE0\xE4;"
    "\xD2\xEE\xE2\xE0\xF0\xFB \xE8\xEC\xEF\xEE\xF0\xF2 \xE8\xE7 TEVO \xD1\xEA\xEB\xE0\xE4;"
    "0;0;0;0;0;;0;0;0;1;0;0;0;1;;\r\n";
// Three marker lines come before the group line; the reader counts all four as skipped, as
// ownExportReadBack expects.
const QByteArray kHeader = QByteArray("##@@&&\r\n#\r\n$$$REPLACEQUANTITYWITHOUTSALE\r\n") + kGroupLine;
const QByteArray kBread = "\xD5\xEB\xE5\xE1";                            // Хлеб
const QByteArray kCheese = "\xD1\xFB\xF0, \xF2\xE2\xB8\xF0\xE4\xFB\xE9"; // Сыр, твёрдый

// One item has no barcode; the other has a semicolon in its name, which the writer must turn into
// a comma because ';' separates fields. 2530 and 11800 cents are written as 25.30 and 118.00.
QVector<RegisterGoods> twoGoods()
{
    return {{QStringLiteral("9999991"), QString(), QStringLiteral("Хлеб"), Money::fromCents(2530)},
            {QStringLiteral("9999992"), QStringLiteral("4600000000017"), QStringLiteral("Сыр; твёрдый"),
             Money::fromCents(11800)}};
}

} // namespace

class TestCashRegisterFile : public QObject
{
    Q_OBJECT

private slots:
    // Both variants put the code, the barcode, the name twice and the price in the same leading
    // fields; they differ only in the fields that follow.
    void fileBytes_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QByteArray>("goods");
        QTest::newRow("variant 1") << 1
                                   << QByteArray("9999991;;" + kBread + ";" + kBread +
                                                 ";25.30;10000;0;1;0;;0;0;0;1;0;999999;1;3;;\r\n"
                                                 "9999992;4600000000017;" +
                                                 kCheese + ";" + kCheese +
                                                 ";118.00;10000;0;1;0;;0;0;0;1;0;999999;1;3;;\r\n");
        QTest::newRow("variant 2") << 2
                                   << QByteArray(
                                          "9999991;;" + kBread + ";" + kBread +
                                          ";25.30;10000;;0,1,1,0,0,0,0,1;;;;;;1;;;1;;;;;;3;;;;;;;;;;\r\n"
                                          "9999992;4600000000017;" +
                                          kCheese + ";" + kCheese +
                                          ";118.00;10000;;0,1,1,0,0,0,0,1;;;;;;1;;;1;;;;;;3;;;;;;;;;;"
                                          "\r\n");
    }
    void fileBytes()
    {
        QFETCH(int, variant);
        QFETCH(QByteArray, goods);
        QCOMPARE(registerFile(twoGoods(), variant), kHeader + goods);
    }

    // An empty list still produces the header and the group line.
    void emptyListWritesHeaderOnly() { QCOMPARE(registerFile({}, 1), kHeader); }

    // A CRLF pair becomes one space, not two, and surrounding blanks are trimmed.
    void fieldBreakersReplaced_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("semicolon") << "Сыр; твёрдый"
                                   << "Сыр, твёрдый";
        QTest::newRow("line feed") << "Сыр\nтвёрдый"
                                   << "Сыр твёрдый";
        QTest::newRow("crlf") << "Сыр\r\nтвёрдый"
                              << "Сыр твёрдый";
        QTest::newRow("trimmed") << "  Сыр  "
                                 << "Сыр";
    }
    void fieldBreakersReplaced()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(fieldText(text), written);
    }

    // Prices accept a dot or a comma, surrounding blanks and missing decimals; an empty price
    // gives a default Money with no refusal.
    void registerPrices_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<Money>("expected");
        QTest::newRow("12.5") << "12.5" << Money::fromCents(1250);
        QTest::newRow("12.50") << "12.50" << Money::fromCents(1250);
        QTest::newRow("7") << "7" << Money::fromCents(700);
        QTest::newRow("comma") << "12,5" << Money::fromCents(1250);
        QTest::newRow("blanks") << " 3.05 " << Money::fromCents(305);
        QTest::newRow("empty") << "" << Money();
    }
    void registerPrices()
    {
        QFETCH(QString, price);
        QFETCH(Money, expected);
        // The smallest accepted line: the seventh field is the price, and a ';' must follow it.
        const QByteArray line = "1;77;x;4600;" + kBread + ";maker;" + price.toLatin1() + ";1;\r\n";
        const ImportResult r = readRegisterFile(line);
        QVERIFY(r.refusals.isEmpty());
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.rows.first().price, expected);
    }

    void registerLayout()
    {
        const QByteArray file = "##@@&&\r\n#\r\n$$$REPLACEQUANTITYWITHOUTSALE\r\n"
                                "\r\n"
                                "1;77;x;4600;" +
                                kBread +
                                ";Maker's;12.5;1;\r\n"
                                "2;78;x;4601;short;\r\n"
                                "3;79;x;4602;;maker;5;1;\r\n"
                                "4;80;x;4603;Bad;maker;12.5.3;1;\r\n"
                                "5;81;x;4604;O'Neil;maker;abc;1;\r\n"
                                "6;82;x;4605;Last;m;7\r\n"
                                "7;83;x;4606;Milk;m;7;\n";
        const ImportResult r = readRegisterFile(file);
        QCOMPARE(r.rows.size(), 2);
        const StagedGoods &bread = r.rows.at(0);
        QCOMPARE(bread.name, QStringLiteral("Хлеб"));
        QCOMPARE(bread.externalCode, QStringLiteral("77"));
        QCOMPARE(bread.code, QStringLiteral("4600"));
        QCOMPARE(bread.maker, QStringLiteral("Makers"));
        QCOMPARE(bread.price, Money::fromCents(1250));
        QCOMPARE(bread.ok, int(StagedGoods::New));
        QCOMPARE(r.rows.at(1).name, QStringLiteral("Milk"));
        QCOMPARE(r.rows.at(1).price, Money::fromCents(700));
        // Three header lines, the blank line, the short line, the empty name
        // and the line whose seventh field has no ";" after it.
        QCOMPARE(r.skipped, 7);
        QCOMPARE(r.refusals, QStringList({QStringLiteral("Строка 8: неверная цена \"12.5.3\""),
                                          QStringLiteral("Строка 9: неверная цена \"abc\"")}));
    }

    // Variant 2 output reads back with its four header lines skipped. The name returns with the
    // comma it was written with, and the empty barcode stays empty.
    void ownExportReadBack()
    {
        const ImportResult r = readRegisterFile(registerFile(twoGoods(), 2));
        QCOMPARE(r.skipped, 4);
        QCOMPARE(r.rows.size(), 2);
        QCOMPARE(r.rows.at(1).externalCode, QStringLiteral("9999992"));
        QCOMPARE(r.rows.at(1).code, QStringLiteral("4600000000017"));
        QCOMPARE(r.rows.at(1).name, QStringLiteral("Сыр, твёрдый"));
        QCOMPARE(r.rows.at(1).price, Money::fromCents(11800));
        QCOMPARE(r.rows.at(0).code, QString());
    }

    // Byte 0x98 has no character in WIN1251, so its line is refused by number while the next line
    // still imports.
    void undefinedByteRefusesItsLine()
    {
        const ImportResult r = readRegisterFile("1;77;x;4600;A\x98;m;1;\r\n1;78;x;4601;B;m;2;\r\n");
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.refusals, QStringList(QStringLiteral("Строка 1: недопустимый символ")));
    }

    // normalise cuts the name to 100, the maker to 30 and the external code to 20 characters, and
    // strips blanks and apostrophes from the code: " 'A'B " becomes "AB".
    void stagingWidths()
    {
        StagedGoods row;
        row.name = QString(120, QLatin1Char('N'));
        row.maker = QString(40, QLatin1Char('M'));
        row.code = QStringLiteral(" 'A'B ");
        row.externalCode = QString(25, QLatin1Char('7'));
        normalise(row);
        QCOMPARE(row.name.size(), 100);
        QCOMPARE(row.maker.size(), 30);
        QCOMPARE(row.code, QStringLiteral("AB"));
        QCOMPARE(row.externalCode.size(), 20);
    }
};

QTEST_GUILESS_MAIN(TestCashRegisterFile)
#include "tst_cash_register_file.moc"
