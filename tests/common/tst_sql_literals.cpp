/*
 * QtTest cases for the helpers that turn values into SQL literal text. Each *_data slot lists
 * pairs of input and expected text, and its partner slot fetches one row and compares the helper's
 * output. The text, number, money, date and id cases check only string formatting.
 * containsOnServer runs sqlContains against a TestDb, so the server itself must read the escapes
 * the way the formatting cases write them.
 */
#include "common/sql_literals.h"

#include "common/money.h"
#include "test_db.h"

#include <QSqlRecord>
#include <QTest>

class TstSqlLiterals : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void number_data();
    void number();
    void money_data();
    void money();
    void contains_data();
    void contains();
    void containsOnServer();
    void date_data();
    void date();
    void id_data();
    void id();
};

void TstSqlLiterals::text_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("literal");
    QTest::newRow("plain") << QStringLiteral("Склад") << QStringLiteral("'Склад'");
    // Leading and trailing blanks are dropped before quoting; blanks inside the text stay.
    QTest::newRow("trimmed") << QStringLiteral("  a b  ") << QStringLiteral("'a b'");
    QTest::newRow("apostrophe") << QStringLiteral("O'Brien") << QStringLiteral("'O''Brien'");
    // Two apostrophes in the input become four inside the quotes, which gives six in all.
    QTest::newRow("only apostrophes") << QStringLiteral("''") << QStringLiteral("''''''");
    QTest::newRow("quotes kept") << QStringLiteral("ООО \"Ромашка\"") << QStringLiteral("'ООО \"Ромашка\"'");
    // A null QString still gives a quoted empty literal, not NULL, unlike the invalid date case of
    // sqlDate.
    QTest::newRow("empty") << QString() << QStringLiteral("''");
    // Every apostrophe is doubled, so the whole input stays one string literal and the or clause
    // never becomes SQL.
    QTest::newRow("injection") << QStringLiteral("' or '1'='1") << QStringLiteral("''' or ''1''=''1'");
}

void TstSqlLiterals::text()
{
    QFETCH(QString, value);
    QFETCH(QString, literal);
    QCOMPARE(sqlText(value), literal);
}

void TstSqlLiterals::number_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("literal");
    // Numbers are right-aligned to 12 characters with two decimals: "12.50" has five characters,
    // so seven blanks lead it.
    QTest::newRow("price") << 12.5 << QStringLiteral("       12.50");
    QTest::newRow("negative") << -2.0 << QStringLiteral("       -2.00");
    QTest::newRow("zero") << 0.0 << QStringLiteral("        0.00");
    // The width is only a minimum: a 16-character value is written whole and never cut to 12.
    QTest::newRow("wider than 12") << 1e12 << QStringLiteral("1000000000000.00");
    // What DRound shows is what is written, although the double of 2.675 is 2.67499...
    QTest::newRow("half written as shown") << 2.675 << QStringLiteral("        2.68");
    QTest::newRow("negative half away from zero") << -2.675 << QStringLiteral("       -2.68");
    // Like 2.675, the double of 1.005 lies slightly under the half, yet it is still rounded up.
    QTest::newRow("1.005") << 1.005 << QStringLiteral("        1.01");
    // As a double, 0.1 + 0.2 is 0.30000000000000004; only two decimals reach the literal.
    QTest::newRow("sum of doubles") << 0.1 + 0.2 << QStringLiteral("        0.30");
}

void TstSqlLiterals::number()
{
    QFETCH(double, value);
    QFETCH(QString, literal);
    QCOMPARE(sqlNum(value), literal);
}

void TstSqlLiterals::money_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("literal");
    QTest::newRow("price") << qint64(1250) << QStringLiteral("       12.50");
    // The sign is kept when the whole part is zero: -5 cents gives -0.05, not 0.05.
    QTest::newRow("small negative") << qint64(-5) << QStringLiteral("       -0.05");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("        0.00");
}

void TstSqlLiterals::money()
{
    QFETCH(qint64, cents);
    QFETCH(QString, literal);
    // Money goes through the sqlNum overload for Money and must give the same padded text as the
    // double cases.
    QCOMPARE(sqlNum(Money::fromCents(cents)), literal);
}

void TstSqlLiterals::contains_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("condition");
    // The search text is trimmed and upper-cased to match name2, and wrapped in % on both sides so
    // it may occur anywhere in the column.
    QTest::newRow("upper-cased and trimmed")
        << QStringLiteral(" ром ") << QStringLiteral("name2 like '%РОМ%' escape '\\'");
    // A literal %, _ or backslash gets a backslash in front, the escape character the clause
    // names.
    QTest::newRow("percent literal") << QStringLiteral("5%")
                                     << QStringLiteral("name2 like '%5\\%%' escape '\\'");
    QTest::newRow("underscore literal")
        << QStringLiteral("a_b") << QStringLiteral("name2 like '%A\\_B%' escape '\\'");
    QTest::newRow("backslash literal")
        << QStringLiteral("a\\b") << QStringLiteral("name2 like '%A\\\\B%' escape '\\'");
    QTest::newRow("apostrophe doubled")
        << QStringLiteral("O'Brien") << QStringLiteral("name2 like '%O''BRIEN%' escape '\\'");
    // Text that cannot be written into the condition gives 1=0, a condition that no row meets, in
    // place of a like clause.
    QTest::newRow("unfit text matches nothing") << QStringLiteral("日本") << QStringLiteral("1=0");
}

void TstSqlLiterals::contains()
{
    QFETCH(QString, text);
    QFETCH(QString, condition);
    QCOMPARE(sqlContains(QStringLiteral("name2"), text), condition);
}

// The server reads the escapes as meant: "%" and "_" match only themselves.
void TstSqlLiterals::containsOnServer()
{
    TestDb t;
    const QStringList names = {QStringLiteral("Скидка 5%"), QStringLiteral("Скидка 50"),
                               QStringLiteral("a_b"), QStringLiteral("axb"), QStringLiteral("c\\d")};
    // Ids start at 1, so every inserted row passes the id>0 filter in the query below.
    int id = 1;
    for (const QString &name : names) {
        // name2 gets the upper-cased name, which is the form sqlContains compares against.
        t.db().exec(QStringLiteral("insert into sklad (id,name,name2) values (") + QString::number(id++) +
                    QLatin1Char(',') + sqlText(name) + QLatin1Char(',') + sqlText(name.toUpper()) +
                    QLatin1Char(')'));
    }
    const auto listed = [&t](const QString &text) {
        QStringList found;
        for (const QSqlRecord &r :
             t.db().query(QStringLiteral("select name from sklad where id>0 and ") +
                          sqlContains(QStringLiteral("name2"), text) + QStringLiteral(" order by id")))
            found << r.value(0).toString();
        return found;
    };
    // Unescaped, the pattern would be %%% and match all five rows; only the row with a real
    // percent sign may come back.
    QCOMPARE(listed(QStringLiteral("%")), QStringList{QStringLiteral("Скидка 5%")});
    // Unescaped, _ would match any single character and also return axb.
    QCOMPARE(listed(QStringLiteral("_")), QStringList{QStringLiteral("a_b")});
    QCOMPARE(listed(QStringLiteral("\\")), QStringList{QStringLiteral("c\\d")});
    // Typed in lower case, the text still finds both discount rows because it is upper-cased
    // first.
    QCOMPARE(listed(QStringLiteral("скидка")).size(), 2);
    QVERIFY(listed(QStringLiteral("日本")).isEmpty());
}

void TstSqlLiterals::date_data()
{
    QTest::addColumn<QDate>("value");
    QTest::addColumn<QString>("literal");
    // Dates are written day.month.year in quotes, with a two-digit day and month.
    QTest::newRow("day first") << QDate(2022, 8, 5) << QStringLiteral("'05.08.2022'");
    QTest::newRow("end of year") << QDate(1999, 12, 31) << QStringLiteral("'31.12.1999'");
    // An invalid QDate becomes the bare keyword NULL, without quotes.
    QTest::newRow("no date") << QDate() << QStringLiteral("NULL");
}

void TstSqlLiterals::date()
{
    QFETCH(QDate, value);
    QFETCH(QString, literal);
    QCOMPARE(sqlDate(value), literal);
}

void TstSqlLiterals::id_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("literal");
    QTest::newRow("whole") << QVariant(1947) << QStringLiteral("1947");
    // An id read as a floating value by an old statement is rounded, not cut.
    QTest::newRow("float noise") << QVariant(2000.9999999) << QStringLiteral("2001");
    QTest::newRow("pseudo batch") << QVariant(-1) << QStringLiteral("-1");
    QTest::newRow("large") << QVariant(Q_INT64_C(123456789012)) << QStringLiteral("123456789012");
    // Eighteen digits are more than a double holds exactly, so keeping every digit means the text
    // must not pass through a floating step.
    QTest::newRow("beyond a double") << QVariant(QStringLiteral("999999999999999999"))
                                     << QStringLiteral("999999999999999999");
    // Text with zero decimals gives the whole number.
    QTest::newRow("scaled column") << QVariant(QStringLiteral("7.00")) << QStringLiteral("7");
}

void TstSqlLiterals::id()
{
    QFETCH(QVariant, value);
    QFETCH(QString, literal);
    // Each row goes through toId and then sqlId, so the conversion and the formatting are checked
    // together.
    QCOMPARE(sqlId(toId(value)), literal);
}

QTEST_GUILESS_MAIN(TstSqlLiterals)
#include "tst_sql_literals.moc"
