/*
 * Checks the counterparty report screens against fixed February and March 2026 data. Each test
 * builds a ScreensFixture, opens a screen on its context and replaces the dialog runner. The
 * runner either does nothing, so run() returns at once and the test drives the screen, or it
 * scripts the dialog itself. Results are read from the grid model through the helpers below and
 * from exported workbooks through the Python sheet reader. The command-line tests run
 * runCommandLine on the fixture's database and compare its sheet with the one the screen wrote.
 * The stubbed pickers share state with the tests through the fixture's picks and nextFilter.
 */
#include "app/command_line.h"
#include "reports/seller_report.h"
#include "reports/settlement_report.h"
#include "reports/supplier_buyer_report.h"
#include "reports/unposted_report.h"
#include "widgets/grid_delegate.h"

#include "counterparty_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// The five counterparty report screens: what an opening resets, the grid
// painted by level, the pickers and filter, "Excel" before and after a
// build, the command line writing the same sheets, and a picture of each.
class TstCounterpartyReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sellers();
    void settlementsPainting();
    void settlementsCounterpartyAndPeriod();
    void suppliersAndBuyers_data();
    void suppliersAndBuyers();
    void unposted();
    void excelBeforeBuildDoesNothing();
    void commandLineSheetIsTheScreens_data();
    void commandLineSheetIsTheScreens();
    void commandLineUsage_data();
    void commandLineUsage();
    void grabEachScreen();
};

namespace {

// The period every test uses: the February receipt and its payment fall before it, and every other
// fixture operation falls inside it.
const QDate kMarch1(2026, 3, 1);
const QDate kMarch31(2026, 3, 31);

// A receipt from ООО Ромашка in February (1000 nails at 1.00, 400.00 paid
// to it), a receipt from ИП Смирнов in March (2 nails at 10.00 + 20 %, 3 l of
// paint at 7.77 + 10 %, only 2 l posted), a sale to Лютик in March (3 nails
// at 33.33 + 20 %) by Иванов, paid, and a return of 1.
struct ScreensFixture : CounterpartyFixture
{
    ScreensFixture()
    {
        // Templates are copied into the session's FORM_EXCEL folder before any screen opens. The
        // command-line test runs from this work folder.
        const QString forms = QDir(session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
        QDir().mkpath(forms);
        for (const char *name :
             {"продавец.xlsx", "контрагент.xlsx", "поставщик.xlsx", "покупатель.xlsx", "оприход.xlsx"})
            QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + QString::fromUtf8(name),
                        QDir(forms).filePath(QString::fromUtf8(name)));
        // ПН-1 is the only February operation. Its 1000 nails are the batch that the March sale
        // draws from.
        const Id february =
            receipt(QDate(2026, 2, 10), Romashka, QStringLiteral("ПН-1"), QStringLiteral("первая"));
        stock = receiptBatch(february, nails, "1000", "1", "0");
        // Paying 400,00 on the 1000,00 receipt leaves 600,00 against ООО Ромашка before March, as
        // the settlements total shows.
        payment(QDate(2026, 2, 11), Romashka, payments::Expense, "400", february);
        const Id march = receipt(QDate(2026, 3, 2), Smirnov, QStringLiteral("СМ-2"),
                                     QStringLiteral("Доставка до склада силами поставщика, оплата по факту "
                                                    "поставки в течение пяти рабочих дней"));
        // 2 × 10,00 = 20,00, plus 20 % = 4,00, makes 24,00. This is the nails line the suppliers
        // report shows.
        receiptBatch(march, nails, "2", "10", "20");
        // 3 × 7,77 = 23,31, plus 10 %, makes 25,64. With the nails the receipt totals 49,64.
        // Posting 2 of 3 keeps the paint on the unposted report.
        receiptBatch(march, paint, "3", "7.77", "10", "2");
        sale1 = sale(QDate(2026, 3, 5), Lutik, Ivanov);
        // 3 × 33,33 = 99,99, plus 20 % = 20,00, makes 119,99 for the sale. The returned line is
        // kept for the return below.
        const Id line = saleLine(sale1, stock, "3", "33.33", "20");
        // Pays the sale in full, so under the paid status the seller's total is 119,99.
        payment(QDate(2026, 3, 5), Lutik, payments::Income, "119.99", sale1);
        // A sale operation with ttype2 1 holds the return. One nail at 33,33 + 20 % makes 40,00,
        // so the sale's net is 119,99 − 40,00 = 79,99.
        returnLine(sale(QDate(2026, 3, 9), Lutik, Ivanov, 1), line, "1");
        // Stub for the goods filter picker. Every request is recorded. A reset request leaves the
        // filter as it came, and any other request gets nextFilter.
        screens.add(QStringLiteral("filter_poisk"), [this](Pick &pick) {
            picks << pick;
            if (!pick.filterRequest.reset)
                pick.filter = nextFilter;
        });
        // Stub for the counterparty picker. It always chooses ИП Смирнов (502). The trailing space
        // in the name lets tests check that the screen trims it.
        screens.add(QStringLiteral("vyb_kagent"), [this](Pick &pick) {
            picks << pick;
            pick.chosen = true;
            pick.id = Smirnov;
            pick.name = QStringLiteral("ИП Смирнов ");
        });
    }

    // run() calls the dialog runner in place of showing the dialog. An empty runner therefore
    // makes run() return at once and leaves the screen for the test to drive.
    template <class Screen> void drive(Screen &screen)
    {
        screen.setDialogRunner([](ReportScreen &) {});
    }

    // The February nails batch.
    Id stock = 0;
    // The March sale to Лютик.
    Id sale1 = 0;
    // Every request the goods filter or counterparty picker received, in order.
    QList<Pick> picks;
    // What the filter picker returns for a request that is not a reset.
    ListFilter nextFilter;
};

QString text(const ReportScreen &s, int row, int col)
{
    // Display text of a grid cell, as the screen formats it in the Russian locale.
    return s.grid()->model()->index(row, col).data().toString();
}

QString second(const ReportScreen &s, int row, int col)
{
    // The text GridDelegate draws on a cell's second line, such as the rest of a long note or a
    // goods card.
    return s.grid()->model()->index(row, col).data(GridDelegate::SecondLineRole).toString();
}

QFont font(const ReportScreen &s, int row, int col)
{
    // The font the model gives a cell. Bold and italic mark the row's level.
    return s.grid()->model()->index(row, col).data(Qt::FontRole).value<QFont>();
}

QColor background(const ReportScreen &s, int row)
{
    // The background of a row, taken from its first cell. An invalid colour means the row has
    // none.
    return s.grid()->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>();
}

QStringList rowTexts(const ReportScreen &s, int row)
{
    QStringList texts;
    // Reads as many cells as the model has columns, so each report's width is checked too.
    for (int col = 0; col < s.grid()->model()->columnCount(); ++col)
        texts << text(s, row, col);
    return texts;
}

// The sheet the screen showed last, read back.
QJsonObject exported(const ScriptedDesktop &desktop, int width)
{
    // Returns an empty object when the screen opened no sheet, and does not call the reader.
    if (desktop.openedDocuments().isEmpty())
        return {};
    return sheet_reader::run(QString::fromUtf8(kReadCounterpartySheet),
                             {desktop.openedDocuments().last(), QString::number(width)})
        .toObject();
}

} // namespace

void TstCounterpartyReports::initTestCase()
{
    // Numbers on screen then use a decimal comma ("79,99"). The Python reader always writes a dot,
    // so tests compare the two forms separately.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TstCounterpartyReports::sellers()
{
    ScreensFixture f;
    SellerReport screen(f.ctx);
    f.drive(screen);
    QCOMPARE(screen.objectName(), QStringLiteral("TForm63"));
    QCOMPARE(screen.windowTitle(), QStringLiteral("Ответ по Продавцам (продажи)"));
    // Set before run() to show that an opening resets the period and the status.
    screen.paidBox()->setCurrentIndex(2);
    screen.fromEdit()->setDate(kMarch1);
    screen.run();
    // The sellers screen resets both dates to today on each opening, unlike the settlements
    // screen.
    QCOMPARE(screen.fromEdit()->date(), QDate::currentDate());
    QCOMPARE(screen.toEdit()->date(), QDate::currentDate());
    QCOMPARE(screen.paidBox()->currentText(), QStringLiteral("Все"));
    QCOMPARE(screen.grid()->model()->rowCount(), 0);
    screen.fromEdit()->setDate(kMarch1);
    screen.toEdit()->setDate(kMarch31);
    QTest::mouseClick(screen.formButton(), Qt::LeftButton);
    // The sale and its return, one seller.
    QCOMPARE(screen.grid()->model()->rowCount(), 2);
    // 79,99 is the 119,99 sale less the 40,00 return.
    QCOMPARE(rowTexts(screen, 0), (QStringList{QStringLiteral("Итого"), QStringLiteral("79,99")}));
    QCOMPARE(rowTexts(screen, 1),
             (QStringList{QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ"), QStringLiteral("79,99")}));
    // The return is a sale operation of its own, unpaid.
    screen.paidBox()->setCurrentIndex(1);
    screen.form();
    QCOMPARE(rowTexts(screen, 0), (QStringList{QStringLiteral("Итого"), QStringLiteral("119,99")}));
    QTest::mouseClick(screen.excelButton(), Qt::LeftButton);
    // The sheet has title lines above the grid, so the grid's first row is sheet row 5.
    const QJsonObject sheet = exported(f.desktop, 2);
    // Row 1 carries the period and row 2 the payment status.
    QCOMPARE(sheetRow(sheet, 1).first(), QStringLiteral("Отчет по Продавцам за 01.03.2026 - 31.03.2026"));
    QCOMPARE(sheetRow(sheet, 2).first(), QStringLiteral("Статус оплаты: Оплачено"));
    QCOMPARE(sheetRow(sheet, 5), (QStringList{QStringLiteral("Итого"), QStringLiteral("119.99")}));
    QCOMPARE(sheetRow(sheet, 6),
             (QStringList{QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ"), QStringLiteral("119.99")}));
}

void TstCounterpartyReports::settlementsPainting()
{
    ScreensFixture f;
    SettlementReport screen(f.ctx);
    f.drive(screen);
    QCOMPARE(screen.objectName(), QStringLiteral("TForm639"));
    QCOMPARE(screen.windowTitle(), QStringLiteral("Расчеты с Контрагентами"));
    QVERIFY(screen.detailedBox()->isChecked());
    QVERIFY(screen.notesBox()->isChecked());
    QCOMPARE(screen.detailedBox()->toolTip(), QStringLiteral("Раскрывать подробно операции"));
    screen.run();
    screen.fromEdit()->setDate(kMarch1);
    screen.toEdit()->setDate(kMarch31);
    screen.form();
    const QString e;
    // 600,00 matches the February receipt less the payment before March. The last cell, 689,64, is
    // 600,00 + 49,64 + 40,00, the balances of the three counterparties.
    QCOMPARE(rowTexts(screen, 0), (QStringList{QStringLiteral(". Итого"), e, e, QStringLiteral("600,00"),
                                               QStringLiteral("49,64"), QStringLiteral("79,99"),
                                               QStringLiteral("119,99"), e, e, QStringLiteral("689,64")}));
    // ИП Смирнов has only the March receipt, 49,64.
    QCOMPARE(rowTexts(screen, 1), (QStringList{QStringLiteral("ИП Смирнов"), e, e, e, QStringLiteral("49,64"),
                                               e, e, e, e, QStringLiteral("49,64")}));
    QCOMPARE(rowTexts(screen, 2).first(), QStringLiteral("Поступление товара, 02.03.2026"));
    // The note is cut after 40 characters on the cell's first line. The rest goes to its second
    // line.
    QCOMPARE(text(screen, 2, 1), QStringLiteral("Доставка до склада силами поставщика, оп"));
    QCOMPARE(second(screen, 2, 1), QStringLiteral("лата по факту поставки в течение пяти рабочих дней"));
    QVERIFY(font(screen, 2, 1).italic());
    // Лютик: 79,99 sold net of the return, 119,99 paid. That leaves 40,00 in the last column.
    QCOMPARE(rowTexts(screen, 3), (QStringList{QStringLiteral("Лютик"), e, e, e, e, QStringLiteral("79,99"),
                                               QStringLiteral("119,99"), e, e, QStringLiteral("40,00")}));
    QCOMPARE(rowTexts(screen, 4).first(), QStringLiteral("Продажа, 05.03.2026"));
    QCOMPARE(rowTexts(screen, 5).first(), QStringLiteral("Оплата приход Наличные, 05.03.2026"));
    QCOMPARE(rowTexts(screen, 6).first(), QStringLiteral("Возврат от покупателя, 09.03.2026"));
    // The return is counted against sales as −40,00.
    QCOMPARE(text(screen, 6, 5), QStringLiteral("-40,00"));
    QCOMPARE(rowTexts(screen, 7).first(), QStringLiteral("ООО Ромашка"));
    // Eight rows: the total, ИП Смирнов and its receipt, Лютик with sale, payment and return, and
    // ООО Ромашка. ООО Ромашка has no March operations, so no rows follow it.
    QCOMPARE(screen.grid()->model()->rowCount(), 8);
    // Level colours: the total row is pale yellow, bold and 10 points. Counterparty rows are
    // lavender and bold. Operation rows have no background.
    QCOMPARE(background(screen, 0), QColor(255, 255, 234));
    QVERIFY(font(screen, 0, 0).bold());
    QCOMPARE(font(screen, 0, 0).pointSize(), 10);
    QCOMPARE(background(screen, 1), QColor(240, 236, 255));
    QVERIFY(font(screen, 1, 0).bold());
    QVERIFY(!background(screen, 2).isValid());
    // The notes column shows only while both "Подробно" and the notes box are checked.
    QVERIFY(!screen.grid()->isColumnHidden(1));

    // Without "Подробно": no operations, counterparty rows not bold, no notes column.
    screen.detailedBox()->setChecked(false);
    screen.form();
    // Only the total and the three counterparties remain.
    QCOMPARE(screen.grid()->model()->rowCount(), 4);
    QVERIFY(!font(screen, 1, 0).bold());
    QVERIFY(screen.grid()->isColumnHidden(1));
    screen.detailedBox()->setChecked(true);
    screen.notesBox()->setChecked(false);
    screen.form();
    // Unchecking notes alone also hides the column.
    QVERIFY(screen.grid()->isColumnHidden(1));
}

void TstCounterpartyReports::settlementsCounterpartyAndPeriod()
{
    ScreensFixture f;
    SettlementReport screen(f.ctx);
    f.drive(screen);
    screen.run();
    screen.fromEdit()->setDate(kMarch1);
    screen.toEdit()->setDate(kMarch31);
    // The stub answers with ИП Смирнов. The edit shows the name trimmed.
    screen.chooseCounterparty();
    QCOMPARE(f.picks.last().screen, QStringLiteral("vyb_kagent"));
    QCOMPARE(screen.counterpartyEdit()->text(), QStringLiteral("ИП Смирнов"));
    screen.form();
    // The total, ИП Смирнов and its one receipt.
    QCOMPARE(screen.grid()->model()->rowCount(), 3);
    QCOMPARE(text(screen, 1, 0), QStringLiteral("ИП Смирнов"));
    screen.resetCounterparty();
    QVERIFY(screen.counterpartyEdit()->text().isEmpty());
    // Chosen again so the next check proves that run(), not the reset button, clears it.
    screen.chooseCounterparty();
    // A new opening forgets the counterparty and the rows but keeps the period.
    screen.run();
    QVERIFY(screen.counterpartyEdit()->text().isEmpty());
    QCOMPARE(screen.options().counterparty, Id(0));
    QCOMPARE(screen.grid()->model()->rowCount(), 0);
    QCOMPARE(screen.fromEdit()->date(), kMarch1);
    QCOMPARE(screen.toEdit()->date(), kMarch31);
}

void TstCounterpartyReports::suppliersAndBuyers_data()
{
    QTest::addColumn<bool>("buyers");
    QTest::newRow("suppliers") << false;
    QTest::newRow("buyers") << true;
}

void TstCounterpartyReports::suppliersAndBuyers()
{
    QFETCH(bool, buyers);
    ScreensFixture f;
    SupplierBuyerReport screen(f.ctx, buyers ? supplier_buyer_report::Kind::Buyers
                                             : supplier_buyer_report::Kind::Suppliers);
    f.drive(screen);
    QCOMPARE(screen.objectName(), buyers ? QStringLiteral("TForm7598") : QStringLiteral("TForm6398"));
    QCOMPARE(screen.windowTitle(),
             buyers ? QStringLiteral("Отчет по Покупателям") : QStringLiteral("Отчет по Поставщикам"));
    screen.run();
    // run() asks the filter picker for a reset. The stub then leaves the filter empty, so the
    // label is blank.
    QVERIFY(f.picks.last().filterRequest.reset);
    QVERIFY(screen.filterLabel()->text().isEmpty());
    QCOMPARE(screen.fromEdit()->toolTip(), QStringLiteral("Дата начала периода для формирования отчета"));
    screen.fromEdit()->setDate(kMarch1);
    screen.toEdit()->setDate(kMarch31);
    f.nextFilter.name = QStringLiteral("гвозд");
    // openFilter asks without reset, receives the "гвозд" filter and builds the report, as built()
    // confirms. Paint lines drop out.
    screen.openFilter();
    const Pick &asked = f.picks.last();
    // Only the buyers report asks for goods and services together. Both kinds offer the
    // counterparty field and neither offers the goods card extras.
    QCOMPARE(asked.filterRequest.goodsAndServices, buyers);
    QVERIFY(asked.filterRequest.counterparty);
    QVERIFY(!asked.filterRequest.goodsCardExtras);
    QCOMPARE(screen.filterLabel()->text(), f.nextFilter.description().trimmed());
    QVERIFY(screen.built());
    const QString e;
    if (!buyers) {
        // With notes shown, the first header names both the counterparty and the note, split over
        // two lines.
        QCOMPARE(screen.grid()->model()->headerData(0, Qt::Horizontal).toString().remove(QLatin1Char('\n')),
                 QStringLiteral("Поставщик / Примечание к операции"));
        // The total, ИП Смирнов, its March receipt and the nails line. February is outside the
        // period, and paint does not match the filter.
        QCOMPARE(screen.grid()->model()->rowCount(), 4);
        QCOMPARE(rowTexts(screen, 0),
                 (QStringList{QStringLiteral("Итого"), e, e, e, e, e, QStringLiteral("20,00"),
                              QStringLiteral("4,00"), QStringLiteral("24,00")}));
        // With notes shown, the operation row leads with its note. The date and document number
        // follow, then the operation's totals.
        QCOMPARE(rowTexts(screen, 2),
                 (QStringList{QStringLiteral("Доставка до склада силами поставщика, оп"),
                              QStringLiteral("02.03.2026"), QStringLiteral("СМ-2"), e, e, e,
                              QStringLiteral("20,00"), QStringLiteral("4,00"), QStringLiteral("24,00")}));
        QCOMPARE(second(screen, 2, 0), QStringLiteral("лата по факту поставки в течение пяти рабочих дней"));
        QVERIFY(font(screen, 2, 0).italic());
        QVERIFY(font(screen, 2, 0).bold());
        // Operation rows under the goods list are light green, bold and italic.
        QCOMPARE(background(screen, 2), QColor(235, 255, 234));
        QCOMPARE(rowTexts(screen, 3), (QStringList{e, e, e, QStringLiteral("Гвозди"), QStringLiteral("2 шт."),
                                                   QStringLiteral("10,00"), QStringLiteral("20,00"),
                                                   QStringLiteral("4,00"), QStringLiteral("24,00")}));
        // The goods card on the second line: group, code and maker.
        QCOMPARE(second(screen, 3, 3), QStringLiteral("Крепёж G-1 Северсталь"));
    } else {
        // The total, Лютик, the sale with its nails line, and the return with its line.
        QCOMPARE(screen.grid()->model()->rowCount(), 6);
        // Net of the return: 99,99 − 33,33 = 66,66, 20,00 − 6,67 = 13,33 and 119,99 − 40,00 =
        // 79,99.
        QCOMPARE(rowTexts(screen, 0).mid(6),
                 (QStringList{QStringLiteral("66,66"), QStringLiteral("13,33"), QStringLiteral("79,99")}));
        // The return line shows negative quantity and sums at the sale's price.
        QCOMPARE(rowTexts(screen, 5).mid(3),
                 (QStringList{QStringLiteral("Гвозди"), QStringLiteral("-1 шт."), QStringLiteral("33,33"),
                              QStringLiteral("-33,33"), QStringLiteral("-6,67"), QStringLiteral("-40,00")}));
    }
    QCOMPARE(background(screen, 1), QColor(240, 236, 255));
    QVERIFY(font(screen, 1, 0).bold());

    // Without the goods list the document rows are plain and the lines gone.
    screen.goodsListBox()->setChecked(false);
    screen.notesBox()->setChecked(false);
    screen.form();
    // Only the total, the counterparty and its operations remain. Buyers have a sale and a return,
    // suppliers a single receipt.
    QCOMPARE(screen.grid()->model()->rowCount(), buyers ? 4 : 3);
    QVERIFY(!font(screen, 2, 0).bold());
    QCOMPARE(screen.grid()->model()->headerData(0, Qt::Horizontal).toString(),
             buyers ? QStringLiteral("Покупатель") : QStringLiteral("Поставщик"));
    QTest::mouseClick(screen.excelButton(), Qt::LeftButton);
    const QJsonObject sheet = exported(f.desktop, 9);
    // The sheet's second row repeats the filter label.
    QCOMPARE(sheetRow(sheet, 2).first(), f.nextFilter.description().trimmed());
    // Four heading rows precede the grid rows.
    QCOMPARE(sheet[QStringLiteral("cells")].toArray().size(), 4 + screen.grid()->model()->rowCount());
    for (int row = 0; row < screen.grid()->model()->rowCount(); ++row) {
        const QStringList cells = sheetRow(sheet, 5 + row);
        // The reader writes numbers with a dot, so the dot is turned into the screen's comma
        // before comparing.
        QCOMPARE(QString(cells[8]).replace(QLatin1Char('.'), QLatin1Char(',')), text(screen, row, 8));
    }
}

void TstCounterpartyReports::unposted()
{
    ScreensFixture f;
    UnpostedReport screen(f.ctx);
    f.drive(screen);
    QCOMPARE(screen.objectName(), QStringLiteral("TForm6410"));
    screen.run();
    // The report is empty until it is formed.
    QCOMPARE(screen.grid()->model()->rowCount(), 0);
    screen.form();
    QCOMPARE(screen.grid()->model()->rowCount(), 3);
    // 3,00 is the paint ordered and 2,00 what was posted. Both nails lines were posted in full and
    // do not appear.
    QCOMPARE(rowTexts(screen, 0), (QStringList{QStringLiteral("Итого"), QString(), QString(),
                                               QStringLiteral("3,00"), QStringLiteral("2,00")}));
    QCOMPARE(rowTexts(screen, 2),
             (QStringList{QString(), QStringLiteral("Краска, код: K-7"), QStringLiteral("02.03.2026"),
                          QStringLiteral("3,00"), QStringLiteral("2,00")}));
    // The goods group is drawn on the line's second line.
    QCOMPARE(second(screen, 2, 1), QStringLiteral("Краски"));
    QCOMPARE(background(screen, 1), QColor(240, 236, 255));
    QVERIFY(font(screen, 1, 0).bold());
    QVERIFY(!font(screen, 2, 0).bold());
}

// "Excel" before "Сформировать" writes nothing; "Выход" drops the rows.
void TstCounterpartyReports::excelBeforeBuildDoesNothing()
{
    ScreensFixture f;
    UnpostedReport screen(f.ctx);
    // The first export comes before any build and writes nothing. After form() the second export
    // opens one sheet.
    screen.setDialogRunner([](ReportScreen &s) {
        s.exportSheet();
        s.form();
        s.exportSheet();
    });
    screen.run();
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    // Leaving the dialog drops the built report and its rows.
    QVERIFY(!screen.built());
    QCOMPARE(screen.grid()->model()->rowCount(), 0);
    // Exporting again after the dialog has closed neither opens a sheet nor shows a message.
    screen.exportSheet();
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    QVERIFY(f.desktop.messages().isEmpty());
}

void TstCounterpartyReports::commandLineSheetIsTheScreens_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("sellers") << "sellers"
                             << QStringList{QStringLiteral("--status"), QStringLiteral("unpaid")};
    QTest::newRow("settlements") << "settlements"
                                 << QStringList{QStringLiteral("--detailed"), QStringLiteral("--notes")};
    QTest::newRow("settlements of one")
        << "settlements" << QStringList{QStringLiteral("--counterparty"), QStringLiteral("502")};
    QTest::newRow("suppliers") << "suppliers"
                               << QStringList{QStringLiteral("--detailed"), QStringLiteral("--notes")};
    QTest::newRow("buyers") << "buyers" << QStringList{QStringLiteral("--detailed")};
    QTest::newRow("buyers of one") << "buyers"
                                   << QStringList{QStringLiteral("--counterparty"), QStringLiteral("503"),
                                                  QStringLiteral("--notes")};
    QTest::newRow("unposted") << "unposted" << QStringList{};
}

void TstCounterpartyReports::commandLineSheetIsTheScreens()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, options);
    ScreensFixture f;
    // Only "buyers of one" asks for counterparty 503 through the filter stub. The other rows leave
    // the id at 0.
    f.nextFilter.counterpartyId = options.contains(QStringLiteral("503")) ? 503 : 0;
    f.nextFilter.counterpartyName = QStringLiteral("Лютик");
    const bool detailed = options.contains(QStringLiteral("--detailed"));
    const bool notes = options.contains(QStringLiteral("--notes"));
    int width = 9;
    const auto period = [](QDateEdit *from, QDateEdit *to) {
        from->setDate(kMarch1);
        to->setDate(kMarch31);
    };
    if (kind == QLatin1String("sellers")) {
        SellerReport screen(f.ctx);
        screen.setDialogRunner([&](ReportScreen &) {
            period(screen.fromEdit(), screen.toEdit());
            // Index 2 is the unpaid status, matching "--status unpaid".
            screen.paidBox()->setCurrentIndex(2);
            screen.form();
            screen.exportSheet();
        });
        screen.run();
        width = 2;
    } else if (kind == QLatin1String("settlements")) {
        SettlementReport screen(f.ctx);
        screen.setDialogRunner([&](ReportScreen &) {
            period(screen.fromEdit(), screen.toEdit());
            screen.detailedBox()->setChecked(detailed);
            screen.notesBox()->setChecked(notes);
            // The picker stub always chooses 502, which matches the "--counterparty 502" row.
            if (options.contains(QStringLiteral("--counterparty")))
                screen.chooseCounterparty();
            screen.form();
            screen.exportSheet();
        });
        screen.run();
        width = 10;
    } else if (kind == QLatin1String("unposted")) {
        UnpostedReport screen(f.ctx);
        screen.setDialogRunner([&](ReportScreen &) {
            screen.form();
            screen.exportSheet();
        });
        screen.run();
        width = 5;
    } else {
        SupplierBuyerReport screen(f.ctx, kind == QLatin1String("buyers")
                                              ? supplier_buyer_report::Kind::Buyers
                                              : supplier_buyer_report::Kind::Suppliers);
        screen.setDialogRunner([&](ReportScreen &) {
            period(screen.fromEdit(), screen.toEdit());
            screen.goodsListBox()->setChecked(detailed);
            screen.notesBox()->setChecked(notes);
            // openFilter builds the report, so no form() call is needed before the export.
            screen.openFilter();
            screen.exportSheet();
        });
        screen.run();
    }
    // Exactly one sheet from the screen, so exported() reads that one.
    QCOMPARE(f.desktop.openedDocuments().size(), 1);
    const QJsonObject fromScreen = exported(f.desktop, width);

    const QString cliSheet = QDir(f.session.WorkDir).filePath(QStringLiteral("cli.xlsx"));
    QStringList arguments{QStringLiteral("tevo-sklad"),
                          QStringLiteral("--db"),
                          f.t.path(),
                          QStringLiteral("--report"),
                          kind,
                          QStringLiteral("--xlsx"),
                          cliSheet};
    // The unposted report takes no period. The usage test shows that one given to it is rejected.
    if (kind != QLatin1String("unposted"))
        arguments << QStringLiteral("--from") << QStringLiteral("01.03.2026") << QStringLiteral("--to")
                  << QStringLiteral("31.03.2026");
    arguments << options;
    // The command line runs from the session's work folder, where the fixture copied the
    // templates. The previous folder is restored before any check can end the test.
    const QString before = QDir::currentPath();
    QDir::setCurrent(f.session.WorkDir);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = runCommandLine(arguments, outStream, errStream);
    QDir::setCurrent(before);
    QVERIFY2(status == 0, qPrintable(err));
    // The command line prints the path of the sheet it wrote.
    QVERIFY(out.contains(cliSheet));
    const QJsonObject fromCli =
        sheet_reader::run(QString::fromUtf8(kReadCounterpartySheet), {cliSheet, QString::number(width)})
            .toObject();
    // Guards against both sides being empty and comparing equal.
    QVERIFY(fromScreen[QStringLiteral("cells")].toArray().size() > 5);
    // Every field must match: cell texts, styles from row 5, the thin border and the hidden
    // columns.
    QCOMPARE(fromCli, fromScreen);
}

void TstCounterpartyReports::commandLineUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    const QStringList period{QStringLiteral("--from"), QStringLiteral("01.03.2026"),
                             QStringLiteral("--to"),   QStringLiteral("31.03.2026"),
                             QStringLiteral("--xlsx"), QStringLiteral("a.xlsx")};
    const QString r = QStringLiteral("--report");
    // Each row pairs bad arguments with the first line the command line must print on its error
    // stream.
    QTest::newRow("no period") << QStringList{r, QStringLiteral("sellers"), QStringLiteral("--xlsx"),
                                              QStringLiteral("a.xlsx")}
                               << QStringLiteral("Для отчета укажите --from, --to и --xlsx.");
    QTest::newRow("no file") << QStringList{r, QStringLiteral("unposted")}
                             << QStringLiteral("Для отчета укажите --xlsx.");
    QTest::newRow("period of unposted") << QStringList{r, QStringLiteral("unposted")} + period
                                        << QStringLiteral("Отчет unposted строится без периода.");
    QTest::newRow("bad date") << QStringList{r,
                                             QStringLiteral("buyers"),
                                             QStringLiteral("--from"),
                                             QStringLiteral("2026-03-01"),
                                             QStringLiteral("--to"),
                                             QStringLiteral("31.03.2026"),
                                             QStringLiteral("--xlsx"),
                                             QStringLiteral("a.xlsx")}
                              << QStringLiteral("Даты периода пишутся как ДД.ММ.ГГГГ.");
    QTest::newRow("status of settlements")
        << QStringList{r, QStringLiteral("settlements"), QStringLiteral("--status"), QStringLiteral("paid")} +
               period
        << QStringLiteral("--status действует только с --report sellers.");
    QTest::newRow("unknown status") << QStringList{r, QStringLiteral("sellers"), QStringLiteral("--status"),
                                                   QStringLiteral("half")} +
                                           period
                                    << QStringLiteral("--status: all, paid или unpaid.");
    QTest::newRow("counterparty of sellers")
        << QStringList{r, QStringLiteral("sellers"), QStringLiteral("--counterparty"), QStringLiteral("5")} +
               period
        << QStringLiteral("--counterparty не действует с --report sellers.");
    QTest::newRow("counterparty not a number")
        << QStringList{r, QStringLiteral("settlements"), QStringLiteral("--counterparty"),
                       QStringLiteral("x")} +
               period
        << QStringLiteral("--counterparty: номер контрагента, целое число больше нуля.");
    QTest::newRow("condensed of buyers")
        << QStringList{r, QStringLiteral("buyers"), QStringLiteral("--condensed")} + period
        << QStringLiteral("--condensed действует только с --report sales.");
    QTest::newRow("detailed of sales")
        << QStringList{r, QStringLiteral("sales"), QStringLiteral("--detailed")} + period
        << QStringLiteral("--detailed действует только с --report settlements, suppliers или buyers.");
    // Both options are given without --report.
    QTest::newRow("notes without report")
        << QStringList{QStringLiteral("--notes"), QStringLiteral("--check-stock")}
        << QStringLiteral("--notes действует только с --report settlements, "
                          "suppliers или buyers.");
}

void TstCounterpartyReports::commandLineUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    ScreensFixture f;
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = runCommandLine(
        QStringList{QStringLiteral("tevo-sklad"), QStringLiteral("--db"), f.t.path()} + arguments, outStream,
        errStream);
    // Status 2 marks a usage error. Only the first line of the error output is compared.
    QCOMPARE(status, 2);
    QCOMPARE(err.section(QLatin1Char('\n'), 0, 0), reason);
}

void TstCounterpartyReports::grabEachScreen()
{
    ScreensFixture f;
    // Forms the report inside the dialog and shows it. Once the window is exposed, it saves a
    // picture in the build folder and hides the screen.
    const auto grab = [](ReportScreen &screen, const char *name) {
        screen.setDialogRunner([name](ReportScreen &s) {
            s.form();
            s.show();
            QVERIFY(QTest::qWaitForWindowExposed(&s));
            QVERIFY(s.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/") + QString::fromLatin1(name)));
            s.hide();
        });
    };
    SellerReport sellers(f.ctx);
    // The sellers screen resets its period when it opens, so the dates are set inside its runner.
    sellers.setDialogRunner([&sellers](ReportScreen &) {
        sellers.fromEdit()->setDate(kMarch1);
        sellers.toEdit()->setDate(kMarch31);
        sellers.form();
        sellers.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sellers));
        QVERIFY(sellers.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/repprodavec.png")));
        sellers.hide();
    });
    sellers.run();
    SettlementReport settlements(f.ctx);
    // The settlements screen keeps its period across an opening, so setting it before run() is
    // enough.
    settlements.fromEdit()->setDate(kMarch1);
    settlements.toEdit()->setDate(kMarch31);
    grab(settlements, "repoplata.png");
    settlements.run();
    for (const auto kind : {supplier_buyer_report::Kind::Suppliers, supplier_buyer_report::Kind::Buyers}) {
        SupplierBuyerReport screen(f.ctx, kind);
        screen.setDialogRunner([kind](ReportScreen &s) {
            // The runner receives the screen itself, so it can be cast back to reach the date
            // edits.
            auto &report = static_cast<SupplierBuyerReport &>(s);
            report.fromEdit()->setDate(kMarch1);
            report.toEdit()->setDate(kMarch31);
            s.form();
            s.show();
            QVERIFY(QTest::qWaitForWindowExposed(&s));
            QVERIFY(s.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/") +
                                  (kind == supplier_buyer_report::Kind::Suppliers
                                       ? QStringLiteral("reppost.png")
                                       : QStringLiteral("reppokup.png"))));
            s.hide();
        });
        screen.run();
    }
    UnpostedReport unposted(f.ctx);
    // The unposted report needs no period.
    grab(unposted, "repoprix.png");
    unposted.run();
}

QTEST_MAIN(TstCounterpartyReports)
#include "tst_counterparty_reports.moc"
