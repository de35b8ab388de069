/*
 * Drives the barcode lookup dialog through its runner hook, a lambda that run calls with the
 * dialog in place of a user's session. Each test builds a Fixture with two groups and five goods
 * rows, installs a runner that types into the code field and clicks buttons, then calls run with a
 * Pick. It then checks what the dialog wrote back into the Pick and into its own accessors. In
 * mode 1 the dialog looks up each text among the goods codes as it changes and accepts only a
 * found item; in mode 2 it only reads the typed text. Warnings go to the fixture's
 * ScriptedDesktop, so tests count them instead of seeing message boxes.
 */
#include "fixture.h"
#include "goods/barcode_search.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The code lookup dialog in both modes, against goods rows in a fresh database.
class TstBarcodeSearch : public QObject
{
    Q_OBJECT

private slots:
    void findsByCode_data();
    void findsByCode();
    void unknownCodeIsRefused_data();
    void unknownCodeIsRefused();
    void scannerDigitsFindOnlyWholeCodes();
    void enterActsAsOk_data();
    void enterActsAsOk();
    void emptiedFieldForgetsTheItem();
    void readModeReturnsWhatWasTyped_data();
    void readModeReturnsWhatWasTyped();
    void cancelAnswersNothing();
    void callerCaptionIsForOneCall();
    void reopeningStartsAfresh();
    void grabDialog();
};

namespace {

// The hint is the last part of the label shown for a found item, after a blank line.
const QString kHint = QStringLiteral("Нажмите кнопку Enter либо нажмите на кнопку Ok для выбора");
const QColor kNavy(0, 0, 128);

struct Fixture : AppFixture
{
    Fixture()
    {
        t.db().exec(QStringLiteral("insert into gruppat (id,name,name2,idrazdel,usl) values (10,") +
                    sqlText(QStringLiteral("Крепёж")) + QLatin1Char(',') +
                    sqlText(upperSearch(QStringLiteral("Крепёж"))) + QStringLiteral(",0,0)"));
        // Group 11 is stored with trailing blanks, yet the found label shows "Краски", so the
        // group name is trimmed for display.
        t.db().exec(QStringLiteral("insert into gruppat (id,name,name2,idrazdel,usl) values (11,") +
                    sqlText(QStringLiteral("Краски  ")) + QLatin1Char(',') +
                    sqlText(upperSearch(QStringLiteral("Краски"))) + QStringLiteral(",0,0)"));
        // Goods 101 has a trailing blank in its name, which the dialog must trim. Its code begins
        // with 102's code "460000", which lets later tests show that lookup needs the whole code.
        insertGoods(101, QStringLiteral("Болт М8 "), QStringLiteral("4600000000008"), QStringLiteral("шт"),
                    12.5, 20, 10);
        insertGoods(102, QStringLiteral("Гайка М8"), QStringLiteral("460000"), QStringLiteral("кг"), 3.75, 10,
                    10);
        insertGoods(103, QStringLiteral("Эмаль \"Белая\""), QStringLiteral("ab-12"), QStringLiteral("л"), 250,
                    0, 11);
        // The apostrophe in both name and code must pass through sqlText, both when the row is
        // inserted and when it is looked up.
        insertGoods(104, QStringLiteral("Лак O'Neil"), QStringLiteral("O'1"), QStringLiteral("л"), 99.99, 20,
                    11);
        insertGoods(105, QStringLiteral("Шпатлёвка"), QStringLiteral("шк-5"), QStringLiteral("уп"), 1, 20,
                    11);
    }

    // Each row stores the code twice, as kod unchanged and as kod2 in upperSearch form, and stores
    // the name the same way in name and name2; usl and price are zero.
    void insertGoods(Id id, const QString &name, const QString &kod, const QString &edizm, double cenar,
                     double stnds, Id idgruppa)
    {
        t.db().exec(QStringLiteral("insert into tovar (id,name,name2,kod,kod2,edizm,cenar,stnds,usl,idgruppa,"
                                   "price) values (") +
                    sqlId(id) + QLatin1Char(',') + sqlText(name) + QLatin1Char(',') +
                    sqlText(upperSearch(name)) + QLatin1Char(',') + sqlText(kod) + QLatin1Char(',') +
                    sqlText(upperSearch(kod)) + QLatin1Char(',') + sqlText(edizm) + QLatin1Char(',') +
                    sqlNum(cenar) + QLatin1Char(',') + sqlNum(stnds) + QLatin1Char(',') +
                    QStringLiteral("0,") + sqlId(idgruppa) + QStringLiteral(",0)"));
    }
};

// Finds a button by its caption and returns nullptr when no child has that text.
QPushButton *button(const BarcodeSearch &dialog, const QString &text)
{
    for (QPushButton *b : dialog.findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

void clickOk(const BarcodeSearch &dialog)
{
    QPushButton *ok = button(dialog, QStringLiteral("Ok !"));
    // If Ok is missing, QVERIFY records the failure and returns from this helper without clicking.
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
}

// As the tests use them, mode 1 looks goods up by code and mode 2 only reads the typed text; a
// caption that is not empty becomes the window title for that one run.
Pick request(int mode, const QString &caption = QString())
{
    Pick pick;
    pick.screen = QStringLiteral("Findtovar_Barcode");
    pick.mode = mode;
    pick.name = caption;
    return pick;
}

// Reads the label's text colour from its palette, where the dialog sets navy for a found item and
// red for a miss.
QColor textColour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

} // namespace

void TstBarcodeSearch::findsByCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Id>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("edizm");
    QTest::addColumn<QString>("group");
    QTest::addColumn<double>("cenar");
    QTest::addColumn<double>("stnds");
    QTest::newRow("ean-13") << "4600000000008" << Id(101) << "Болт М8"
                            << "шт"
                            << "Крепёж" << 12.5 << 20.0;
    // Blanks around the code are trimmed before lookup.
    QTest::newRow("blanks around") << "  4600000000008  " << Id(101) << "Болт М8"
                                   << "шт"
                                   << "Крепёж" << 12.5 << 20.0;
    QTest::newRow("short code") << "460000" << Id(102) << "Гайка М8"
                                << "кг"
                                << "Крепёж" << 3.75 << 10.0;
    QTest::newRow("lower-case letters") << "ab-12" << Id(103) << "Эмаль \"Белая\""
                                        << "л"
                                        << "Краски" << 250.0 << 0.0;
    // Lookup ignores case: the typed text is upper-cased and compared with kod2, so AB-12 finds
    // the stored ab-12, and lower-case Cyrillic is upper-cased in the same way.
    QTest::newRow("upper-case letters") << "AB-12" << Id(103) << "Эмаль \"Белая\""
                                        << "л"
                                        << "Краски" << 250.0 << 0.0;
    QTest::newRow("apostrophe") << "o'1" << Id(104) << "Лак O'Neil"
                                << "л"
                                << "Краски" << 99.99 << 20.0;
    QTest::newRow("cyrillic lower-case") << "шк-5" << Id(105) << "Шпатлёвка"
                                         << "уп"
                                         << "Краски" << 1.0 << 20.0;
}

void TstBarcodeSearch::findsByCode()
{
    QFETCH(QString, typed);
    QFETCH(Id, id);
    QFETCH(QString, name);
    QFETCH(QString, edizm);
    QFETCH(QString, group);
    QFETCH(double, cenar);
    QFETCH(double, stnds);
    Fixture f;
    BarcodeSearch dialog(f.ctx);
    QCOMPARE(dialog.objectName(), QStringLiteral("TForm709"));
    QCOMPARE(dialog.codeEdit()->objectName(), QStringLiteral("JvEdit1"));
    // run fills the Pick only after this runner returns, so the assertions on the Pick come after
    // run.
    dialog.setDialogRunner([&](BarcodeSearch &d) {
        d.show();
        QCOMPARE(d.resultLabel()->text(), QStringLiteral("поиск товара...."));
        d.codeEdit()->setText(typed);
        // The found label is the name, the unit and the group, then a blank line and the hint; the
        // name and group appear without their stored trailing blanks.
        QCOMPARE(d.resultLabel()->text(), name + QStringLiteral("\nед. изм. ") + edizm +
                                              QStringLiteral("\nГруппа: ") + group + QStringLiteral("\n\n") +
                                              kHint);
        QCOMPARE(textColour(d.resultLabel()), kNavy);
        clickOk(d);
        QVERIFY(!d.isVisible());
    });
    Pick pick = request(1);
    dialog.run(pick);

    QVERIFY(f.desktop.messages().isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(pick.chosen);
    // pick.name holds the trimmed typed text, not the stored code: typed AB-12 comes back as
    // AB-12.
    QCOMPARE(pick.name, typed.trimmed());
    QCOMPARE(pick.id, id);
    QCOMPARE(pick.goods.vatRate, Money::fromDouble(stnds));
    QCOMPARE(pick.goods.price, Money::fromDouble(cenar));
    QCOMPARE(pick.goods.unit, edizm);
    // The description has the group but no unit line, unlike the label.
    QCOMPARE(pick.goods.description, name + QStringLiteral("\nГруппа: ") + group);
    QVERIFY(dialog.okFlag());
    QCOMPARE(dialog.enteredCode(), typed.trimmed());
    QCOMPARE(dialog.goodsId(), id);
    QCOMPARE(dialog.stnds(), Money::fromDouble(stnds));
    QCOMPARE(dialog.cenar(), Money::fromDouble(cenar));
}

void TstBarcodeSearch::unknownCodeIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("unknown") << "4600000000015";
    // No prefix or suffix match is made; only the exact code counts.
    QTest::newRow("code with an extra digit") << "46000000000080";
    // Codes are compared as text, not as numbers, so a leading zero makes a different code.
    QTest::newRow("leading zero counts") << "0460000";
    // Only blanks at the ends are trimmed; a blank inside stays part of the code.
    QTest::newRow("blank inside") << "4600 000000008";
    QTest::newRow("apostrophes only") << "''";
    QTest::newRow("character outside the code page") << "46中";
}

void TstBarcodeSearch::unknownCodeIsRefused()
{
    QFETCH(QString, typed);
    Fixture f;
    BarcodeSearch dialog(f.ctx);
    dialog.setDialogRunner([&](BarcodeSearch &d) {
        d.show();
        d.codeEdit()->setText(typed);
        QCOMPARE(d.resultLabel()->text(), QStringLiteral("Товар не найден"));
        QCOMPARE(textColour(d.resultLabel()), QColor(Qt::red));
        clickOk(d);
        // Ok on a missing item raises exactly one warning and leaves the dialog open and not
        // accepted, so the user can still correct the code or cancel.
        QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Товар не найден")});
        QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Warning);
        QVERIFY(d.isVisible());
        QVERIFY(d.result() != QDialog::Accepted);
        QTest::mouseClick(button(d, QStringLiteral("Отмена")), Qt::LeftButton);
        QVERIFY(!d.isVisible());
    });
    Pick pick = request(1);
    dialog.run(pick);
    QVERIFY(!pick.chosen);
    QCOMPARE(pick.id, -1.0);
    QVERIFY(!dialog.okFlag());
}

void TstBarcodeSearch::scannerDigitsFindOnlyWholeCodes()
{
    Fixture f;
    BarcodeSearch dialog(f.ctx);
    QStringList foundAt;
    QStringList notFoundAt;
    dialog.setDialogRunner([&](BarcodeSearch &d) {
        d.show();
        // Connected after the dialog's own search, so it sees each search's outcome.
        connect(d.codeEdit(), &QLineEdit::textChanged, &d, [&](const QString &text) {
            if (d.resultLabel()->text() == QStringLiteral("Товар не найден")) {
                // A miss clears the id to -1 and the price to an empty Money, so no earlier hit
                // lingers.
                QCOMPARE(d.goodsId(), -1.0);
                QCOMPARE(d.cenar(), Money());
                notFoundAt << text;
            } else {
                foundAt << text + QLatin1Char('=') + QString::number(d.goodsId());
            }
        });
        // Thirteen keystrokes fire thirteen textChanged signals, and each starts a new search on
        // the prefix typed so far.
        QTest::keyClicks(d.codeEdit(), QStringLiteral("4600000000008"));
        clickOk(d);
    });
    Pick pick = request(1);
    dialog.run(pick);

    // Only prefixes that equal a whole code hit: six digits find 102 and thirteen find 101, and
    // the other 11 prefixes miss.
    QCOMPARE(foundAt, (QStringList{QStringLiteral("460000=102"), QStringLiteral("4600000000008=101")}));
    QCOMPARE(notFoundAt.size(), 11);
    QVERIFY(!notFoundAt.contains(QStringLiteral("460000")));
    QVERIFY(pick.chosen);
    QCOMPARE(pick.id, 101.0);
    QCOMPARE(pick.goods.unit, QStringLiteral("шт"));
}

void TstBarcodeSearch::enterActsAsOk_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("found") << "4600000000008" << true;
    QTest::newRow("not found") << "4600000000009" << false;
}

void TstBarcodeSearch::enterActsAsOk()
{
    QFETCH(QString, typed);
    QFETCH(bool, chosen);
    Fixture f;
    BarcodeSearch dialog(f.ctx);
    dialog.setDialogRunner([&](BarcodeSearch &d) {
        d.show();
        QTest::keyClicks(d.codeEdit(), typed);
        QTest::keyClick(d.codeEdit(), Qt::Key_Return);
        // Enter closes the dialog only when an item was found.
        QCOMPARE(d.isVisible(), !chosen);
        // One Enter from the scanner acts once: at most one warning.
        const QStringList expected = chosen ? QStringList() : QStringList{QStringLiteral("Товар не найден")};
        QCOMPARE(f.desktop.texts(), expected);
        // hide ends the session for the not-found row, where the dialog is still open; on the
        // found row it is already hidden.
        d.hide();
    });
    Pick pick = request(1);
    dialog.run(pick);
    QCOMPARE(pick.chosen, chosen);
    QCOMPARE(pick.id, chosen ? 101.0 : -1.0);
}

void TstBarcodeSearch::emptiedFieldForgetsTheItem()
{
    Fixture f;
    BarcodeSearch dialog(f.ctx);
    dialog.setDialogRunner([&](BarcodeSearch &d) {
        d.show();
        d.codeEdit()->setText(QStringLiteral("460000"));
        QCOMPARE(d.goodsId(), 102.0);
        // Text of blanks only counts as empty after trimming, so the previous item is dropped and
        // the label returns to the searching text, not the not-found text.
        d.codeEdit()->setText(QStringLiteral("   "));
        QCOMPARE(d.goodsId(), -1.0);
        QCOMPARE(d.resultLabel()->text(), QStringLiteral("поиск товара...."));
        // Ok on an emptied field is refused with the same warning as an unknown code.
        clickOk(d);
        QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Товар не найден")});
        QVERIFY(d.isVisible());
        d.hide();
    });
    Pick pick = request(1);
    dialog.run(pick);
    QVERIFY(!pick.chosen);
}

void TstBarcodeSearch::readModeReturnsWhatWasTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("text with blanks") << "  abc 1 ";
    QTest::newRow("code of an item") << "4600000000008";
}

void TstBarcodeSearch::readModeReturnsWhatWasTyped()
{
    QFETCH(QString, typed);
    Fixture f;
    BarcodeSearch dialog(f.ctx);
    dialog.setDialogRunner([&](BarcodeSearch &d) {
        d.show();
        // In mode 2 the label stays empty before and after typing, because no lookup is made.
        QCOMPARE(d.resultLabel()->text(), QString());
        QTest::keyClicks(d.codeEdit(), typed);
        QCOMPARE(d.resultLabel()->text(), QString());
        clickOk(d);
        QVERIFY(!d.isVisible());
    });
    Pick pick = request(2);
    dialog.run(pick);
    QVERIFY(f.desktop.messages().isEmpty());
    QVERIFY(pick.chosen);
    QCOMPARE(pick.name, typed.trimmed());
    // Even a known code gives id -1 in mode 2, and an empty entry is still accepted.
    QCOMPARE(pick.id, -1.0);
    QCOMPARE(dialog.enteredCode(), typed.trimmed());
}

void TstBarcodeSearch::cancelAnswersNothing()
{
    Fixture f;
    BarcodeSearch dialog(f.ctx);
    dialog.setDialogRunner([&](BarcodeSearch &d) {
        d.show();
        d.codeEdit()->setText(QStringLiteral("4600000000008"));
        QCOMPARE(d.goodsId(), 101.0);
        QTest::mouseClick(button(d, QStringLiteral("Отмена")), Qt::LeftButton);
        QVERIFY(!d.isVisible());
    });
    Pick pick = request(1);
    dialog.run(pick);
    QVERIFY(!pick.chosen);
    QCOMPARE(pick.id, -1.0);
    QVERIFY(pick.goods.vatRate.isZero());
    QVERIFY(pick.goods.price.isZero());
    QVERIFY(!dialog.okFlag());
    // The dialog's own id is reset as well, although 101 had been found before Cancel.
    QCOMPARE(dialog.goodsId(), -1.0);
}

void TstBarcodeSearch::callerCaptionIsForOneCall()
{
    Fixture f;
    BarcodeSearch dialog(f.ctx);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Поиск товара по штрих-коду"));
    QString shown;
    // This runner only records the title; it neither shows nor closes the dialog, and run still
    // returns.
    dialog.setDialogRunner([&](BarcodeSearch &d) { shown = d.windowTitle(); });
    Pick pick = request(2, QStringLiteral("Считать штрих-код со сканера"));
    dialog.run(pick);
    QCOMPARE(shown, QStringLiteral("Считать штрих-код со сканера"));
    // The caller's caption is restored once run returns, and the next run with no caption shows
    // the default title.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Поиск товара по штрих-коду"));

    pick = request(1);
    dialog.run(pick);
    QCOMPARE(shown, QStringLiteral("Поиск товара по штрих-коду"));
}

void TstBarcodeSearch::reopeningStartsAfresh()
{
    Fixture f;
    BarcodeSearch dialog(f.ctx);
    // The runner calls okClicked directly, without showing the dialog.
    dialog.setDialogRunner([](BarcodeSearch &d) {
        d.codeEdit()->setText(QStringLiteral("460000"));
        d.okClicked();
    });
    Pick first = request(1);
    dialog.run(first);
    QCOMPARE(first.id, 102.0);

    // The second runner only inspects state: each run must begin with an empty field, the
    // searching label and a cleared flag, id and money, whatever the previous run left.
    dialog.setDialogRunner([](BarcodeSearch &d) {
        QCOMPARE(d.codeEdit()->text(), QString());
        QCOMPARE(d.resultLabel()->text(), QStringLiteral("поиск товара...."));
        QVERIFY(!d.okFlag());
        QCOMPARE(d.goodsId(), -1.0);
        QCOMPARE(d.stnds(), Money());
        QCOMPARE(d.cenar(), Money());
    });
    Pick second = request(1);
    dialog.run(second);
    QVERIFY(!second.chosen);
    QCOMPARE(second.id, -1.0);
}

void TstBarcodeSearch::grabDialog()
{
    Fixture f;
    BarcodeSearch dialog(f.ctx);
    dialog.setDialogRunner([](BarcodeSearch &d) {
        d.show();
        QTest::keyClicks(d.codeEdit(), QStringLiteral("4600000000008"));
        // The screenshot is saved in the test build directory while the found label is on screen,
        // before Enter accepts the item.
        QVERIFY(
            d.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/findtovar_barcode.png")));
        QTest::keyClick(d.codeEdit(), Qt::Key_Return);
    });
    Pick pick = request(1);
    dialog.run(pick);
    QVERIFY(pick.chosen);
    QCOMPARE(pick.name, QStringLiteral("4600000000008"));
}

QTEST_MAIN(TstBarcodeSearch)
#include "tst_barcode_search.moc"
