/*
 * Checks the address helpers that join nine address parts into one comma-separated line and read
 * single parts, or all of them, back from such a line. Each test fills address::Parts by index,
 * composes it and compares the text, or splits a line and checks the parts it gets back.
 */
#include "personnel/address.h"

#include <QTest>

class TstAddress : public QObject
{
    Q_OBJECT

private slots:
    void composeNamesAndEmpty_data();
    void composeNamesAndEmpty();
    void commaInsidePartKeepsPositions();
    void splitMissingAndExtraParts();
};

void TstAddress::composeNamesAndEmpty_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("text");
    QTest::newRow("all empty") << QStringList(9, QString()) << QString();
    QTest::newRow("blanks only") << QStringList(9, QStringLiteral("  ")) << QString();
    // Each part is trimmed. Parts 1, 3 and 5 come back with a capital first letter and the rest in
    // lower case, so " МОСКВА " gives "Москва". Others, such as "7А" and "к2", keep their case.
    QTest::newRow("names cased, house kept")
        << QStringList{" 101000", "МОСКВА ", "", "москва", "", "тверская ул", " 7А ", "к2", " оф 12"}
        << QStringLiteral("101000,Москва,,Москва,,Тверская ул,7А,к2,оф 12");
}

void TstAddress::composeNamesAndEmpty()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, text);
    address::Parts parts;
    for (int i = 0; i < address::PartCount; ++i)
        parts.part[i] = fields.at(i);
    QCOMPARE(address::compose(parts), text);
}

void TstAddress::commaInsidePartKeepsPositions()
{
    address::Parts parts;
    parts[address::Region] = QStringLiteral("Московская обл");
    parts[address::Street] = QStringLiteral("ул. Ленина, 5-я линия");
    parts[address::House] = QStringLiteral("5,6");
    const QString text = address::compose(parts);
    const address::Parts back = address::split(text);
    // A comma and the blank after it become one blank, so "Ленина, 5-я" gives "ленина 5-я". The
    // composed line still splits into exactly nine parts.
    QCOMPARE(back[address::Street], QStringLiteral("Ул. ленина 5-я линия"));
    QCOMPARE(back[address::House], QStringLiteral("5 6"));
    QCOMPARE(back[address::Flat], QString());
    QCOMPARE(address::splitAll(text).size(), 9);
    // What went in comes back the same through a second round.
    QCOMPARE(address::compose(back), text);
}

void TstAddress::splitMissingAndExtraParts()
{
    const QString text = QStringLiteral("1,Регион,,,,Улица");
    QCOMPARE(address::part(text, 5), QStringLiteral("Улица"));
    QCOMPARE(address::part(text, 2), QString());
    QCOMPARE(address::part(text, 8), QString());
    QString many;
    for (int i = 1; i <= 20; ++i)
        many += QString::number(i) + QLatin1Char(',');
    // Twenty numbers with a trailing comma give more pieces than that, but the expected list holds
    // only fifteen, ending at "15".
    QCOMPARE(address::splitAll(many).size(), 15);
    QCOMPARE(address::part(many, 14), QStringLiteral("15"));
}

QTEST_GUILESS_MAIN(TstAddress)
#include "tst_address.moc"
