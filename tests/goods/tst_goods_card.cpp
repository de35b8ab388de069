/*
 * Tests the goods card against a test database by scripting what happens while it is open and then
 * reading stored rows and recorded messages. CardFixture.open installs a runner, calls card.run
 * with an id, a kind and the restricted flag, and commits afterwards, so checks made after it read
 * committed state. Tests that must see pending work left alone call card.run directly instead.
 * Screens the card calls, such as group choice and the barcode reader, are replaced through
 * screens.add, and questions are answered in advance with desktop.answer. The duplicates dialog
 * has its own runner, set on card.duplicates().
 */
#include "fixture.h"
#include "goods/barcodes.h"
#include "goods/duplicate_goods.h"
#include "goods/goods_card.h"
#include "server_refusal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

// The goods card: prices and VAT, price history, the change marker for the
// cash registers, the external-code lock, barcodes and the duplicates warning.
class TstGoodsCard : public QObject
{
    Q_OBJECT

private slots:
    void priceWithVatOnLeaving_data();
    void priceWithVatOnLeaving();
    void badAmountsRefusedAtInput_data();
    void badAmountsRefusedAtInput();
    void badAmountRefusedOnSave();
    void priceHistory_data();
    void priceHistory();
    void changeMarker_data();
    void changeMarker();
    void textsStoredAsTyped();
    void unfitTextRefused();
    void duplicates_data();
    void duplicates();
    void externalCodeLock();
    void generateEan13();
    void readFromScanner_data();
    void readFromScanner();
    void copyToClipboard_data();
    void copyToClipboard();
    void restrictedMode();
    void captionsByKind_data();
    void captionsByKind();
    void groupChoice();
    void cancelWritesNothing();
    void vatRateLimit_data();
    void vatRateLimit();
    void nameRequired_data();
    void nameRequired();
    void cancelTakesBackOnlyTheCardsWork();
    void refusedSaveKeepsTheCallersWork();
    void duplicatesShownBeforeWriting();
    void focusOnFirstFieldAgain();
    void grabCard();
};

namespace {

// Holds one card that a test may open several times, so state left by one opening, such as an
// unlocked field or moved focus, can be checked against the next.
struct CardFixture : AppFixture
{
    CardFixture() : card(ctx) {}

    // Opens the card the way the catalogue does; the test acts while it is "open".
    bool open(Id id, int kind, const std::function<void(GoodsCard &)> &act, bool restricted = false)
    {
        // The runner replaces the card's modal loop; run returns whether the card saved.
        card.setDialogRunner(act);
        const bool saved = card.run(id, kind, restricted);
        // Committing after every run makes committedItem and committedCount reflect what the card
        // did, whichever button closed it.
        t.db().commit();
        return saved;
    }

    // Emitting editingFinished stands for the user leaving a field; the price with VAT is
    // recalculated then, and setText alone does not do it.
    void leave(QLineEdit *edit) { emit edit->editingFinished(); }

    // Built on the fixture's ctx in the constructor.
    GoodsCard card;
};

} // namespace

// The price with VAT is price times (1 + rate/100), rounded to two places, e.g. 0.05 at 10 % is
// 0.055, which rounds up to 0.06; 10,55 is read as 10.55 and gives 12.66 at 20 %; an empty rate
// counts as zero; 200 at 10.5 % gives 221.00.
void TstGoodsCard::priceWithVatOnLeaving_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("withVat");
    QTest::newRow("100.00 with 18 %") << "100.00"
                                      << "18"
                                      << "118.00";
    QTest::newRow("half a kopeck rounds up") << "0.05"
                                             << "10"
                                             << "0.06";
    QTest::newRow("comma as decimal point") << "10,55"
                                            << "20"
                                            << "12.66";
    QTest::newRow("no VAT") << "99.99"
                            << "0"
                            << "99.99";
    QTest::newRow("empty VAT") << "40"
                               << ""
                               << "40.00";
    QTest::newRow("fractional rate") << "200"
                                     << "10.5"
                                     << "221.00";
}

void TstGoodsCard::priceWithVatOnLeaving()
{
    QFETCH(QString, price);
    QFETCH(QString, vat);
    QFETCH(QString, withVat);
    CardFixture f;
    const Id id = f.addItem(QStringLiteral("Чай"));
    f.open(id, 0, [&](GoodsCard &card) {
        card.vatEdit()->setText(vat);
        // The rate is set and left first, so the later price leave already uses the new rate.
        f.leave(card.vatEdit());
        card.priceEdit()->setText(price);
        // Before the price field is left the derived field still shows 0.00 for this item, which
        // has no price.
        QCOMPARE(card.priceWithVatEdit()->text(), QStringLiteral("0.00"));
        f.leave(card.priceEdit());
        QCOMPARE(card.priceWithVatEdit()->text(), withVat);
        // The derived field is shown only and cannot be typed into.
        QVERIFY(card.priceWithVatEdit()->isReadOnly());
    });
}

void TstGoodsCard::badAmountsRefusedAtInput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("minus sign") << "-5"
                                << "5";
    QTest::newRow("third decimal") << "12.345"
                                   << "12.34";
    QTest::newRow("letters") << "1a2"
                             << "12";
    QTest::newRow("second point") << "1.2.3"
                                  << "1.23";
}

void TstGoodsCard::badAmountsRefusedAtInput()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    CardFixture f;
    const Id id = f.addItem(QStringLiteral("Чай"));
    f.open(id, 0, [&](GoodsCard &card) {
        // The price and VAT editors apply the same input rules.
        for (QLineEdit *edit : {card.priceEdit(), card.vatEdit()}) {
            edit->clear();
            QTest::keyClicks(edit, typed);
            QCOMPARE(edit->text(), kept);
        }
    });
}

void TstGoodsCard::badAmountRefusedOnSave()
{
    CardFixture f;
    // The arguments after the name are group, price and VAT rate, here a price of 10 at 18 %.
    const Id id = f.addItem(QStringLiteral("Чай"), 0, 10, 18);
    f.t.db().commit();
    const bool saved = f.open(id, 0, [](GoodsCard &card) {
        // setText bypasses the editor's key filtering, so the save itself must refuse a negative
        // price and, below, a third decimal.
        card.priceEdit()->setText(QStringLiteral("-3.50"));
        QVERIFY(!card.okClicked());
        card.priceEdit()->setText(QStringLiteral("3.505"));
        QVERIFY(!card.okClicked());
    });
    QVERIFY(!saved);
    // Two refused attempts give two warnings, the last naming the price field.
    QCOMPARE(f.desktop.messages().size(), 2);
    QVERIFY(f.desktop.lastText().contains(QStringLiteral("Цена реализации (без НДС)")));
    // Neither the item nor the price history received anything.
    QCOMPARE(f.committedItem(id).value(QStringLiteral("cenar")).toDouble(), 10.0);
    QCOMPARE(f.committedCount(QStringLiteral("select * from cenar")), 0);
}

// A history row is written only when the price or rate differs from a stored state in which at
// least one of them was set: a new item with 0 and 0 gets none, a price of 0 with a rate of 20
// counts as set, 100.00 against a stored 100 at the same rate is no change, and clearing a set
// price to 0 is written.
void TstGoodsCard::priceHistory_data()
{
    QTest::addColumn<double>("oldPrice");
    QTest::addColumn<double>("oldVat");
    QTest::addColumn<QString>("newPrice");
    QTest::addColumn<QString>("newVat");
    QTest::addColumn<bool>("written");
    QTest::newRow("new item filled in") << 0.0 << 0.0 << "100.00"
                                        << "18" << false;
    QTest::newRow("price raised") << 100.0 << 18.0 << "120.50"
                                  << "18" << true;
    QTest::newRow("rate changed") << 100.0 << 18.0 << "100"
                                  << "20" << true;
    QTest::newRow("price set where only a rate was") << 0.0 << 20.0 << "50"
                                                     << "20" << true;
    QTest::newRow("nothing changed") << 100.0 << 18.0 << "100.00"
                                     << "18" << false;
    QTest::newRow("price cleared") << 100.0 << 0.0 << "0"
                                   << "0" << true;
}

void TstGoodsCard::priceHistory()
{
    QFETCH(double, oldPrice);
    QFETCH(double, oldVat);
    QFETCH(QString, newPrice);
    QFETCH(QString, newVat);
    QFETCH(bool, written);
    CardFixture f;
    const Id id = f.addItem(QStringLiteral("Кофе"), 0, oldPrice, oldVat);
    QVERIFY(f.open(id, 0, [&](GoodsCard &card) {
        card.priceEdit()->setText(newPrice);
        card.vatEdit()->setText(newVat);
        QVERIFY(card.okClicked());
    }));
    // open() has already committed, and the rows are read through openSecond() rather than t.db().
    const DbRows history = f.t.openSecond()->query(QStringLiteral("select * from cenar"));
    QCOMPARE(history.size(), written ? 1 : 0);
    // The information message appears exactly when a history row is written.
    QCOMPARE(f.desktop.texts(),
             written ? QStringList{QStringLiteral("Зафиксировано изменение цены реализации либо "
                                                  "ставки НДС")}
                     : QStringList{});
    if (!written)
        return;
    const QSqlRecord &row = history.first();
    QCOMPARE(toId(row.value(QStringLiteral("idtovar"))), id);
    // The history row is dated today, with old and new price and rate from before and after the
    // edit.
    QCOMPARE(row.value(QStringLiteral("dat")).toDate(), QDate::currentDate());
    QCOMPARE(row.value(QStringLiteral("oldcenar")).toDouble(), oldPrice);
    QCOMPARE(row.value(QStringLiteral("oldstnds")).toDouble(), oldVat);
    QCOMPARE(row.value(QStringLiteral("newcenar")).toDouble(), newPrice.toDouble());
    QCOMPARE(row.value(QStringLiteral("newstnds")).toDouble(), newVat.toDouble());
    // The history ids come from their own generator.
    QVERIFY(toId(row.value(QStringLiteral("id"))) >= 1);
}

// The name, the price, the rate, the code and the manufacturer set the change marker; the unit and
// the price-list flag leave it empty, and so does a name that differs only by surrounding blanks,
// because it is trimmed before being compared.
void TstGoodsCard::changeMarker_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("marked");
    QTest::newRow("unit only") << "unit"
                               << "кг" << false;
    QTest::newRow("price with VAT") << "price"
                                    << "110" << true;
    QTest::newRow("VAT rate") << "vat"
                              << "20" << true;
    QTest::newRow("name") << "name"
                          << "Сахар-песок" << true;
    QTest::newRow("code") << "code"
                          << "2000000000015" << true;
    QTest::newRow("manufacturer") << "maker"
                                  << "Завод" << true;
    QTest::newRow("name with blanks around only") << "name"
                                                  << "  Сахар  " << false;
    QTest::newRow("price-list flag only") << "priceList"
                                          << "1" << false;
    QTest::newRow("nothing") << ""
                             << "" << false;
}

void TstGoodsCard::changeMarker()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, marked);
    CardFixture f;
    // Starts from a price of 100 at 10 %, so any change to price or rate is a real change.
    const Id id = f.addItem(QStringLiteral("Сахар"), 0, 100, 10);
    QVERIFY(f.open(id, 0, [&](GoodsCard &card) {
        // Only the editor named by the row is changed; the empty row changes nothing and must
        // leave the marker empty.
        if (field == QLatin1String("unit"))
            card.unitEdit()->setText(value);
        else if (field == QLatin1String("price"))
            card.priceEdit()->setText(value);
        else if (field == QLatin1String("vat"))
            card.vatEdit()->setText(value);
        else if (field == QLatin1String("name"))
            card.nameEdit()->setText(value);
        else if (field == QLatin1String("code"))
            card.codeEdit()->setText(value);
        else if (field == QLatin1String("maker"))
            card.makerEdit()->setText(value);
        else if (field == QLatin1String("priceList"))
            card.priceListChoice()->setCurrentIndex(value.toInt());
        // The desktop record is cleared so that only Ok acts on an empty record.
        f.desktop.clear();
        QVERIFY(card.okClicked());
    }));
    const QSqlRecord row = f.committedItem(id);
    // Compared after trimming: "1" when marked, empty otherwise.
    QCOMPARE(row.value(QStringLiteral("atolok")).toString().trimmed(),
             marked ? QStringLiteral("1") : QString());
    if (field == QLatin1String("unit"))
        QCOMPARE(row.value(QStringLiteral("edizm")).toString(), value);
    // Choosing index 1 of the price-list choice stores price as 1.
    if (field == QLatin1String("priceList"))
        QCOMPARE(row.value(QStringLiteral("price")).toInt(), 1);
}

void TstGoodsCard::textsStoredAsTyped()
{
    CardFixture f;
    // The item starts with an empty name, so the typed name becomes its first.
    const Id id = f.addItem(QStringLiteral(""));
    const QString name = QStringLiteral("Кофе \"Jacobs\" O'Neil");
    QVERIFY(f.open(id, 0, [&](GoodsCard &card) {
        // Surrounding blanks are trimmed on save, while quotes and apostrophes in every field pass
        // through unchanged.
        card.nameEdit()->setText(QStringLiteral("  ") + name + QStringLiteral(" "));
        card.codeEdit()->setText(QStringLiteral("ab'12"));
        card.makerEdit()->setText(QStringLiteral("ООО \"Ромашка\""));
        card.unitEdit()->setText(QStringLiteral("уп'"));
        card.externalCodeEdit()->setText(QStringLiteral("x'1"));
        QVERIFY(card.okClicked());
        QCOMPARE(card.nameEdit()->text().trimmed(), name);
    }));
    const QSqlRecord row = f.committedItem(id);
    QCOMPARE(row.value(QStringLiteral("name")).toString().trimmed(), name);
    // name2, kod2 and kod52 hold upper-case copies of name, kod and the manufacturer; Latin and
    // Cyrillic letters are upper-cased and quotes and apostrophes kept.
    QCOMPARE(row.value(QStringLiteral("name2")).toString().trimmed(),
             QStringLiteral("КОФЕ \"JACOBS\" O'NEIL"));
    QCOMPARE(row.value(QStringLiteral("kod")).toString(), QStringLiteral("ab'12"));
    QCOMPARE(row.value(QStringLiteral("kod2")).toString(), QStringLiteral("AB'12"));
    QCOMPARE(row.value(QStringLiteral("kod5")).toString().trimmed(), QStringLiteral("ООО \"Ромашка\""));
    QCOMPARE(row.value(QStringLiteral("kod52")).toString().trimmed(), QStringLiteral("ООО \"РОМАШКА\""));
    QCOMPARE(row.value(QStringLiteral("edizm")).toString(), QStringLiteral("уп'"));
    QCOMPARE(row.value(QStringLiteral("atolkod")).toString().trimmed(), QStringLiteral("x'1"));
}

// A name with characters the database cannot hold is refused with one warning that names the
// offending character, and nothing typed in the same attempt is saved, not even the price.
void TstGoodsCard::unfitTextRefused()
{
    CardFixture f;
    const Id id = f.addItem(QStringLiteral("Чай"));
    f.t.db().commit();
    QVERIFY(!f.open(id, 0, [](GoodsCard &card) {
        card.nameEdit()->setText(QStringLiteral("Чай 中国"));
        card.priceEdit()->setText(QStringLiteral("5"));
        QVERIFY(!card.okClicked());
    }));
    QCOMPARE(f.desktop.messages().size(), 1);
    QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Warning);
    QVERIFY(f.desktop.lastText().contains(QStringLiteral("中")));
    const QSqlRecord row = f.committedItem(id);
    QCOMPARE(row.value(QStringLiteral("name")).toString().trimmed(), QStringLiteral("Чай"));
    QCOMPARE(row.value(QStringLiteral("cenar")).toDouble(), 0.0);
}

// Another item is a duplicate when its code matches ignoring letter case or its external code
// matches; blank codes never match each other, as the last two rows show.
void TstGoodsCard::duplicates_data()
{
    QTest::addColumn<QString>("otherCode");
    QTest::addColumn<QString>("otherExternal");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("external");
    QTest::addColumn<bool>("listed");
    QTest::newRow("same code in another letter case") << "abc-123"
                                                      << ""
                                                      << "ABC-123"
                                                      << "" << true;
    QTest::newRow("same external code") << "111"
                                        << "999999000001"
                                        << "222"
                                        << "999999000001" << true;
    QTest::newRow("different codes") << "111"
                                     << "9001"
                                     << "222"
                                     << "9002" << false;
    QTest::newRow("both blank") << ""
                                << ""
                                << ""
                                << "" << false;
    QTest::newRow("blank code is no duplicate") << ""
                                                << "9001"
                                                << ""
                                                << "9002" << false;
}

void TstGoodsCard::duplicates()
{
    QFETCH(QString, otherCode);
    QFETCH(QString, otherExternal);
    QFETCH(QString, code);
    QFETCH(QString, external);
    QFETCH(bool, listed);
    CardFixture f;
    // The other item is built field by field, so code and external code can be left empty per row.
    AppFixture::Item other;
    other.name = QStringLiteral("Другой товар");
    other.code = otherCode;
    other.externalCode = otherExternal;
    f.addItem(other);
    const Id id = f.addItem(QStringLiteral("Этот товар"));
    QStringList shown;
    // Each grid row is recorded as name, code and external code joined by "|", and a picture of
    // the dialog is saved; shown stays empty unless the dialog runs with rows.
    f.card.duplicates()->setDialogRunner([&shown](DuplicateGoods &list) {
        list.show();
        QVERIFY(list.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/dubl_tovar.png")));
        list.hide();
        const QAbstractItemModel *model = list.grid()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            shown << model->index(r, 0).data().toString() + QLatin1Char('|') +
                         model->index(r, 1).data().toString() + QLatin1Char('|') +
                         model->index(r, 2).data().toString();
    });
    QVERIFY(f.open(id, 0, [&](GoodsCard &card) {
        card.codeEdit()->setText(code);
        card.externalCodeEdit()->setText(external);
        QVERIFY(card.okClicked());
    }));
    QCOMPARE(shown, listed ? QStringList{QStringLiteral("Другой товар|") + otherCode + QLatin1Char('|') +
                                         otherExternal}
                           : QStringList{});
    // The save stands either way.
    QCOMPARE(f.committedItem(id).value(QStringLiteral("kod")).toString(), code);
}

void TstGoodsCard::externalCodeLock()
{
    CardFixture f;
    AppFixture::Item item;
    item.name = QStringLiteral("Хлеб");
    item.externalCode = QStringLiteral("999999000007");
    // A non-blank external code opens read-only, with its own base colour and a visible unlock
    // button.
    const Id locked = f.addItem(item);
    const Id open = f.addItem(QStringLiteral("Батон"));
    f.open(locked, 0, [&](GoodsCard &card) {
        QVERIFY(card.externalCodeEdit()->isReadOnly());
        QCOMPARE(card.externalCodeEdit()->palette().color(QPalette::Base), QColor(230, 255, 213));
        QVERIFY(card.unlockButton()->isVisibleTo(&card));
        // The first question answered No keeps the lock; the second, answered Yes, opens the field
        // and restores the normal colour, followed by a confirmation, which gives the three
        // messages checked below.
        f.desktop.answer(false);
        card.unlockExternalCode();
        QVERIFY(card.externalCodeEdit()->isReadOnly());
        f.desktop.answer(true);
        card.unlockExternalCode();
        QVERIFY(!card.externalCodeEdit()->isReadOnly());
        QVERIFY(card.externalCodeEdit()->palette().color(QPalette::Base) != QColor(230, 255, 213));
    });
    QCOMPARE(
        f.desktop.texts(),
        (QStringList{QStringLiteral("Разрешить редактирование внешнего кода ?\nВнешний код товара важен для "
                                    "обмена с другими программами (например АТОЛ Кассы)\nИзменение кода "
                                    "необходимо проводить внимательно, т.к. может привести к сбою обмена "
                                    "(например, задвоение товаров)"),
                     QStringLiteral("Разрешить редактирование внешнего кода ?\nВнешний код товара важен для "
                                    "обмена с другими программами (например АТОЛ Кассы)\nИзменение кода "
                                    "необходимо проводить внимательно, т.к. может привести к сбою обмена "
                                    "(например, задвоение товаров)"),
                     QStringLiteral("Внешний код товара открыт для редактирования !\nБудьте внимательный")}));
    // A blank external code is open from the start; the lock comes back with the next item.
    f.open(open, 0, [](GoodsCard &card) {
        QVERIFY(!card.externalCodeEdit()->isReadOnly());
        QVERIFY(!card.unlockButton()->isVisibleTo(&card));
    });
    // Reopening the locked item locks the field again: unlocking lasts only for that opening.
    f.open(locked, 0, [](GoodsCard &card) { QVERIFY(card.externalCodeEdit()->isReadOnly()); });
}

void TstGoodsCard::generateEan13()
{
    CardFixture f;
    // The fifth argument sets the code, which is why the question below quotes ABC.
    const Id id = f.addItem(QStringLiteral("Мыло"), 0, 0, 0, QStringLiteral("ABC"));
    QString generated;
    QVERIFY(f.open(id, 0, [&](GoodsCard &card) {
        // With a code present the card asks before replacing it; No leaves ABC in place.
        f.desktop.answer(false);
        card.generateEan13();
        QCOMPARE(card.codeEdit()->text(), QStringLiteral("ABC"));
        f.desktop.answer(true);
        card.generateEan13();
        generated = card.codeEdit()->text();
        QVERIFY(!card.barcodePicture()->pixmap().isNull());
        // A generated code is drawn at once, in a picture of 210 by 75.
        QCOMPARE(card.barcodePicture()->pixmap().size(), QSize(210, 75));
        card.codeEdit()->clear();
        // Clearing the code removes the picture.
        QVERIFY(card.barcodePicture()->pixmap().isNull());
        // With the code now empty the card asks a different question that quotes no old code.
        f.desktop.answer(true);
        card.generateEan13();
        QVERIFY(card.okClicked());
    }));
    // The saved code is the last one generated; it must be a valid EAN-13 that begins with 46.
    QVERIFY(FValidBarCode(generated));
    QVERIFY(generated.startsWith(QStringLiteral("46")));
    const QString question = QStringLiteral("Сгенерировать новый штрих-код товара в стандарте EAN-13 вместо "
                                            "имеющегося кода\nABC");
    QCOMPARE(f.desktop.texts(),
             (QStringList{question, question,
                          QStringLiteral("Сгенерировать штрих-код товара в стандарте EAN-13")}));
    QVERIFY(FValidBarCode(f.committedItem(id).value(QStringLiteral("kod")).toString()));
}

// The scanner screen returns the entered text in pick.name. Blanks around it are trimmed, a valid
// EAN-13 is also drawn, plain text is taken as a code without a picture, and cancelling keeps ABC.
void TstGoodsCard::readFromScanner_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("picture");
    QTest::newRow("scanned code") << true << "4600000000008 "
                                  << "4600000000008" << true;
    QTest::newRow("typed text") << true << "A-17"
                                << "A-17" << false;
    QTest::newRow("cancelled") << false << "4600000000008"
                               << "ABC" << false;
}

void TstGoodsCard::readFromScanner()
{
    QFETCH(bool, chosen);
    QFETCH(QString, entered);
    QFETCH(QString, code);
    QFETCH(bool, picture);
    CardFixture f;
    Pick asked;
    // The stub records the pick the card sends and answers it as the row describes.
    f.screens.add(QStringLiteral("Findtovar_Barcode"), [&](Pick &pick) {
        asked = pick;
        pick.chosen = chosen;
        pick.name = chosen ? entered : QString();
    });
    const Id id = f.addItem(QStringLiteral("Мыло"), 0, 0, 0, QStringLiteral("ABC"));
    f.open(id, 0, [&](GoodsCard &card) {
        // Yes answers the question about replacing the existing code, asked before the scanner
        // screen opens.
        f.desktop.answer(true);
        card.readFromScanner();
        QCOMPARE(card.codeEdit()->text(), code);
        QCOMPARE(!card.barcodePicture()->pixmap().isNull(), picture);
    });
    // The card asks the scanner screen in mode 2, with its own caption in pick.name.
    QCOMPARE(asked.mode, 2);
    QCOMPARE(asked.name, QStringLiteral("Считать штрих-код со сканера"));
    QCOMPARE(f.desktop.texts(),
             QStringList{QStringLiteral("Считать новый штрих-код со сканера вместо имеющегося\nABC")});
}

// Only a 13-digit code with a correct check digit is copied, e.g. 4600000000008 is, while
// 4600000000007, the same digits split by blanks, and ABC are refused with a warning.
void TstGoodsCard::copyToClipboard_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("copied");
    QTest::newRow("valid code") << "4600000000008" << true;
    QTest::newRow("wrong check digit") << "4600000000007" << false;
    QTest::newRow("valid digits with blanks") << "460 000000 0008" << false;
    QTest::newRow("not a number") << "ABC" << false;
}

void TstGoodsCard::copyToClipboard()
{
    QFETCH(QString, code);
    QFETCH(bool, copied);
    CardFixture f;
    const Id id = f.addItem(QStringLiteral("Мыло"), 0, 0, 0, code);
    f.open(id, 0, [&](GoodsCard &card) { card.copyToClipboard(); });
    if (copied) {
        QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral(
                                        "Изображение штрих-кода EAN-13 скопировано в буфер обмена Windows")});
        // The clipboard holds the same image FBarCodeBitmap draws for this code.
        QCOMPARE(f.desktop.clipboard(), FBarCodeBitmap(code, Qt::black, 10));
    } else {
        QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Код товара /услуги не в формате EAN-13")});
        QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Warning);
        // When refused, the clipboard is left empty.
        QVERIFY(f.desktop.clipboard().isNull());
    }
}

// Restricted mode disables the name, unit, code, group and price-list choice but keeps price and
// VAT editable, and the price edited there is saved.
void TstGoodsCard::restrictedMode()
{
    CardFixture f;
    const Id id = f.addItem(QStringLiteral("Мыло"), 0, 10, 0);
    QVERIFY(f.open(
        id, 0,
        [](GoodsCard &card) {
            for (QWidget *w :
                 std::initializer_list<QWidget *>{card.nameEdit(), card.unitEdit(), card.codeEdit(),
                                                  card.groupEdit(), card.priceListChoice()})
                QVERIFY(!w->isEnabled());
            QVERIFY(card.priceEdit()->isEnabled());
            QVERIFY(card.vatEdit()->isEnabled());
            card.priceEdit()->setText(QStringLiteral("12"));
            QVERIFY(card.okClicked());
        },
        true));
    QCOMPARE(f.committedItem(id).value(QStringLiteral("cenar")).toDouble(), 12.0);
    f.desktop.clear();
    // The next opening is not restricted unless asked again.
    f.open(id, 0, [](GoodsCard &card) {
        QVERIFY(card.nameEdit()->isEnabled());
        QVERIFY(card.codeEdit()->isEnabled());
    });
}

// Kind 0 shows the goods captions and kind 1 the service captions; kind 9 shows a generic name
// caption, the goods code caption, no group caption and no price-list choice.
void TstGoodsCard::captionsByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("nameCaption");
    QTest::addColumn<QString>("codeCaption");
    QTest::addColumn<QString>("groupCaption");
    QTest::newRow("goods") << 0 << "Наименование товара"
                           << "Код товара"
                           << "Группа товаров";
    QTest::newRow("services") << 1 << "Наименование услуги"
                              << "Код услуги"
                              << "Группа услуг";
    QTest::newRow("both") << 9 << "Наименование"
                          << "Код товара"
                          << "";
}

void TstGoodsCard::captionsByKind()
{
    QFETCH(int, kind);
    QFETCH(QString, nameCaption);
    QFETCH(QString, codeCaption);
    QFETCH(QString, groupCaption);
    CardFixture f;
    const Id id = f.addItem(QStringLiteral("Мыло"));
    f.open(id, kind, [&](GoodsCard &card) {
        QStringList visible;
        // Collects the texts of visible labels; isVisibleTo answers for the card's own layout
        // without showing it.
        for (const QLabel *label : card.findChildren<QLabel *>()) {
            if (label->isVisibleTo(&card))
                visible << label->text();
        }
        QVERIFY2(visible.contains(nameCaption), qPrintable(visible.join(QLatin1Char(','))));
        QVERIFY(visible.contains(codeCaption));
        QCOMPARE(visible.contains(QStringLiteral("Группа товаров")) ||
                     visible.contains(QStringLiteral("Группа услуг")),
                 !groupCaption.isEmpty());
        if (!groupCaption.isEmpty())
            QVERIFY(visible.contains(groupCaption));
        QCOMPARE(card.priceListChoice()->isVisibleTo(&card), kind != 9);
    });
}

void TstGoodsCard::groupChoice()
{
    CardFixture f;
    // The group's second argument matches the kind the card is opened with and that the card sends
    // to the group screen.
    const Id drinks = f.addGroup(QStringLiteral("Напитки"), 1);
    const Id other = f.addGroup(QStringLiteral("Прочее"), 1);
    Pick asked;
    // The stub answers with the other group, so the edit field and the stored idgruppa must both
    // change.
    f.screens.add(QStringLiteral("gruppa"), [&](Pick &pick) {
        asked = pick;
        pick.chosen = true;
        pick.id = other;
        pick.name = QStringLiteral("Прочее");
    });
    const Id id = f.addItem(QStringLiteral("Доставка"), drinks);
    QVERIFY(f.open(id, 1, [&](GoodsCard &card) {
        QCOMPARE(card.groupEdit()->text(), QStringLiteral("Напитки"));
        card.chooseGroup();
        QCOMPARE(card.groupEdit()->text(), QStringLiteral("Прочее"));
        QVERIFY(card.okClicked());
    }));
    // The card asks the group screen on table gruppat in mode 1, with its own kind and the current
    // group as the starting row.
    QCOMPARE(asked.table, QStringLiteral("gruppat"));
    QCOMPARE(asked.mode, 1);
    QCOMPARE(asked.kind, 1);
    QCOMPARE(asked.currentId, drinks);
    QCOMPARE(toId(f.committedItem(id).value(QStringLiteral("idgruppa"))), other);
}

void TstGoodsCard::cancelWritesNothing()
{
    CardFixture f;
    const Id id = f.addItem(QStringLiteral("Мыло"), 0, 10, 18);
    f.t.db().commit();
    // Cancel after editing both name and price saves neither and writes no history row.
    QVERIFY(!f.open(id, 0, [](GoodsCard &card) {
        card.nameEdit()->setText(QStringLiteral("Другое"));
        card.priceEdit()->setText(QStringLiteral("20"));
        card.cancelClicked();
    }));
    const QSqlRecord row = f.committedItem(id);
    QCOMPARE(row.value(QStringLiteral("name")).toString().trimmed(), QStringLiteral("Мыло"));
    QCOMPARE(row.value(QStringLiteral("cenar")).toDouble(), 10.0);
    QCOMPARE(f.committedCount(QStringLiteral("select * from cenar")), 0);
}

void TstGoodsCard::grabCard()
{
    CardFixture f;
    AppFixture::Item item;
    item.name = QStringLiteral("Кофе \"Jacobs\" молотый 250 г");
    item.code = QStringLiteral("4600000000008");
    item.maker = QStringLiteral("ООО \"Ромашка\"");
    item.externalCode = QStringLiteral("999999000012");
    item.price = 350;
    item.vat = 20;
    // A group, a manufacturer, a valid code and an external code are filled in, so every part of
    // the card has content for the picture.
    item.group = f.addGroup(QStringLiteral("Бакалея"));
    const Id id = f.addItem(item);
    f.open(id, 0, [](GoodsCard &card) {
        card.show();
        QVERIFY(card.width() <= 1280 && card.height() <= 1024);
        QVERIFY(card.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/tt_pod.png")));
        // The valid EAN-13 code is drawn as soon as the card opens.
        QVERIFY(!card.barcodePicture()->pixmap().isNull());
        card.hide();
    });
}

// 100 % is the highest rate accepted; anything above, even 100.01, is refused with a warning and
// focus moves to the VAT field.
void TstGoodsCard::vatRateLimit_data()
{
    QTest::addColumn<QString>("vat");
    QTest::addColumn<bool>("saved");
    QTest::newRow("100 %") << "100" << true;
    QTest::newRow("100.01 %") << "100.01" << false;
    QTest::newRow("1800 %") << "1800" << false;
}

void TstGoodsCard::vatRateLimit()
{
    QFETCH(QString, vat);
    QFETCH(bool, saved);
    CardFixture f;
    const Id id = f.addItem(QStringLiteral("Чай"), 0, 10, 18);
    f.t.db().commit();
    QCOMPARE(f.open(id, 0,
                    [&](GoodsCard &card) {
                        card.vatEdit()->setText(vat);
                        QCOMPARE(card.okClicked(), saved);
                        if (!saved) {
                            QCOMPARE(card.focusWidget(), card.vatEdit());
                            // After a refusal the card is still running, so the runner cancels to
                            // end it.
                            card.cancelClicked();
                        }
                    }),
             saved);
    QCOMPARE(f.committedItem(id).value(QStringLiteral("stnds")).toDouble(), saved ? vat.toDouble() : 18.0);
    if (!saved) {
        QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Ставка НДС не может быть больше 100 %")});
        QCOMPARE(f.desktop.messages().first().kind, ScriptedDesktop::Kind::Warning);
    }
}

void TstGoodsCard::nameRequired_data()
{
    QTest::addColumn<bool>("restricted");
    QTest::addColumn<bool>("saved");
    QTest::newRow("open card") << false << false;
    // A restricted card cannot give a name, so it does not ask for one.
    QTest::newRow("restricted card") << true << true;
}

void TstGoodsCard::nameRequired()
{
    QFETCH(bool, restricted);
    QFETCH(bool, saved);
    CardFixture f;
    // The item starts with no name, so only the typed blank name is offered.
    const Id id = f.addItem(QString());
    f.t.db().commit();
    QCOMPARE(f.open(
                 id, 1,
                 [&](GoodsCard &card) {
                     // A name of blanks only counts as missing.
                     card.nameEdit()->setText(QStringLiteral("   "));
                     card.priceEdit()->setText(QStringLiteral("5"));
                     QCOMPARE(card.okClicked(), saved);
                     if (!saved)
                         card.cancelClicked();
                 },
                 restricted),
             saved);
    QCOMPARE(f.desktop.texts(),
             saved ? QStringList{} : QStringList{QStringLiteral("Не указано наименование")});
    // The price of 5 is stored only where the restricted card saved.
    QCOMPARE(f.committedItem(id).value(QStringLiteral("cenar")).toDouble(), saved ? 5.0 : 0.0);
}

void TstGoodsCard::cancelTakesBackOnlyTheCardsWork()
{
    CardFixture f;
    const Id id = f.addItem(QStringLiteral("Мыло"), 0, 10, 18);
    // A history row committed before the card opens; the runner deletes it from inside the card,
    // and cancel must bring it back.
    const Id history = f.t.db().newId(QStringLiteral("patent"));
    f.t.db().exec(QStringLiteral("insert into cenar (id,idtovar,oldcenar,newcenar) values (") +
                  sqlId(history) + QLatin1Char(',') + sqlId(id) + QStringLiteral(",8,10)"));
    f.t.db().commit();
    // The caller's work, pending when the card opens.
    f.t.db().exec(QStringLiteral("insert into oper (id,ttype,ttype2) values (7000,4,0)"));
    f.card.setDialogRunner([&](GoodsCard &card) {
        // Work done from inside the card, as its price history window deletes a row.
        f.t.db().exec(QStringLiteral("delete from cenar where id=") + sqlId(history));
        card.cancelClicked();
    });
    // Called directly rather than through open(), so nothing is committed after the run and
    // pending work can be inspected.
    QVERIFY(!f.card.run(id, 0, false));
    // The deleted history row is back, and the caller's oper row is visible through t.db() but
    // absent from committed state: cancel undid the card's work and nothing more.
    QVERIFY(f.t.db().exists(QStringLiteral("select first 1 id from cenar where id=") + sqlId(history)));
    QVERIFY(f.t.db().exists(QStringLiteral("select first 1 id from oper where id=7000")));
    QCOMPARE(f.committedCount(QStringLiteral("select * from oper where id=7000")), 0);
}

void TstGoodsCard::refusedSaveKeepsTheCallersWork()
{
    CardFixture f;
    // The server refuses updates of tovar, so the card's save fails at the database.
    refuseOnServer(f.t.db(), QStringLiteral("tovar"), QStringLiteral("update"));
    const Id id = f.addItem(QStringLiteral("Мыло"), 0, 10, 18);
    f.t.db().commit();
    f.t.db().exec(QStringLiteral("insert into oper (id,ttype,ttype2) values (7000,4,0)"));
    f.card.setDialogRunner([&](GoodsCard &card) {
        card.priceEdit()->setText(QStringLiteral("12"));
        // The failed save is reported as an error carrying the server's text, and the card stays
        // open until cancelled.
        QVERIFY(!card.okClicked());
        QCOMPARE(f.desktop.messages().last().kind, ScriptedDesktop::Kind::Error);
        QVERIFY(f.desktop.lastText().contains(QStringLiteral("Refused by the server")));
        card.cancelClicked();
    });
    QVERIFY(!f.card.run(id, 0, false));
    // The caller's pending row survives the failed save, and the price change from 10 to 12 left
    // neither a history row nor a new price.
    QVERIFY(f.t.db().exists(QStringLiteral("select first 1 id from oper where id=7000")));
    // The refused save left no price history behind.
    QVERIFY(!f.t.db().exists(QStringLiteral("select first 1 id from cenar")));
    QCOMPARE(f.t.db().scalar(QStringLiteral("select cenar from tovar where id=") + sqlId(id)).toDouble(),
             10.0);
}

// The duplicates list is a dialog: no write of the card waits on it.
void TstGoodsCard::duplicatesShownBeforeWriting()
{
    CardFixture f;
    f.addItem(QStringLiteral("Другой"), 0, 0, 0, QStringLiteral("ABC"));
    const Id id = f.addItem(QStringLiteral("Этот"), 0, 10, 18);
    f.t.db().commit();
    bool shown = false;
    // While the dialog is up, nothing is pending and kod is still empty in committed state, so the
    // card shows the list before it writes anything.
    f.card.duplicates()->setDialogRunner([&](DuplicateGoods &list) {
        shown = true;
        QCOMPARE(list.rowCount(), 1);
        QVERIFY(!f.t.db().hasPendingWork());
        QCOMPARE(f.committedItem(id).value(QStringLiteral("kod")).toString(), QString());
    });
    f.card.setDialogRunner([](GoodsCard &card) {
        // Lower-case abc matches the other item's ABC, so exactly one duplicate is listed.
        card.codeEdit()->setText(QStringLiteral("abc"));
        card.priceEdit()->setText(QStringLiteral("20"));
        QVERIFY(card.okClicked());
    });
    QVERIFY(f.card.run(id, 0, false));
    QVERIFY(shown);
    // "Ok !" commits the card's work itself.
    QVERIFY(!f.t.db().hasPendingWork());
    QCOMPARE(f.committedItem(id).value(QStringLiteral("kod")).toString(), QStringLiteral("abc"));
    // The change from 10 to 20 writes one history row, committed together with the item.
    QCOMPARE(f.committedCount(QStringLiteral("select * from cenar")), 1);
}

void TstGoodsCard::focusOnFirstFieldAgain()
{
    CardFixture f;
    const Id id = f.addItem(QStringLiteral("Мыло"));
    f.open(id, 0, [](GoodsCard &card) {
        card.show();
        // Each opening starts with focus on the name, even after focus was moved to the price in
        // the previous one.
        QCOMPARE(card.focusWidget(), card.nameEdit());
        card.priceEdit()->setFocus();
        card.cancelClicked();
    });
    f.open(id, 0, [](GoodsCard &card) {
        card.show();
        QCOMPARE(card.focusWidget(), card.nameEdit());
        card.priceEdit()->setFocus();
        card.cancelClicked();
    });
    // With the name closed the first open field is the VAT rate.
    f.open(
        id, 0,
        [](GoodsCard &card) {
            card.show();
            // Restricted mode disables the name, which is why the VAT field takes focus here.
            QCOMPARE(card.focusWidget(), card.vatEdit());
            card.cancelClicked();
        },
        true);
}

QTEST_MAIN(TstGoodsCard)
#include "tst_goods_card.moc"
