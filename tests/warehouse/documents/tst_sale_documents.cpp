/*
 * Fills each sale document, the invoice, VAT invoice, UPD and work order, into a copy of its real
 * template and reads the cells back with openpyxl to compare texts, numbers, merged blocks and the
 * print area. Most tests use the fixture's sale1; others build their own sale. They cover the
 * seller's and buyer's details with and without КПП or account, how the line area shrinks to the
 * lines present or grows for 40 lines, zero-rate dashes, a line added through another connection,
 * and the refusals given before a document is made.
 */
#include "documents_fixture.h"

#include "common/numtools.h"
#include "warehouse/documents/document_parts.h"
#include "warehouse/documents/sale_documents.h"
#include "warehouse/stock/batch_stock.h"

#include <QJsonArray>

using documents::Kind;

namespace {

const QString kNbsp = QString(QChar(0x00A0));

// The expected amount in words, from the same function the documents use, in cents: words(71500,
// 11500) is 715.00 with 115.00 VAT.
QString words(qint64 totalCents, qint64 vatCents)
{
    return documents::amountInWords(Money::fromCents(totalCents), Money::fromCents(vatCents));
}

} // namespace

class TestSaleDocuments : public QObject
{
    Q_OBJECT

private slots:
    void invoiceOfRealisticSale();
    void invoiceSellerRegistration_data();
    void invoiceSellerRegistration();
    void invoiceBuyerWithoutAccount();
    void vatInvoiceOfRealisticSale();
    void vatInvoiceDateForm();
    void updOfRealisticSale();
    void workOrderKeepsGoodsAndServicesApart();
    void zeroVatShowsDash();
    void fortyLinesGrowTheArea_data();
    void fortyLinesGrowTheArea();
    void committedLinesNotStaleOnes();
    void refusals();
};

void TestSaleDocuments::invoiceOfRealisticSale()
{
    // sale1 has three lines: 5 nails at 10 (50, VAT 20% is 10), screws for 50 with VAT 5, and the
    // service for 500 with VAT 100, so the totals are 600 net, 115 VAT and 715.
    DocumentsFixture f;
    const QString path = f.make(Kind::Invoice, f.sale1);
    const QJsonObject c = DocumentsFixture::read(
        path, {"B13", "B9",   "D8",  "M9",  "B5",   "Y5",   "Y6",   "Y8",  "F17", "F19", "B21",
               "D21", "W21",  "S21", "Z21", "AF21", "D22",  "AF22", "B23", "D23", "W23", "S23",
               "Z23", "AF23", "B24", "Y25", "AF25", "AF26", "AF27", "B28", "B30", "B33", "B34"});
    // Number 17 and the date come from nsc and dsc as the fixture set them.
    QCOMPARE(c["B13"].toString(), QStringLiteral("Счет на оплату № 17 от 03.03.2026"));
    QCOMPARE(c["B9"].toString(), QStringLiteral("ООО \"Вектор\""));
    // The seller's name, ИНН and КПП come from the organisation settings the fixture wrote.
    QCOMPARE(c["D8"].toString(), QStringLiteral("7701234567"));
    QCOMPARE(c["M9"].toString(), QStringLiteral("770101001"));
    QCOMPARE(c["B5"].toString(), QStringLiteral("ПАО Сбербанк"));
    QCOMPARE(c["Y5"].toString(), QStringLiteral("044525225"));
    QCOMPARE(c["Y6"].toString(), QStringLiteral("30101810400000000225"));
    QCOMPARE(c["Y8"].toString(), QStringLiteral("40702810000000000001"));
    // With a КПП the seller line gives ИНН, КПП, ОГРН, address and phone, separated by commas.
    QCOMPARE(
        c["F17"].toString(),
        QStringLiteral("ООО \"Вектор\" ИНН 7701234567, КПП 770101001, ОГРН 1027700000001, Адрес: г. Москва, "
                       "ул. Ленина, д. 1, Тел. +7 495 123-45-67"));
    // The buyer line carries account, bank and БИК because the fixture gave the buyer an account.
    QCOMPARE(
        c["F19"].toString(),
        QStringLiteral("ООО Ромашка ИНН 7709876543 Адрес г. Тверь, ул. Мира, д. 5 Тел. +7 4822 11-22-33 р/сч "
                       "40702810900000000002 в АО \"Банк\" Тверь БИК 042809679"));
    // Goods line, then the service.
    QCOMPARE(c["B21"].toInt(), 1);
    // The name cell holds the name, then on a new line the code and the maker.
    QCOMPARE(c["D21"].toString(), QStringLiteral("Гвозди 100 мм\n4600000000008 Северсталь"));
    QCOMPARE(c["W21"].toString(), QStringLiteral("шт."));
    QCOMPARE(c["S21"].toDouble(), 5.0);
    QCOMPARE(c["Z21"].toDouble(), 10.0);
    QCOMPARE(c["AF21"].toDouble(), 50.0);
    // Screws have a code but no maker, so only the code follows the name.
    QCOMPARE(c["D22"].toString(), QStringLiteral("Шурупы 3x30\nSH-30"));
    QCOMPARE(c["AF22"].toDouble(), 50.0);
    QCOMPARE(c["B23"].toInt(), 3);
    QCOMPARE(c["D23"].toString(), QStringLiteral("Доставка"));
    QCOMPARE(c["W23"].toString(), QStringLiteral("усл."));
    QCOMPARE(c["AF23"].toDouble(), 500.0);
    // Ten unused rows of the area are gone: the totals stand right under the lines.
    QVERIFY(c["B24"].isNull());
    // The template keeps 13 line rows with the totals ending at row 37; 3 lines leave 10 rows
    // unused, so the totals move up to rows 25 to 27.
    QCOMPARE(c["Y25"].toString(), QStringLiteral("Итого:"));
    QCOMPARE(c["AF25"].toDouble(), 600.0);
    QCOMPARE(c["AF26"].toDouble(), 115.0);
    QCOMPARE(c["AF27"].toDouble(), 715.0);
    QCOMPARE(c["B28"].toString(), QStringLiteral("Всего наименований 3 на сумму 715,00 руб."));
    QCOMPARE(c["B30"].toString(), words(71500, 11500));
    QVERIFY(
        c["B30"].toString().startsWith(QStringLiteral("Семьсот пятнадцать рублей 00 копеек (в т.ч. НДС Сто "
                                                      "пятнадцать рублей 00 копеек)")));
    // The signatures print the names from rukovod and glbuh.
    QCOMPARE(c["B33"].toString(), QStringLiteral("Руководитель _____________________ Петров П.П."));
    QCOMPARE(c["B34"].toString(), QStringLiteral("Главный бухгалтер ____________________ Сидорова С.С."));
    // The template's area ends at row 45; removing the 10 unused rows leaves 35.
    QCOMPARE(c["print_area"].toString(), QStringLiteral("$A$1:$AL$35"));
}

void TestSaleDocuments::invoiceSellerRegistration_data()
{
    QTest::addColumn<QString>("kpp");
    QTest::addColumn<QString>("expected");
    // One row per organisation form: a company with КПП, and a sole trader whose empty КПП makes
    // the line show ОГРНИП instead of ОГРН and drop КПП.
    QTest::newRow("company with КПП")
        << QStringLiteral("770101001")
        << QStringLiteral("ООО \"Вектор\" ИНН 7701234567, КПП 770101001, ОГРН "
                          "1027700000001, Адрес: г. Москва, ул. Ленина, д. 1, Тел. "
                          "+7 495 123-45-67");
    QTest::newRow("sole trader without КПП")
        << QString()
        << QStringLiteral(
               "ООО \"Вектор\" ИНН 7701234567, ОГРНИП 1027700000001, Адрес: г. Москва, ул. Ленина, д. "
               "1, Тел. +7 495 123-45-67");
}

void TestSaleDocuments::invoiceSellerRegistration()
{
    QFETCH(QString, kpp);
    QFETCH(QString, expected);
    DocumentsFixture f;
    // Replaces the fixture's organisation, committed, before any document is made.
    f.setOrganisation(kpp);
    const QJsonObject c = DocumentsFixture::read(f.make(Kind::Invoice, f.sale1), {"F17", "M9"});
    QCOMPARE(c["F17"].toString(), expected);
    QCOMPARE(c["M9"].toString(), kpp.isEmpty() ? QString() : kpp);
    // The VAT invoice gives "ИНН / КПП", or the ИНН alone when there is no КПП.
    const QJsonObject v = DocumentsFixture::read(f.make(Kind::VatInvoice, f.sale1), {"Y12"});
    QCOMPARE(v["Y12"].toString(),
             kpp.isEmpty() ? QStringLiteral("7701234567") : QStringLiteral("7701234567 / ") + kpp);
}

void TestSaleDocuments::invoiceBuyerWithoutAccount()
{
    DocumentsFixture f;
    // Quotes, an apostrophe and a line break as typed; no phone and no account.
    f.t.db().exec(QStringLiteral("update post set name=") + sqlText(QStringLiteral("ИП \"Д'Артаньян\"")) +
                  QStringLiteral(", adres=") + sqlText(QStringLiteral("г. Тверь,\nул. Мира")) +
                  QStringLiteral(", phone='', rsc=null, kpp=null where id=501"));
    f.t.db().commit();
    const QJsonObject c = DocumentsFixture::read(f.make(Kind::Invoice, f.sale1), {"F19"});
    // With no phone and no account the buyer line ends after the address: Тел., р/сч, bank and БИК
    // are all left out although the bank and БИК are still stored.
    QCOMPARE(c["F19"].toString(),
             QStringLiteral("ИП \"Д'Артаньян\" ИНН 7709876543 Адрес г. Тверь,\nул. Мира"));
    const QJsonObject w = DocumentsFixture::read(f.make(Kind::WorkOrder, f.sale1), {"I5", "I6", "I8", "I9"});
    QCOMPARE(w["I5"].toString(), QStringLiteral("ИП \"Д'Артаньян\""));
    QCOMPARE(w["I6"].toString(), QStringLiteral("7709876543"));
    // The work order leaves the buyer's bank line and phone empty.
    QVERIFY(w["I8"].isNull());
    QVERIFY(w["I9"].isNull());
    const QJsonObject v = DocumentsFixture::read(f.make(Kind::VatInvoice, f.sale1), {"AA18", "AH14"});
    // The buyer's КПП is null, so only the ИНН appears.
    QCOMPARE(v["AA18"].toString(), QStringLiteral("7709876543"));
    QCOMPARE(v["AH14"].toString(), QStringLiteral("ИП \"Д'Артаньян\", г. Тверь,\nул. Мира"));
}

void TestSaleDocuments::vatInvoiceOfRealisticSale()
{
    DocumentsFixture f;
    // The same sale on the VAT invoice, one row per line from row 24; the country, its code and
    // the customs declaration come from the batch columns the fixture set.
    const QJsonObject c = DocumentsFixture::read(
        f.make(Kind::VatInvoice, f.sale1),
        {"AR7", "BI7",  "M10",  "I11",  "Y12",  "AI13", "AH14", "O16",  "I17",  "AA18", "AG19", "A24",
         "U24", "AI24", "CL24", "AT24", "BB24", "BM24", "CV24", "DH24", "CB24", "EG24", "DW24", "ET24",
         "A25", "CL25", "CV25", "A26",  "EG26", "A27",  "BM27", "CV27", "DH27", "AZ30", "EC30"});
    QCOMPARE(c["AR7"].toString(), QStringLiteral("9"));
    QCOMPARE(c["BI7"].toString(), QStringLiteral("от \"05\" марта 2026 г."));
    QCOMPARE(c["M10"].toString(), QStringLiteral("ООО \"Вектор\""));
    QCOMPARE(c["I11"].toString(), QStringLiteral("г. Москва, ул. Ленина, д. 1"));
    QCOMPARE(c["Y12"].toString(), QStringLiteral("7701234567 / 770101001"));
    QCOMPARE(c["AI13"].toString(), QStringLiteral("Он же"));
    QCOMPARE(c["AH14"].toString(), QStringLiteral("ООО Ромашка, г. Тверь, ул. Мира, д. 5"));
    QCOMPARE(c["O16"].toString(), QStringLiteral("ООО Ромашка"));
    QCOMPARE(c["I17"].toString(), QStringLiteral("г. Тверь, ул. Мира, д. 5"));
    QCOMPARE(c["AA18"].toString(), QStringLiteral("7709876543 / 770901001"));
    QCOMPARE(c["AG19"].toString(), QStringLiteral("российский рубль, 643"));
    QCOMPARE(c["A24"].toString(), QStringLiteral("Гвозди 100 мм, Северсталь"));
    QCOMPARE(c["U24"].toString(), QStringLiteral("4600000000008"));
    QCOMPARE(c["AI24"].toString(), QStringLiteral("шт."));
    QCOMPARE(c["CL24"].toString(), QStringLiteral("20%"));
    // Nails: 5 at 10 is 50 net, 10 VAT and 60 in all.
    QCOMPARE(c["AT24"].toDouble(), 5.0);
    QCOMPARE(c["BB24"].toDouble(), 10.0);
    QCOMPARE(c["BM24"].toDouble(), 50.0);
    QCOMPARE(c["CV24"].toDouble(), 10.0);
    QCOMPARE(c["DH24"].toDouble(), 60.0);
    QCOMPARE(c["CB24"].toString(), QStringLiteral("Без акциза"));
    QCOMPARE(c["EG24"].toString(), QStringLiteral("Китай"));
    QCOMPARE(c["DW24"].toString(), QStringLiteral("156"));
    QCOMPARE(c["ET24"].toString(), QStringLiteral("10702010/010126/0001234"));
    QCOMPARE(c["A25"].toString(), QStringLiteral("Шурупы 3x30"));
    // Screws carry the 10% rate, VAT 5 on 50.
    QCOMPARE(c["CL25"].toString(), QStringLiteral("10%"));
    QCOMPARE(c["CV25"].toDouble(), 5.0);
    QCOMPARE(c["A26"].toString(), QStringLiteral("Доставка"));
    // The service has no country of origin.
    QVERIFY(c["EG26"].isNull());
    // With three lines the totals row is 27: the template's 48 moved up by 24 − 3 = 21.
    QCOMPARE(c["A27"].toString(), QStringLiteral("Всего к оплате (9)"));
    QCOMPARE(c["BM27"].toDouble(), 600.0);
    QCOMPARE(c["CV27"].toDouble(), 115.0);
    QCOMPARE(c["DH27"].toDouble(), 715.0);
    QCOMPARE(c["AZ30"].toString(), QStringLiteral("Петров П.П."));
    QCOMPARE(c["EC30"].toString(), QStringLiteral("Сидорова С.С."));
}

void TestSaleDocuments::vatInvoiceDateForm()
{
    // The day takes two digits in quotes and the month its genitive form; an invalid date gives an
    // empty text.
    QCOMPARE(documents::vatInvoiceDate(QDate(2026, 3, 5)), QStringLiteral("от \"05\" марта 2026 г."));
    QCOMPARE(documents::vatInvoiceDate(QDate(2025, 12, 31)), QStringLiteral("от \"31\" декабря 2025 г."));
    QCOMPARE(documents::vatInvoiceDate(QDate()), QString());
}

void TestSaleDocuments::updOfRealisticSale()
{
    DocumentsFixture f;
    // The UPD takes number 9 and its date from nscf and dscf, puts the lines from row 20 and its
    // totals at row 23, the template's 47 moved up by 27 − 3 = 24.
    const QJsonObject c = DocumentsFixture::read(
        f.make(Kind::Upd, f.sale1),
        {"R2",   "AD2",  "E6",  "AB5",  "AB6",  "AB7",  "AB8",  "AB9",  "AB11", "AB12", "AB13", "AB14",
         "A20",  "C20",  "I20", "AB20", "AI20", "AM20", "BC20", "AY20", "AR20", "BG20", "BM20", "BX20",
         "BT20", "CE20", "A22", "I22",  "A23",  "AR23", "BG23", "BM23", "AJ25", "BV25"});
    QCOMPARE(c["R2"].toString(), QStringLiteral("9"));
    QCOMPARE(c["AD2"].toString(), QStringLiteral("05.03.2026"));
    QCOMPARE(c["E6"].toString(), QStringLiteral("1"));
    QCOMPARE(c["AB5"].toString(), QStringLiteral("ООО \"Вектор\""));
    QCOMPARE(c["AB6"].toString(), QStringLiteral("г. Москва, ул. Ленина, д. 1"));
    QCOMPARE(c["AB7"].toString(), QStringLiteral("7701234567 / 770101001"));
    QCOMPARE(c["AB8"].toString(), QStringLiteral("Он же"));
    QCOMPARE(c["AB9"].toString(), QStringLiteral("ООО Ромашка, г. Тверь, ул. Мира, д. 5"));
    QCOMPARE(c["AB11"].toString(), QStringLiteral("ООО Ромашка"));
    QCOMPARE(c["AB12"].toString(), QStringLiteral("г. Тверь, ул. Мира, д. 5"));
    QCOMPARE(c["AB13"].toString(), QStringLiteral("7709876543 / 770901001"));
    QCOMPARE(c["AB14"].toString(), QStringLiteral("российский рубль, 643"));
    QCOMPARE(c["A20"].toInt(), 1);
    QCOMPARE(c["C20"].toString(), QStringLiteral("4600000000008"));
    // Here the maker follows the name on a new line and the code has a cell of its own.
    QCOMPARE(c["I20"].toString(), QStringLiteral("Гвозди 100 мм\nСеверсталь"));
    QCOMPARE(c["AB20"].toString(), QStringLiteral("шт."));
    QCOMPARE(c["AI20"].toDouble(), 5.0);
    QCOMPARE(c["AM20"].toDouble(), 10.0);
    QCOMPARE(c["BC20"].toString(), QStringLiteral("20%"));
    QCOMPARE(c["AY20"].toString(), QStringLiteral("Без акциза"));
    QCOMPARE(c["AR20"].toDouble(), 50.0);
    QCOMPARE(c["BG20"].toDouble(), 10.0);
    QCOMPARE(c["BM20"].toDouble(), 60.0);
    QCOMPARE(c["BX20"].toString(), QStringLiteral("Китай"));
    QCOMPARE(c["BT20"].toString(), QStringLiteral("156"));
    QCOMPARE(c["CE20"].toString(), QStringLiteral("10702010/010126/0001234"));
    // The service is the third line, on row 22.
    QCOMPARE(c["A22"].toInt(), 3);
    QCOMPARE(c["I22"].toString(), QStringLiteral("Доставка"));
    QCOMPARE(c["A23"].toString(), QStringLiteral("Всего к оплате (9)"));
    QCOMPARE(c["AR23"].toDouble(), 600.0);
    QCOMPARE(c["BG23"].toDouble(), 115.0);
    QCOMPARE(c["BM23"].toDouble(), 715.0);
    QCOMPARE(c["AJ25"].toString(), QStringLiteral("Петров П.П."));
    QCOMPARE(c["BV25"].toString(), QStringLiteral("Сидорова С.С."));
}

void TestSaleDocuments::workOrderKeepsGoodsAndServicesApart()
{
    DocumentsFixture f;
    // Goods: 2 lines of 28 rows, so everything under them moves up by 26.
    // Services: 1 line of 24 rows, so their totals move up by 23 more.
    const QJsonObject c = DocumentsFixture::read(
        f.make(Kind::WorkOrder, f.sale1),
        {"C4",  "H2",  "H3",  "I5",  "I6",  "I7",  "I8",  "I9",  "I10", "C13", "D13", "K13", "N13",
         "O13", "Q13", "T13", "D14", "K14", "Q14", "T14", "Q15", "T15", "T16", "C18", "C19", "C21",
         "C23", "D23", "S23", "T23", "U23", "X23", "Z23", "Z24", "Z25", "C27", "C28"});
    // The heading uses the invoice number 17 and date of the sale.
    QCOMPARE(c["C4"].toString(), QStringLiteral("Заказ-наряд № 17\nот 03.03.2026"));
    QCOMPARE(c["H2"].toString(), QStringLiteral("ООО \"Вектор\""));
    QCOMPARE(c["H3"].toString(), QStringLiteral("7701234567 / 770101001"));
    QCOMPARE(c["I5"].toString(), QStringLiteral("ООО Ромашка"));
    QCOMPARE(c["I6"].toString(), QStringLiteral("7709876543 / 770901001"));
    QCOMPARE(c["I7"].toString(), QStringLiteral("г. Тверь, ул. Мира, д. 5"));
    QCOMPARE(c["I8"].toString(),
             QStringLiteral("р/сч 40702810900000000002 в АО \"Банк\" Тверь БИК 042809679"));
    QCOMPARE(c["I9"].toString(), QStringLiteral("+7 4822 11-22-33"));
    // The delivery cell takes the buyer's second address.
    QCOMPARE(c["I10"].toString(), QStringLiteral("г. Тверь, склад 2"));
    QCOMPARE(c["C13"].toInt(), 1);
    QCOMPARE(c["D13"].toString(), QStringLiteral("Гвозди 100 мм"));
    QCOMPARE(c["K13"].toString(), QStringLiteral("4600000000008 Северсталь"));
    QCOMPARE(c["N13"].toString(), QStringLiteral("шт."));
    QCOMPARE(c["O13"].toDouble(), 5.0);
    // Work order prices include VAT: nails 10 plus 20% is 12, and 5 × 12 = 60.
    QCOMPARE(c["Q13"].toDouble(), 12.0);
    QCOMPARE(c["T13"].toDouble(), 60.0);
    QCOMPARE(c["D14"].toString(), QStringLiteral("Шурупы 3x30"));
    QCOMPARE(c["K14"].toString(), QStringLiteral("SH-30"));
    // Screws at 2.75 each come to 55, that is 50 net plus 5 VAT.
    QCOMPARE(c["Q14"].toDouble(), 2.75);
    QCOMPARE(c["T14"].toDouble(), 55.0);
    QCOMPARE(c["Q15"].toString(), QStringLiteral("Итого:"));
    // The goods total is 60 + 55 = 115, of which VAT 10 + 5 = 15.
    QCOMPARE(c["T15"].toDouble(), 115.0);
    QCOMPARE(c["T16"].toDouble(), 15.0);
    QCOMPARE(c["C18"].toString(), QStringLiteral("Всего к оплате: 115,00"));
    QCOMPARE(c["C19"].toString(),
             QStringLiteral("В т.ч. НДС 15,00 (") + SumPropis(Money::fromCents(1500)) + QStringLiteral(")"));
    // The services section has its own numbering from 1 and its own totals: 500 net plus 100 VAT
    // is 600.
    QCOMPARE(c["C21"].toString(), QStringLiteral("Работы (услуги)"));
    QCOMPARE(c["C23"].toInt(), 1);
    QCOMPARE(c["D23"].toString(), QStringLiteral("Доставка"));
    QVERIFY(c["S23"].isNull());
    QCOMPARE(c["T23"].toString(), QStringLiteral("усл."));
    QCOMPARE(c["U23"].toDouble(), 1.0);
    QCOMPARE(c["X23"].toDouble(), 600.0);
    QCOMPARE(c["Z23"].toDouble(), 600.0);
    QCOMPARE(c["Z24"].toDouble(), 600.0);
    QCOMPARE(c["Z25"].toDouble(), 100.0);
    QCOMPARE(c["C27"].toString(), QStringLiteral("Всего к оплате: 600,00"));
    QCOMPARE(c["C28"].toString(), QStringLiteral("В т.ч. НДС 100,00 (") + SumPropis(Money::fromCents(10000)) +
                                      QStringLiteral(")"));
}

void TestSaleDocuments::zeroVatShowsDash()
{
    DocumentsFixture f;
    // A new sale with one paint line, two units at 150 and a zero rate; psc and pscf mark its
    // invoice and VAT invoice as made, without which the documents are refused.
    const Id sale = f.sale(QDate(2026, 3, 1), SalesFixture::Smirnov, SalesFixture::Petrov);
    f.saleLine(f.paint1, sale, "2", SalesFixture::B, "150", "0", QDate(2026, 3, 1));
    f.t.db().exec(QStringLiteral("update oper set psc=1, nsc='5', dsc='01.03.2026', pscf=1, nscf='6', "
                                 "dscf='01.03.2026' where id=") +
                  sqlId(sale));
    f.t.db().commit();
    // With one line the invoice totals move to 37 − 12 = 25: net on row 23, the VAT row 24 shows
    // "-", and the total is on row 25.
    const QJsonObject invoice =
        DocumentsFixture::read(f.make(Kind::Invoice, sale), {"AF23", "AF24", "AF25", "B28"});
    QCOMPARE(invoice["AF23"].toDouble(), 300.0);
    QCOMPARE(invoice["AF24"].toString(), QStringLiteral("-"));
    QCOMPARE(invoice["AF25"].toDouble(), 300.0);
    QCOMPARE(invoice["B28"].toString(), words(30000, 0));
    // The words name no VAT at all.
    QVERIFY(!invoice["B28"].toString().contains(QStringLiteral("НДС")));
    const QJsonObject vat =
        DocumentsFixture::read(f.make(Kind::VatInvoice, sale), {"CL24", "CV24", "CV25", "DH25"});
    QCOMPARE(vat["CL24"].toString(), QStringLiteral("-"));
    QCOMPARE(vat["CV24"].toString(), QStringLiteral("-"));
    QCOMPARE(vat["CV25"].toString(), QStringLiteral("-"));
    QCOMPARE(vat["DH25"].toDouble(), 300.0);
    // The UPD's totals row is 21; both the line's VAT and the total's show "-".
    const QJsonObject upd = DocumentsFixture::read(f.make(Kind::Upd, sale), {"BC20", "BG20", "BG21"});
    QCOMPARE(upd["BC20"].toString(), QStringLiteral("-"));
    QCOMPARE(upd["BG20"].toString(), QStringLiteral("-"));
    QCOMPARE(upd["BG21"].toString(), QStringLiteral("-"));
    const QJsonObject order = DocumentsFixture::read(f.make(Kind::WorkOrder, sale), {"T15", "C18"});
    QCOMPARE(order["T15"].toString(), QStringLiteral("-"));
    // Instead of an amount the work order states that the sale bears no VAT.
    QCOMPARE(order["C18"].toString(), QStringLiteral("НДС не облагается"));
}

void TestSaleDocuments::fortyLinesGrowTheArea_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("numberCell");  // column of the running number or name
    QTest::addColumn<int>("firstRow");        // first line row
    QTest::addColumn<QString>("totalColumn"); // the total with VAT
    QTest::addColumn<int>("totalRow");        // as the template holds it
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QString>("signature"); // a signature cell under the totals
    QTest::addColumn<int>("signatureRow");
    QTest::addColumn<QString>("signedBy");
    QTest::addColumn<QString>("printArea"); // as the template holds it
    QTest::addColumn<int>("emptied");       // rows of other, empty areas removed
    // Each row is one template's layout, so 40 lines must move the totals, the signature and the
    // area end down by 40 − capacity.
    QTest::newRow("invoice") << int(Kind::Invoice) << "B" << 21 << "AF" << 37 << 13 << "B" << 43
                             << "Руководитель _____________________ Петров П.П."
                             << "$A$1:$AL$45" << 0;
    QTest::newRow("VAT invoice") << int(Kind::VatInvoice) << "A" << 24 << "DH" << 48 << 24 << "AZ" << 51
                                 << "Петров П.П."
                                 << "$A$1:$FP$56" << 0;
    QTest::newRow("UPD") << int(Kind::Upd) << "A" << 20 << "BM" << 47 << 27 << "BV" << 49 << "Сидорова С.С."
                         << "$A$1:$CU$79" << 0;
    // The sale has no services, so the work order's 24 empty services rows are removed as well.
    QTest::newRow("work order") << int(Kind::WorkOrder) << "C" << 13 << "T" << 41 << 28 << "C" << 47
                                << "Работы (услуги)"
                                << "$A$1:$AB$81" << 24;
}

void TestSaleDocuments::fortyLinesGrowTheArea()
{
    QFETCH(int, kind);
    QFETCH(QString, numberCell);
    QFETCH(int, firstRow);
    QFETCH(QString, totalColumn);
    QFETCH(int, totalRow);
    QFETCH(int, capacity);
    QFETCH(QString, signature);
    QFETCH(int, signatureRow);
    QFETCH(QString, signedBy);
    QFETCH(QString, printArea);
    QFETCH(int, emptied);
    DocumentsFixture f;
    // A new sale of 40 screw lines, the i-th of i units at 1.15 with rate 10.
    const Id sale = f.sale(QDate(2026, 3, 2), SalesFixture::Romashka, SalesFixture::Ivanov);
    qint64 total = 0;
    for (int i = 1; i <= 40; ++i) {
        f.saleLine(f.screws1, sale, QByteArray::number(i).constData(), SalesFixture::A, "1.15", "10",
                   QDate(2026, 3, 2));
        // For i = 1: net 115 cents and VAT (1150 + 50) / 100 = 12, so 127 cents.
        const qint64 net = 115 * i;
        total += net + (net * 10 + 50) / 100; // the rate's part rounded half up, per line
    }
    // Invoice and VAT invoice flagged as made, so none of the four kinds is refused.
    f.t.db().exec(QStringLiteral("update oper set psc=1, nsc='1', pscf=1, nscf='1' where id=") + sqlId(sale));
    f.t.db().commit();
    // Rows added beyond the capacity, e.g. invoice 40 − 13 = 27: its total moves from row 37 to 64
    // and the signature from 43 to 70.
    const int shift = 40 - capacity;
    // The 40th line sits at firstRow + 39, e.g. B60 on the invoice.
    const QString last = QStringLiteral("%1%2").arg(numberCell).arg(firstRow + 39);
    const QString totalCell = QStringLiteral("%1%2").arg(totalColumn).arg(totalRow + shift);
    const QString signatureCell = QStringLiteral("%1%2").arg(signature).arg(signatureRow + shift);
    const QJsonObject c =
        DocumentsFixture::read(f.make(documents::Kind(kind), sale), {last, totalCell, signatureCell, last});
    // The VAT invoice has no running number column, so the cell holds the name.
    if (documents::Kind(kind) == Kind::VatInvoice)
        QCOMPARE(c[last].toString(), QStringLiteral("Шурупы 3x30"));
    else
        QCOMPARE(c[last].toInt(), 40);
    // A grown row must begin a merged block like the template's rows; the work order is not held
    // to this.
    QVERIFY2(!c[last + QStringLiteral(" merged")].toString().isEmpty() ||
                 documents::Kind(kind) == Kind::WorkOrder,
             "a grown row keeps the merged blocks of the area");
    // Compared in cents, so the cell's double need not match exactly.
    QCOMPARE(qRound64(c[totalCell].toDouble() * 100), total);
    QCOMPARE(c[signatureCell].toString(), signedBy);
    // The area's last row plus the shift, less the emptied rows: for the work order 81 + 12 − 24 =
    // 69.
    const int areaEnd = printArea.mid(printArea.lastIndexOf(QLatin1Char('$')) + 1).toInt();
    QCOMPARE(c["print_area"].toString(), printArea.left(printArea.lastIndexOf(QLatin1Char('$')) + 1) +
                                             QString::number(areaEnd + shift - emptied));
}

void TestSaleDocuments::committedLinesNotStaleOnes()
{
    DocumentsFixture f;
    // This desk has read the operation; another desk then adds a line.
    QCOMPARE(documents::readSale(f.t.db(), Id(f.sale1)).lines.size(), size_t(3));
    // A second connection stands for another desk.
    std::unique_ptr<Db> other = f.t.openSecond();
    stock::Line line;
    line.idobrt = f.screws1;
    line.idoper = f.sale1;
    line.ttype = stock::Sale;
    line.idsklad2 = SalesFixture::A;
    // One unit at 2.50 with ndsp 10.00, in cents, written without a stock balance check.
    line.kolvo = Money::fromCents(100);
    line.dat = QDate(2026, 2, 1);
    line.cenap = Money::fromCents(250);
    line.ndsp = Money::fromCents(1000);
    line.checkBalance = false;
    QVERIFY(stock::addLine(*other, line).written);
    // The invoice made afterwards lists the fourth line at row 21 + 3 = 24, and its totals, at 37
    // − 9 = 28, gain 2.50 plus 10%, that is 2.75.
    const QJsonObject c = DocumentsFixture::read(f.make(Kind::Invoice, f.sale1), {"B24", "AF24", "AF28"});
    QCOMPARE(c["B24"].toInt(), 4);
    QCOMPARE(c["AF24"].toDouble(), 2.5);
    QCOMPARE(c["AF28"].toDouble(), 715.0 + 2.75);
}

void TestSaleDocuments::refusals()
{
    DocumentsFixture f;
    documents::Request request;
    request.operId = Id(f.sale2);
    request.kind = Kind::Invoice;
    // sale2 has no invoice made, so neither the invoice nor the UPD is printed.
    QCOMPARE(documents::refusal(f.t.db(), request), QStringLiteral("Счет на оплату не создан"));
    request.kind = Kind::Upd;
    QCOMPARE(documents::refusal(f.t.db(), request), QStringLiteral("Счет-фактура не создан"));
    documents::SaleHeading heading;
    heading.pscf = true;
    request.heading = heading;
    // A heading in the request with pscf set counts over sale2's stored flags, and the UPD is
    // allowed.
    QCOMPARE(documents::refusal(f.t.db(), request), QString());
    // A return is refused by its kind, whatever the heading.
    request.operId = Id(f.returnOper);
    QCOMPARE(documents::refusal(f.t.db(), request),
             QStringLiteral("Документ не печатается для операции этого вида"));
    // An id with no operation gives a text starting with the not-found message.
    request.operId = 999999;
    QVERIFY(documents::refusal(f.t.db(), request).startsWith(QStringLiteral("Операция не найдена")));
}

QTEST_GUILESS_MAIN(TestSaleDocuments)
#include "tst_sale_documents.moc"
