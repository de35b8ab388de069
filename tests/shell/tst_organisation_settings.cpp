/*
 * Drives the organisation settings dialog through its accessors. Each test builds an AppFixture,
 * constructs the screen on its context, calls load() to fill the widgets from config2, edits them
 * and calls save(). Results are read through a second connection or f.committed, so a value counts
 * only once save() has committed it. Payment kinds are chosen through a reference screen
 * registered under "gruppa" in f.screens, whose callback acts out the user's choice on the Pick it
 * receives. load() comes before any edit, and calling it again throws away edits that were not
 * saved.
 */
#include "fixture.h"
#include "shell/organisation_settings.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

// The organisation settings: what is shown, what "Ok !" writes and commits.
class TstOrganisationSettings : public QObject
{
    Q_OBJECT

private slots:
    void savesEveryColumn();
    void paymentKindThroughReferenceScreen_data();
    void paymentKindThroughReferenceScreen();
    void missingPaymentKind_data();
    void missingPaymentKind();
    void unfitTextIsRefused();
    void innRule_data();
    void innRule();
    void showsStoredValues();
    void reopenedFocusesName();
    void fitsTheScreen_data();
    void fitsTheScreen();
};

namespace {

// The nineteen free-text columns of config2 that the screen shows as line edits; savesEveryColumn
// types into and checks each one, and tst_schema lists the same names among config2's columns.
const QStringList kTextColumns = {"name",    "inn",      "kpp",   "adres",  "adres2",  "phone", "ogrn",
                                  "rukovod", "doljnruk", "glbuh", "kassir", "bank",    "bik",   "ksc",
                                  "rsc",     "gorod",    "vlice", "vliced", "vlicefio"};

// Every column gets a value of its own, as long as the column allows; some with apostrophes.
QString valueFor(const QString &column, int maxLength)
{
    // Starting with the column name keeps every value distinct, the apostrophe in the middle makes
    // saving carry a quote through SQL, and left() cuts the whole text to the field's maxLength.
    return (column + QStringLiteral(" О'Нил ") + column.toUpper()).left(maxLength);
}

} // namespace

void TstOrganisationSettings::savesEveryColumn()
{
    AppFixture f;
    OrganisationSettings screen(f.ctx);
    screen.load();
    QHash<QString, QString> typed;
    for (const QString &column : kTextColumns) {
        QLineEdit *field = screen.textField(column);
        QVERIFY2(field, qPrintable(column));
        // inn gets ten digits instead, because save() accepts only an empty inn or 10 or 12 digits
        // (see innRule).
        typed[column] = column == QLatin1String("inn") ? QStringLiteral("7701234567")
                                                       : valueFor(column, field->maxLength());
        // The blanks added around each value must be gone in the committed row, which is compared
        // below with typed, the value without them.
        field->setText(QStringLiteral("  ") + typed[column] + QStringLiteral(" "));
    }
    screen.openGroupsBox()->setChecked(false);
    screen.numberField(QStringLiteral("numscet"))->setValue(125);
    screen.numberField(QStringLiteral("numakt"))->setValue(37);
    screen.numberField(QStringLiteral("numscf"))->setValue(4012);
    // The callback acts out the user's pick on the "gruppa" screen by flipping between ids 1946
    // and 1947; oplata1 is expected to end at 1946 and oplata2 at 1947, so each slot is switched
    // to the other kind.
    f.screens.add(QStringLiteral("gruppa"), [](Pick &pick) {
        pick.chosen = true;
        pick.id = pick.currentId == 1947 ? 1946 : 1947; // swaps the two kinds
        pick.name = QStringLiteral("x");
    });
    screen.choosePayment(1);
    screen.choosePayment(2);
    QVERIFY(screen.save());

    // Committed: another workstation sees it.
    const auto other = f.t.openSecond();
    // other is a separate connection, so it sees only what save() committed.
    const QSqlRecord row = other->query(QStringLiteral("select * from config2")).value(0);
    for (const QString &column : kTextColumns)
        QCOMPARE(row.value(column).toString(), typed[column]);
    QCOMPARE(row.value(QStringLiteral("opengruppa")).toDouble(), 0.0);
    QCOMPARE(row.value(QStringLiteral("numscet")).toDouble(), 125.0);
    QCOMPARE(row.value(QStringLiteral("numakt")).toDouble(), 37.0);
    QCOMPARE(row.value(QStringLiteral("numscf")).toDouble(), 4012.0);
    QCOMPARE(row.value(QStringLiteral("oplata1")).toDouble(), 1946.0);
    QCOMPARE(row.value(QStringLiteral("oplata2")).toDouble(), 1947.0);
    // Columns the screen does not show stay as they were.
    QCOMPARE(row.value(QStringLiteral("fontname")).toString().trimmed(), QStringLiteral("22.01"));
    // save() also writes the organisation name into config.org.
    QCOMPARE(other->scalar(QStringLiteral("select org from config")).toString(),
             typed[QStringLiteral("name")]);

    // The tick box back on.
    screen.load();
    screen.openGroupsBox()->setChecked(true);
    QVERIFY(screen.save());
    QCOMPARE(other->scalar(QStringLiteral("select opengruppa from config2")).toDouble(), 1.0);
}

void TstOrganisationSettings::paymentKindThroughReferenceScreen_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("receipts, chosen") << 1 << true;
    QTest::newRow("sales, chosen") << 2 << true;
    QTest::newRow("receipts, cancelled") << 1 << false;
}

void TstOrganisationSettings::paymentKindThroughReferenceScreen()
{
    QFETCH(int, which);
    QFETCH(bool, chosen);
    AppFixture f;
    // Adds payment kind 3001, whose names contain an apostrophe, doubled inside the SQL literal.
    f.t.db().exec(
        QStringLiteral("insert into oplata (id,name,name2) values (3001,'Карта ''Мир''','КАРТА ''МИР''')"));
    OrganisationSettings screen(f.ctx);
    screen.load();
    // before and beforeName are what the cancelled row expects to remain shown and stored.
    const Id before = screen.paymentId(which);
    const QString beforeName = screen.paymentField(which)->text();
    Pick asked;
    // Copies the Pick the screen passes in, so its screen, table, mode and current id can be
    // checked, then answers with an id a tiny fraction above 3001 and a name padded with blanks.
    f.screens.add(QStringLiteral("gruppa"), [&](Pick &pick) {
        asked = pick;
        pick.chosen = chosen;
        pick.id = 3001.0000001;
        pick.name = QStringLiteral("  Карта 'Мир' ");
    });
    screen.choosePayment(which);
    QCOMPARE(asked.screen, QStringLiteral("gruppa"));
    QCOMPARE(asked.table, QStringLiteral("oplata"));
    QCOMPARE(asked.mode, 1);
    QCOMPARE(asked.currentId, before);
    // A chosen kind shows the picked name trimmed; a cancelled pick leaves the old text.
    QCOMPARE(screen.paymentField(which)->text(), chosen ? QStringLiteral("Карта 'Мир'") : beforeName);
    QVERIFY(screen.save());
    const QString column = QStringLiteral("oplata%1").arg(which);
    // The column holds the whole id 3001 despite the fraction in pick.id; after a cancelled pick
    // save() still succeeds and keeps the old id.
    QCOMPARE(f.t.db().scalar(QStringLiteral("select ") + column + QStringLiteral(" from config2")).toDouble(),
             chosen ? 3001.0 : before);
    // After reloading, the name is looked up from oplata by the stored id and must match what the
    // pick showed.
    screen.load();
    QCOMPARE(screen.paymentField(which)->text(), chosen ? QStringLiteral("Карта 'Мир'") : beforeName);
}

void TstOrganisationSettings::missingPaymentKind_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("which");
    QTest::newRow("receipts") << QStringLiteral("oplata1") << 1;
    QTest::newRow("sales") << QStringLiteral("oplata2") << 2;
}

void TstOrganisationSettings::missingPaymentKind()
{
    QFETCH(QString, column);
    QFETCH(int, which);
    AppFixture f;
    // 999 is an id with no oplata row, so load() cannot find a name for this slot.
    f.t.db().exec(QStringLiteral("update config2 set %1=999").arg(column));
    OrganisationSettings screen(f.ctx);
    screen.load();
    QCOMPARE(screen.paymentField(which)->text(), QStringLiteral("*не найдено*"));
    // 3 - which is the other slot (1 gives 2, 2 gives 1), which must still show a real name.
    QCOMPARE(screen.paymentField(3 - which)->text().isEmpty(), false);
    QVERIFY(screen.paymentField(3 - which)->text() != QStringLiteral("*не найдено*"));
    // Saving keeps the id, not the placeholder text.
    QVERIFY(screen.save());
    QCOMPARE(f.t.db().scalar(QStringLiteral("select ") + column + QStringLiteral(" from config2")).toDouble(),
             999.0);
}

void TstOrganisationSettings::unfitTextIsRefused()
{
    AppFixture f;
    OrganisationSettings screen(f.ctx);
    screen.load();
    screen.textField(QStringLiteral("name"))->setText(QStringLiteral("ООО Ромашка"));
    // The smiley cannot be stored in the database's text, so save() must refuse and name that
    // character in its message.
    screen.textField(QStringLiteral("bank"))->setText(QStringLiteral("Банк ☺"));
    QVERIFY(!screen.save());
    QCOMPARE(f.desktop.lastText(),
             QStringLiteral("Текст содержит символы, которые нельзя сохранить в базе данных: ☺"));
    const auto other = f.t.openSecond();
    // Nothing is committed: the valid name typed alongside is stored neither in config2 nor in
    // config.org.
    QCOMPARE(other->scalar(QStringLiteral("select name from config2")).toString(), QString());
    QCOMPARE(other->scalar(QStringLiteral("select org from config")).toString(), QString());
}

void TstOrganisationSettings::innRule_data()
{
    QTest::addColumn<QString>("inn");
    QTest::addColumn<bool>("accepted");
    // An empty inn is allowed; otherwise the trimmed text must be exactly 10 or 12 digits, so
    // blanks inside, a letter O among the digits or a second number after a slash all fail.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("10 digits") << QStringLiteral("7701234567") << true;
    QTest::newRow("12 digits with blanks around") << QStringLiteral(" 770123456789 ") << true;
    QTest::newRow("9 digits") << QStringLiteral("770123456") << false;
    QTest::newRow("11 digits") << QStringLiteral("77012345678") << false;
    QTest::newRow("13 digits") << QStringLiteral("7701234567890") << false;
    QTest::newRow("letter") << QStringLiteral("77012345O7") << false;
    QTest::newRow("blank inside") << QStringLiteral("77012 34567") << false;
    QTest::newRow("with KPP") << QStringLiteral("7701234567/770101001") << false;
}

void TstOrganisationSettings::innRule()
{
    QFETCH(QString, inn);
    QFETCH(bool, accepted);
    AppFixture f;
    OrganisationSettings screen(f.ctx);
    screen.load();
    screen.textField(QStringLiteral("name"))->setText(QStringLiteral("ООО Ромашка"));
    screen.textField(QStringLiteral("inn"))->setText(inn);
    // A refused inn makes save() return false after exactly one warning, and the name typed with
    // it is not committed either.
    QCOMPARE(screen.save(), accepted);
    if (!accepted) {
        QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("ИНН должен состоять из 10 или 12 цифр")});
        QCOMPARE(f.desktop.messages().last().kind, ScriptedDesktop::Kind::Warning);
    }
    const QSqlRecord row = f.committed(QStringLiteral("select name, inn from config2"));
    QCOMPARE(row.value(0).toString(), accepted ? QStringLiteral("ООО Ромашка") : QString());
    // Accepted values are stored trimmed: the 12-digit row with blanks around stores 770123456789.
    QCOMPARE(row.value(1).toString(), accepted ? inn.trimmed() : QString());
}

void TstOrganisationSettings::showsStoredValues()
{
    AppFixture f;
    f.t.db().exec(
        QStringLiteral("update config2 set name='  ИП Петров  ', inn=' 7701 ', numakt=12, opengruppa=0"));
    OrganisationSettings screen(f.ctx);
    screen.load();
    QCOMPARE(screen.textField(QStringLiteral("name"))->text(), QStringLiteral("ИП Петров"));
    QCOMPARE(screen.textField(QStringLiteral("inn"))->text(), QStringLiteral("7701"));
    QCOMPARE(screen.numberField(QStringLiteral("numakt"))->value(), 12.0);
    QVERIFY(!screen.openGroupsBox()->isChecked());
    // These are the names of the payment kinds that the new database's oplata1 and oplata2 point
    // at.
    QCOMPARE(screen.paymentField(1)->text(), QStringLiteral("Безналичный расчет"));
    QCOMPARE(screen.paymentField(2)->text(), QStringLiteral("Наличный расчет"));
    // An edit that is not saved is gone at the next showing.
    screen.textField(QStringLiteral("name"))->setText(QStringLiteral("другое"));
    screen.load();
    QCOMPARE(screen.textField(QStringLiteral("name"))->text(), QStringLiteral("ИП Петров"));
}

void TstOrganisationSettings::reopenedFocusesName()
{
    AppFixture f;
    OrganisationSettings screen(f.ctx);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QVERIFY(screen.textField(QStringLiteral("name"))->hasFocus());
    // Moving focus away before closing shows that the name field gets focus again on every
    // showing, not only the first.
    screen.textField(QStringLiteral("bank"))->setFocus();
    screen.reject();
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QVERIFY(screen.textField(QStringLiteral("name"))->hasFocus());
}

void TstOrganisationSettings::fitsTheScreen_data()
{
    QTest::addColumn<QSize>("size"); // empty: as large as the fields want
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("all fields in view") << QSize() << false;
    QTest::newRow("small screen") << QSize(760, 420) << true;
}

void TstOrganisationSettings::fitsTheScreen()
{
    QFETCH(QSize, size);
    QFETCH(bool, scrolls);
    AppFixture f;
    OrganisationSettings screen(f.ctx);
    // The window's natural size must fit a 1280x1024 display.
    QVERIFY(screen.sizeHint().width() <= 1280 && screen.sizeHint().height() <= 1024);
    // An empty QSize from the data row means the window takes its sizeHint.
    screen.resize(size.isEmpty() ? screen.sizeHint() : size);
    screen.show();
    // Showing the window must not change the size it was given.
    QCOMPARE(screen.size(), size.isEmpty() ? screen.sizeHint() : size);
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // "Ok !" is whole inside the window, scrolled or not.
    const QRect ok(screen.okButton()->mapTo(&screen, QPoint()), screen.okButton()->size());
    QVERIFY(screen.rect().contains(ok));
    // Scroll bars appear only for the small window, where the fields do not fit.
    QCOMPARE(screen.scrollArea()->verticalScrollBar()->isVisible() ||
                 screen.scrollArea()->horizontalScrollBar()->isVisible(),
             scrolls);
    const QString name = size.isEmpty() ? QStringLiteral("org_edit") : QStringLiteral("org_edit_small");
    // Writes org_edit.png or org_edit_small.png into the build directory; a failed write fails the
    // test.
    QVERIFY(screen.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/") + name + QStringLiteral(".png")));
}

QTEST_MAIN(TstOrganisationSettings)
#include "tst_organisation_settings.moc"
