/*
 * Drives the address dialog as the registry opens it for the kladr_vvod screen, with the dialog
 * and its classifier pick list both run by test callbacks. Fixture points the session at a filled
 * classifier database, registers the screen, and routes each dialog run to onDialog and each
 * pick-list run to onPick. By default the dialog just presses Ok, and any pick list fails the
 * test. Tests replace these callbacks before calling open(), which hands the text to the screen
 * and returns the Pick with the answer and whether it was chosen. The cases cover the nine
 * comma-separated parts, casing on Ok, the length limit and filling parts and the index from
 * picks.
 */
#include "personnel/addresses/address_dialog.h"
#include "personnel/addresses/classifier_pick_list.h"

#include "common/list_grid.h"
#include "fixture.h"
#include "kladr_fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

// The address dialog through the registry, with its classifier pick list on a real classifier database.
class TstAddressDialog : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void commaTypedIntoAPart();
    void cancelKeepsText();
    void tooLongRefused();
    void pickSetsNameAndIndex_data();
    void pickSetsNameAndIndex();
    void ambiguousRegionListsNoDistricts();
    void pickListFilterAndPosition();
    void emptyPickListChoosesNothing();
    void classifierMissingShowsError();
    void grabScreens();
};

namespace {

struct Fixture : AppFixture
{
    // Members are constructed before this body runs, so kladr and dialog already exist. fill()
    // runs before the session is pointed at the file, so every lookup sees the sample rows.
    Fixture()
    {
        kladr.fill();
        session.KladrDatabase = QStringLiteral("127.0.0.1:") + kladr.path;
        screens.add(QStringLiteral("kladr_vvod"), [this](Pick &pick) { dialog.run(pick); });
        dialog.setDialogRunner([this](AddressDialog &d) { onDialog(d); });
        // The pick list belongs to the dialog, so its runner is set through the dialog's
        // pickList().
        dialog.pickList()->setDialogRunner([this](ClassifierPickList &p) { onPick(p); });
    }

    // Returns the pick as it stands after the screen has run. Tests read chosen and the name the
    // dialog wrote back.
    Pick open(const QString &text)
    {
        Pick pick;
        pick.screen = QStringLiteral("kladr_vvod");
        pick.name = text;
        screens.open(pick);
        return pick;
    }

    KladrFixture kladr;
    AddressDialog dialog{ctx};
    // Accepts the dialog unchanged; tests that need to look at or edit the fields replace it.
    std::function<void(AddressDialog &)> onDialog = [](AddressDialog &d) { d.okClicked(); };
    // Fails any test in which a pick list opens without the test expecting one.
    std::function<void(ClassifierPickList &)> onPick = [](ClassifierPickList &) {
        QFAIL("no pick list expected");
    };
};

} // namespace

void TstAddressDialog::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("answer");
    // The nine parts are the index, region, district, city, settlement, street, house and two
    // more. Empty parts keep their commas.
    QTest::newRow("every part") << QStringLiteral("101000,Москва,,Москва,,Тверская ул,7А,к2,оф 12")
                                << QStringList{"101000",      "Москва", "",   "Москва", "",
                                               "Тверская ул", "7А",     "к2", "оф 12"}
                                << QStringLiteral("101000,Москва,,Москва,,Тверская ул,7А,к2,оф 12");
    // Three consecutive commas after the region: the street is still the sixth part.
    QTest::newRow("three commas after the region")
        << QStringLiteral("143000,Московская обл,,,,Ленина ул,5,,")
        << QStringList{"143000", "Московская обл", "", "", "", "Ленина ул", "5", "", ""}
        << QStringLiteral("143000,Московская обл,,,,Ленина ул,5,,");
    // On Ok each name part is cased with the first letter upper and the rest lower. For example,
    // "МОСКОВСКАЯ ОБЛ" becomes "Московская обл", while the fields still show the text as typed.
    QTest::newRow("names cased on Ok")
        << QStringLiteral(",МОСКОВСКАЯ ОБЛ,одинцовский р-н,,,ЛЕНИНА УЛ,5,,")
        << QStringList{"", "МОСКОВСКАЯ ОБЛ", "одинцовский р-н", "", "", "ЛЕНИНА УЛ", "5", "", ""}
        << QStringLiteral(",Московская обл,Одинцовский р-н,,,Ленина ул,5,,");
    // Empty text and text made only of commas both show nine empty fields, and both give back
    // empty text.
    QTest::newRow("empty") << QString() << QStringList(9, QString()) << QString();
    QTest::newRow("only commas") << QStringLiteral(",,,,,,,,") << QStringList(9, QString()) << QString();
    // A short text is padded with commas on Ok, so "1,Регион" comes back as nine parts.
    QTest::newRow("short text") << QStringLiteral("1,Регион")
                                << QStringList{"1", "Регион", "", "", "", "", "", "", ""}
                                << QStringLiteral("1,Регион,,,,,,,");
}

void TstAddressDialog::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    QFETCH(QString, answer);
    Fixture f;
    // Checks that each of the nine fields shows its part of the text before pressing Ok.
    f.onDialog = [&shown](AddressDialog &d) {
        QStringList fields;
        for (int p = 0; p < address::PartCount; ++p)
            fields << d.field(address::Part(p))->text();
        QCOMPARE(fields, shown);
        d.okClicked();
    };
    Pick pick = f.open(text);
    QVERIFY(pick.chosen);
    QCOMPARE(pick.name, answer);
    // Opened again on its own answer, the dialog gives the same text back.
    f.onDialog = [](AddressDialog &d) { d.okClicked(); };
    const Pick again = f.open(pick.name);
    QCOMPARE(again.name, answer);
}

// Commas typed into a part must not add parts. "ул. Ленина, 5-я линия" becomes "Ул. ленина 5-я
// линия" (the comma is dropped, then the part is cased), and "5,6" becomes "5 6", so the answer
// still splits into nine.
void TstAddressDialog::commaTypedIntoAPart()
{
    Fixture f;
    f.onDialog = [](AddressDialog &d) {
        d.field(address::Street)->setText(QStringLiteral("ул. Ленина, 5-я линия"));
        d.field(address::House)->setText(QStringLiteral("5,6"));
        d.okClicked();
    };
    const Pick pick = f.open(QStringLiteral("143000,Московская обл,,,,,,,кв 1"));
    const address::Parts parts = address::split(pick.name);
    QCOMPARE(parts[address::Street], QStringLiteral("Ул. ленина 5-я линия"));
    QCOMPARE(parts[address::House], QStringLiteral("5 6"));
    QCOMPARE(parts[address::Flat], QStringLiteral("кв 1"));
    QCOMPARE(address::splitAll(pick.name).size(), 9);
}

// The house field is edited and then the dialog is rejected. The pick is not chosen and keeps the
// text it was opened with.
void TstAddressDialog::cancelKeepsText()
{
    Fixture f;
    f.onDialog = [](AddressDialog &d) {
        d.field(address::House)->setText(QStringLiteral("99"));
        d.reject();
    };
    const QString text = QStringLiteral("1,Регион,,,,Улица,5,,");
    const Pick pick = f.open(text);
    QVERIFY(!pick.chosen);
    QCOMPARE(pick.name, text);
}

// The opening text "1,,,,,,,," is 1 character plus 8 commas. Adding 200 street characters and 45
// house characters gives 254, which is refused: the dialog stays rejected and the message is
// shown. With 41 house characters the total is 1 + 200 + 41 + 8 = 250, which is accepted.
void TstAddressDialog::tooLongRefused()
{
    Fixture f;
    f.onDialog = [&f](AddressDialog &d) {
        d.field(address::Street)->setText(QString(200, QChar(u'ж')));
        d.field(address::House)->setText(QString(45, QLatin1Char('1')));
        d.okClicked();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(f.desktop.lastText(),
                 QStringLiteral("Адрес длиннее 250 символов (254): сократите его части"));
        d.field(address::House)->setText(QString(41, QLatin1Char('1')));
        d.okClicked();
    };
    const Pick pick = f.open(QStringLiteral("1,,,,,,,,"));
    QVERIFY(pick.chosen);
    QCOMPARE(pick.name.size(), 250);
}

// The opening text carries the index 999999. A picked row with an index replaces it, while rows
// without one (Можайское Ш, Голицыно Г) and any district leave it as it was.
void TstAddressDialog::pickSetsNameAndIndex_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("choose");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("index");
    QTest::newRow("street with an index overwrites the typed one")
        << int(classifier::Street) << QStringLiteral("ленина ул") << QStringLiteral("ЛЕНИНА УЛ")
        << QStringLiteral("ЛЕНИНА УЛ") << QStringLiteral("143001");
    QTest::newRow("street without an index keeps it")
        << int(classifier::Street) << QString() << QStringLiteral("МОЖАЙСКОЕ Ш")
        << QStringLiteral("МОЖАЙСКОЕ Ш") << QStringLiteral("999999");
    QTest::newRow("city gives pindex2")
        << int(classifier::City) << QStringLiteral("Одинцово") << QStringLiteral("ОДИНЦОВО Г")
        << QStringLiteral("ОДИНЦОВО Г") << QStringLiteral("143000");
    QTest::newRow("city without an index")
        << int(classifier::City) << QStringLiteral("Одинцово") << QStringLiteral("ГОЛИЦЫНО Г")
        << QStringLiteral("ГОЛИЦЫНО Г") << QStringLiteral("999999");
    QTest::newRow("district gives no index")
        << int(classifier::District) << QString() << QStringLiteral("ИСТРИНСКИЙ Р-Н")
        << QStringLiteral("ИСТРИНСКИЙ Р-Н") << QStringLiteral("999999");
}

void TstAddressDialog::pickSetsNameAndIndex()
{
    QFETCH(int, level);
    QFETCH(QString, current);
    QFETCH(QString, choose);
    QFETCH(QString, name);
    QFETCH(QString, index);
    Fixture f;
    // Maps the level to the dialog field that a pick at that level fills.
    const auto part = classifier::partOf(classifier::Level(level));
    // Walks the rows until the name equals choose and then presses Ok. If no row matches, the last
    // row stays current.
    f.onPick = [&](ClassifierPickList &p) {
        // Stands on the field's own text, any case.
        if (!current.isEmpty() && level == classifier::Street)
            QCOMPARE(p.grid()->currentText(QStringLiteral("name")), QStringLiteral("ЛЕНИНА УЛ"));
        for (int r = 0; r < p.grid()->rowCount(); ++r) {
            p.grid()->setCurrentRow(r);
            if (p.grid()->currentText(QStringLiteral("name")) == choose)
                break;
        }
        p.okClicked();
    };
    // The opening text already names region 50, district 20 and city 1, so the street and city
    // lists are drawn from those codes.
    f.onDialog = [&](AddressDialog &d) {
        d.field(part)->setText(current);
        d.pickFromClassifier(classifier::Level(level));
        QCOMPARE(d.field(part)->text(), name);
        QCOMPARE(d.field(address::Index)->text(), index);
        d.okClicked();
    };
    const Pick pick = f.open(QStringLiteral("999999,Московская обл,Одинцовский р-н,Одинцово,,,1,,"));
    // The index is part 0 of the answer, so the picked index, or the kept 999999, reaches the
    // final text.
    QCOMPARE(address::part(pick.name, 0), index);
}

// "Моск" matches two regions, so the region code is 0 and the district list comes up empty. Ok on
// the empty list leaves it rejected, and the district field keeps "Старый".
void TstAddressDialog::ambiguousRegionListsNoDistricts()
{
    Fixture f;
    f.onPick = [](ClassifierPickList &p) {
        QCOMPARE(p.grid()->rowCount(), 0);
        p.okClicked();
        QCOMPARE(p.result(), int(QDialog::Rejected));
        p.reject();
    };
    f.onDialog = [](AddressDialog &d) {
        d.pickFromClassifier(classifier::District);
        QCOMPARE(d.field(address::District)->text(), QStringLiteral("Старый"));
        d.reject();
    };
    f.open(QStringLiteral(",Моск,Старый,,,,,,"));
}

// The pick list opens with an empty filter, all four regions listed and the current row on the
// field's text matched in any case. Return in the filter box applies it. The region is picked
// twice, so the filter is not kept between openings, and the picked upper-case name is cased on
// Ok.
void TstAddressDialog::pickListFilterAndPosition()
{
    Fixture f;
    int opened = 0;
    f.onPick = [&opened](ClassifierPickList &p) {
        ++opened;
        QCOMPARE(p.filterEdit()->text(), QString());
        QCOMPARE(p.grid()->rowCount(), 4);
        QCOMPARE(p.grid()->currentText(QStringLiteral("name")), QStringLiteral("МОСКВА Г"));
        p.filterEdit()->setText(QStringLiteral("кот Д'ИВ"));
        QTest::keyClick(p.filterEdit(), Qt::Key_Return);
        QCOMPARE(AppFixture::column(p.grid()->model()), QStringList{QStringLiteral("КОТ Д'ИВУАР ОБЛ")});
        p.okClicked();
    };
    f.onDialog = [](AddressDialog &d) {
        d.pickFromClassifier(classifier::Region);
        QCOMPARE(d.field(address::Region)->text(), QStringLiteral("КОТ Д'ИВУАР ОБЛ"));
        d.field(address::Region)->setText(QStringLiteral("москва г"));
        d.pickFromClassifier(classifier::Region);
        d.okClicked();
    };
    const Pick pick = f.open(QStringLiteral(",москва г,,,,,,,"));
    QCOMPARE(opened, 2);
    QCOMPARE(address::part(pick.name, 1), QStringLiteral("Кот д'ивуар обл"));
}

// A filter that matches nothing leaves no row, and Ok does not accept the pick list. The region
// field keeps "Свой", and the answer is the text as opened.
void TstAddressDialog::emptyPickListChoosesNothing()
{
    Fixture f;
    f.onPick = [](ClassifierPickList &p) {
        p.filterEdit()->setText(QStringLiteral("нет такой"));
        p.applyFilter();
        QCOMPARE(p.grid()->rowCount(), 0);
        p.okClicked();
        QCOMPARE(p.result(), int(QDialog::Rejected));
        p.reject();
    };
    f.onDialog = [](AddressDialog &d) {
        d.pickFromClassifier(classifier::Region);
        QCOMPARE(d.field(address::Region)->text(), QStringLiteral("Свой"));
        d.okClicked();
    };
    QCOMPARE(f.open(QStringLiteral(",Свой,,,,,,,")).name, QStringLiteral(",Свой,,,,,,,"));
}

// The session points at a missing file, so opening a pick list shows exactly one error message.
// The dialog stays usable, and Ok still gives a chosen answer.
void TstAddressDialog::classifierMissingShowsError()
{
    Fixture f;
    f.session.KladrDatabase = QStringLiteral("127.0.0.1:") + f.kladr.dir.filePath(QStringLiteral("none.fdb"));
    f.onDialog = [&f](AddressDialog &d) {
        d.pickFromClassifier(classifier::Region);
        QCOMPARE(f.desktop.messages().size(), 1);
        QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Error);
        d.okClicked();
    };
    QVERIFY(f.open(QStringLiteral(",Регион,,,,,,,")).chosen);
}

// Pictures of the screens, to look at.
void TstAddressDialog::grabScreens()
{
    Fixture f;
    // The images go to a folder under the system temp directory, which is created if needed.
    const QString folder = QDir::temp().filePath(QStringLiteral("tevo-screens"));
    QDir().mkpath(folder);
    // Shows the widget and waits until it is exposed so the grab captures it painted, then hides
    // it again.
    const auto save = [&folder](QWidget &w, const QString &name) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
        w.hide();
    };
    f.onPick = [&](ClassifierPickList &p) {
        save(p, QStringLiteral("TForm11"));
        p.reject();
    };
    f.onDialog = [&](AddressDialog &d) {
        save(d, QStringLiteral("TForm10"));
        // Opens the street pick list, so its picture is taken from within this dialog run.
        d.pickFromClassifier(classifier::Street);
        d.reject();
    };
    f.open(QStringLiteral("143000,Московская обл,Одинцовский р-н,Одинцово,,Ленина ул,5,2,17"));
}

// A full GUI main, since the dialog and pick list are real widgets that must be shown for
// grabScreens.
QTEST_MAIN(TstAddressDialog)
#include "tst_address_dialog.moc"
