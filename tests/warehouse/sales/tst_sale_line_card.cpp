/*
 * Qt Test cases for SaleLineCard in its sale mode and its SaleLineCard::Service mode, run against
 * the sales database built by SalesFixture. Each test makes a CardFixture that holds one card of
 * each mode. A test either calls run() and then drives the widgets, or installs a dialog runner
 * that edits the fields and clicks inside run(). Results are checked through committed rows, the
 * pending-work flag, the stock check and the messages recorded by the fixture's desktop. The
 * Russian locale is set once in initTestCase, before any card formats a number or date.
 */
#include "warehouse/sales/sale_line_card.h"

#include "sales_fixture.h"
#include "warehouse/stock/stock_check.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The sale line card and the service line card: what they show, the price
// with VAT, the refused inputs, a save that writes the line, recomputes its
// batch and rewrites the sale's summa in one commit, and "Отмена" that
// leaves everything as it was.
class TstSaleLineCard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void saleCardShowsTheLine();
    void priceWithVat_data();
    void priceWithVat();
    void saleSaveRecomputesAndCommits();
    void refusedInputs_data();
    void refusedInputs();
    void cancel_data();
    void cancel();
    void serviceCardShowsTheLine();
    void serviceSaveByEnter();
    void serviceQuantityZeroRefused();
    void serviceCancelLeavesTheLine();
    void registeredCards();
    void grabCards();
};

namespace {

using F = SalesFixture;

// The question the card asks on "Отмена". The tests compare it with the desktop's last recorded
// text.
const QString kCancelQuestion =
    QStringLiteral("Выйти без сохранения. Все изменения в карточке будут утеряны.");

struct CardFixture : SalesFixture
{
    // One card of each mode is built on the same context, so both work against the fixture's one
    // database.
    CardFixture() : sale(ctx), service(ctx, SaleLineCard::Service)
    {
        // A runner that does nothing lets run() return as soon as the line is loaded. The test can
        // then read and drive the fields itself.
        sale.setDialogRunner([](SaleLineCard &) {});
        service.setDialogRunner([](SaleLineCard &) {});
    }

    // Reads the stored obrt2 row through committedRow, as opposed to the scalar reads on t.db()
    // that some tests use.
    QSqlRecord line(Id id) const { return committedRow(QStringLiteral("obrt2"), id); }
    double summa(Id oper) const
    {
        return committedRow(QStringLiteral("oper"), oper).value(QStringLiteral("summa")).toDouble();
    }
    // True when the stock check over the whole database reports no differences.
    bool stockAgrees() { return stock::checkStock(t.db()).differences.empty(); }

    SaleLineCard sale;
    SaleLineCard service;
};

// Emits the same signal a user gets on leaving the field, with no focus change needed.
void leave(QLineEdit *edit)
{
    emit edit->editingFinished();
}

} // namespace

void TstSaleLineCard::initTestCase()
{
    // Numbers show with a decimal comma and a no-break-space thousands separator, and dates as
    // dd.MM.yyyy. The expected strings below depend on this.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TstSaleLineCard::saleCardShowsTheLine()
{
    CardFixture f;
    f.sale.run(f.nailsLine);
    QCOMPARE(f.sale.objectName(), QStringLiteral("TForm57"));
    QCOMPARE(f.sale.windowTitle(), QStringLiteral("Продажа товара"));
    QCOMPARE(f.sale.dateEdit()->text(), QStringLiteral("01.02.2026"));
    QVERIFY(f.sale.dateEdit()->isReadOnly());
    QCOMPARE(f.sale.warehouseEdit()->text(), QStringLiteral("Склад А"));
    QVERIFY(f.sale.warehouseEdit()->isReadOnly());
    QVERIFY(f.sale.molEdit()->isReadOnly());
    QCOMPARE(f.sale.priceEdit()->text(), QStringLiteral("10"));
    QCOMPARE(f.sale.vatEdit()->text(), QStringLiteral("20"));
    // 10 plus 20 % VAT is 12, shown with two decimals.
    QCOMPARE(f.sale.priceWithVatEdit()->text(), QStringLiteral("12,00"));
    QVERIFY(f.sale.priceWithVatEdit()->isReadOnly());
}

void TstSaleLineCard::priceWithVat_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no VAT") << "100"
                            << "0" << QStringLiteral("100,00");
    // 0.05 × 10 % = 0.005, which rounds to 0.01, so the total is 0,06.
    QTest::newRow("VAT part rounded up at the half") << "0.05"
                                                     << "10" << QStringLiteral("0,06");
    QTest::newRow("VAT part rounded down") << "10.04"
                                           << "20" << QStringLiteral("12,05");
    QTest::newRow("half a kopeck") << "12.35"
                                   << "18" << QStringLiteral("14,57");
    // A price and rate typed with a comma parse as well as ones typed with a point. 1.25 × 18.5 %
    // = 0.23125, which rounds to 0.23, giving 1,48.
    QTest::newRow("rate with decimals, comma typed") << "1,25"
                                                     << "18,5" << QStringLiteral("1,48");
    // 1234.5 × 20 % = 246.9, giving 1481,40, grouped with U+00A0.
    QTest::newRow("thousands grouped") << "1234.5"
                                       << "20" << QStringLiteral("1\u00A0481,40");
    // A price the card refuses leaves the derived field empty rather than showing a stale total.
    QTest::newRow("a refused price shows nothing") << "-1"
                                                   << "20" << QString();
}

// Recomputed when either field is left, on both cards.
void TstSaleLineCard::priceWithVat()
{
    QFETCH(QString, price);
    QFETCH(QString, rate);
    QFETCH(QString, shown);
    CardFixture f;
    f.sale.run(f.nailsLine);
    f.sale.priceEdit()->setText(price);
    leave(f.sale.priceEdit());
    f.sale.vatEdit()->setText(rate);
    leave(f.sale.vatEdit());
    QCOMPARE(f.sale.priceWithVatEdit()->text(), shown);
    // The service card gets the rate before the price, the reverse order, so a leave on either
    // field is shown to recompute.
    f.service.run(f.serviceLine);
    f.service.vatEdit()->setText(rate);
    leave(f.service.vatEdit());
    f.service.priceEdit()->setText(price);
    leave(f.service.priceEdit());
    QCOMPARE(f.service.priceWithVatEdit()->text(), shown);
}

void TstSaleLineCard::saleSaveRecomputesAndCommits()
{
    CardFixture f;
    // The runner is installed and run() called in one expression. The OK click happens inside
    // run(), so run() returns whether the save went through.
    const bool saved = [&] {
        f.sale.setDialogRunner([](SaleLineCard &card) {
            card.priceEdit()->setText(QStringLiteral("12.35"));
            card.vatEdit()->setText(QStringLiteral("18"));
            card.okButton()->click();
        });
        return f.sale.run(f.nailsLine);
    }();
    QVERIFY(saved);
    QCOMPARE(f.sale.result(), int(QDialog::Accepted));
    QCOMPARE(f.line(f.nailsLine).value(QStringLiteral("cenap")).toDouble(), 12.35);
    QCOMPARE(f.line(f.nailsLine).value(QStringLiteral("ndsp")).toDouble(), 18.0);
    QCOMPARE(f.line(f.nailsLine).value(QStringLiteral("kolvo")).toDouble(), 5.0);
    QCOMPARE(f.summa(f.sale1), 727.87);
    // No work is left open after the save, so the line, its batch and the summa were committed
    // together.
    QVERIFY(!f.t.db().hasPendingWork());
    QVERIFY(f.stockAgrees());
    QVERIFY(f.desktop.messages().isEmpty());
}

void TstSaleLineCard::refusedInputs_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("message");
    // Every refused value shares this suffix, after the caption of the first field that failed.
    const QString refusal = QStringLiteral("\nВведите число не меньше 0, не более двух знаков после запятой");
    QTest::newRow("negative price") << "-5"
                                    << "20" << QStringLiteral("Цена реализации (без НДС)") + refusal;
    QTest::newRow("price with three decimals")
        << "10.005"
        << "20" << QStringLiteral("Цена реализации (без НДС)") + refusal;
    // The price is valid here, so the message names the rate field.
    QTest::newRow("negative rate") << "10"
                                   << "-20" << QStringLiteral("НДС, %") + refusal;
    QTest::newRow("rate with three decimals") << "10"
                                              << "18.125" << QStringLiteral("НДС, %") + refusal;
    // The second character is the letter O, so the price does not parse as a number.
    QTest::newRow("not a number") << "1O"
                                  << "20" << QStringLiteral("Цена реализации (без НДС)") + refusal;
}

// The card stays open, nothing is written.
void TstSaleLineCard::refusedInputs()
{
    QFETCH(QString, price);
    QFETCH(QString, rate);
    QFETCH(QString, message);
    CardFixture f;
    f.sale.run(f.nailsLine);
    f.sale.priceEdit()->setText(price);
    f.sale.vatEdit()->setText(rate);
    // okClicked() reports false when validation refuses. The card keeps its state and writes
    // nothing.
    QVERIFY(!f.sale.okClicked());
    QCOMPARE(f.desktop.lastText(), message);
    QCOMPARE(f.line(f.nailsLine).value(QStringLiteral("cenap")).toDouble(), 10.0);
    QCOMPARE(f.line(f.nailsLine).value(QStringLiteral("ndsp")).toDouble(), 20.0);
    // The fixture's sale starts with a summa of 0, and a refused save must not change it.
    QCOMPARE(f.summa(f.sale1), 0.0);
    QVERIFY(!f.t.db().hasPendingWork());
}

void TstSaleLineCard::cancel_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes closes") << true;
    QTest::newRow("No stays") << false;
}

// The caller's pending work outlives the card's "Отмена".
void TstSaleLineCard::cancel()
{
    QFETCH(bool, yes);
    CardFixture f;
    // Uncommitted work made by the caller before the card opens. Cancelling must neither commit
    // nor roll it back.
    f.t.db().exec(QStringLiteral("update oper set note='pending' where id=") + sqlId(f.sale1));
    // Presets the reply to the cancel question: true closes the card, false keeps it open.
    f.desktop.answer(yes);
    bool open = false;
    const bool saved = [&] {
        f.sale.setDialogRunner([&open](SaleLineCard &card) {
            card.show();
            card.priceEdit()->setText(QStringLiteral("99"));
            card.cancelButton()->click();
            // Read before hide(), so it shows whether the reply kept the card open.
            open = card.isVisible();
            card.hide();
        });
        return f.sale.run(f.nailsLine);
    }();
    QVERIFY(!saved);
    QCOMPARE(open, !yes);
    QCOMPARE(f.desktop.lastText(), kCancelQuestion);
    // The scalar read goes through the open session, so a value of 10 there means the card wrote
    // nothing, not even pending.
    QCOMPARE(
        f.t.db().scalar(QStringLiteral("select cenap from obrt2 where id=") + sqlId(f.nailsLine)).toDouble(),
        10.0);
    QCOMPARE(f.line(f.nailsLine).value(QStringLiteral("cenap")).toDouble(), 10.0);
    // The caller's uncommitted note is still there after cancel, in both branches.
    QCOMPARE(f.t.db().scalar(QStringLiteral("select note from oper where id=") + sqlId(f.sale1)).toString(),
             QStringLiteral("pending"));
    QVERIFY(f.stockAgrees());
}

void TstSaleLineCard::serviceCardShowsTheLine()
{
    CardFixture f;
    f.service.run(f.serviceLine);
    QCOMPARE(f.service.objectName(), QStringLiteral("TForm67"));
    QCOMPARE(f.service.windowTitle(), QStringLiteral("Продажа Услуга"));
    QCOMPARE(f.service.dateEdit()->text(), QStringLiteral("01.02.2026"));
    QCOMPARE(f.service.priceEdit()->text(), QStringLiteral("500"));
    QCOMPARE(f.service.vatEdit()->text(), QStringLiteral("20"));
    QCOMPARE(f.service.quantityEdit()->text(), QStringLiteral("1"));
    // The quantity text arrives selected, so typing replaces it.
    QCOMPARE(f.service.quantityEdit()->selectedText(), QStringLiteral("1"));
    QCOMPARE(f.service.unitLabel()->text(), QStringLiteral("усл."));
    QCOMPARE(f.service.priceWithVatEdit()->text(), QStringLiteral("600,00"));
}

// The quantity, price and rate change as one committed step with the
// pseudo-batch and the sale's summa.
void TstSaleLineCard::serviceSaveByEnter()
{
    CardFixture f;
    f.service.setDialogRunner([](SaleLineCard &card) {
        card.show();
        card.priceEdit()->setText(QStringLiteral("450"));
        card.vatEdit()->setText(QStringLiteral("10"));
        card.quantityEdit()->setText(QStringLiteral("3"));
        // Return in the quantity field saves the card, the same as OK.
        QTest::keyClick(card.quantityEdit(), Qt::Key_Return);
        card.hide();
    });
    QVERIFY(f.service.run(f.serviceLine));
    const QSqlRecord line = f.line(f.serviceLine);
    QCOMPARE(line.value(QStringLiteral("kolvo")).toDouble(), 3.0);
    QCOMPARE(line.value(QStringLiteral("cenap")).toDouble(), 450.0);
    QCOMPARE(line.value(QStringLiteral("ndsp")).toDouble(), 10.0);
    // The service's pseudo-batch is recomputed with oi equal to minus the new quantity of 3.
    QCOMPARE(f.committedRow(QStringLiteral("obrt"), f.serviceBatch).value(QStringLiteral("oi")).toDouble(),
             -3.0);
    QCOMPARE(f.summa(f.sale1), 1600.0);
    QVERIFY(!f.t.db().hasPendingWork());
    QVERIFY(f.stockAgrees());
}

void TstSaleLineCard::serviceQuantityZeroRefused()
{
    CardFixture f;
    f.service.run(f.serviceLine);
    f.service.quantityEdit()->setText(QStringLiteral("0"));
    // Zero gets its own message. A negative quantity falls under the general number refusal.
    QVERIFY(!f.service.okClicked());
    QCOMPARE(f.desktop.lastText(), QStringLiteral("Количество должно быть больше 0"));
    f.service.quantityEdit()->setText(QStringLiteral("-2"));
    QVERIFY(!f.service.okClicked());
    QCOMPARE(f.desktop.lastText(),
             QStringLiteral("Количество\nВведите число не меньше 0, не более двух знаков после запятой"));
    // After both refusals the stored quantity is still the original 1.
    QCOMPARE(f.line(f.serviceLine).value(QStringLiteral("kolvo")).toDouble(), 1.0);
    QVERIFY(!f.t.db().hasPendingWork());
}

void TstSaleLineCard::serviceCancelLeavesTheLine()
{
    CardFixture f;
    f.desktop.answer(true);
    f.service.setDialogRunner([](SaleLineCard &card) {
        card.quantityEdit()->setText(QStringLiteral("7"));
        card.cancelButton()->click();
    });
    QVERIFY(!f.service.run(f.serviceLine));
    QCOMPARE(f.line(f.serviceLine).value(QStringLiteral("kolvo")).toDouble(), 1.0);
    QCOMPARE(f.t.db()
                 .scalar(QStringLiteral("select kolvo from obrt2 where id=") + sqlId(f.serviceLine))
                 .toDouble(),
             1.0);
    QVERIFY(f.stockAgrees());
}

void TstSaleLineCard::registeredCards()
{
    CardFixture f;
    // Registers the two screens, obrt2_prodaj and obrt2_uslug, that the loop opens through
    // f.screens.
    SaleLineCard::registerIn(f.ctx, nullptr);
    // Each unit opens its own kind of card, modally: note which one showed and
    // close it with "Отмена" as soon as it shows.
    const struct
    {
        const char *unit;
        Id line;
        const char *form;
    } cases[] = {{"obrt2_prodaj", f.nailsLine, "TForm57"}, {"obrt2_uslug", f.serviceLine, "TForm67"}};
    for (const auto &c : cases) {
        QVERIFY(f.screens.has(QString::fromLatin1(c.unit)));
        f.desktop.answer(true);
        QString shown;
        // Queued with zero delay, so it runs once the modal loop started by open() is spinning. It
        // records the card's name and clicks BitBtn2, the "Отмена" of the comment above.
        QTimer::singleShot(0, [&shown] {
            if (auto *card = QApplication::activeModalWidget()) {
                shown = card->objectName();
                card->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
            }
        });
        Pick pick;
        pick.screen = QString::fromLatin1(c.unit);
        pick.currentId = c.line;
        f.screens.open(pick);
        QCOMPARE(shown, QString::fromLatin1(c.form));
        // A cancelled card leaves the pick unchosen and its id at the line it was opened on.
        QVERIFY(!pick.chosen);
        QCOMPARE(pick.id, c.line);
    }
}

void TstSaleLineCard::grabCards()
{
    CardFixture f;
    // Gives the sale line an idmol2 value and commits it before the card loads, so the screenshot
    // shows that state.
    f.t.db().exec(QStringLiteral("update obrt2 set idmol2=101 where id=") + sqlId(f.nailsLine));
    f.t.db().commit();
    f.sale.run(f.nailsLine);
    f.sale.show();
    // Saves the rendering into the test build directory. The check fails if the file cannot be
    // written.
    QVERIFY(f.sale.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/obrt2_prodaj.png")));
    f.sale.hide();
    f.service.run(f.serviceLine);
    f.service.show();
    QVERIFY(f.service.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/obrt2_uslug.png")));
    f.service.hide();
}

// QTEST_MAIN supplies the QApplication the widgets need and runs every private slot in order.
QTEST_MAIN(TstSaleLineCard)
#include "tst_sale_line_card.moc"
