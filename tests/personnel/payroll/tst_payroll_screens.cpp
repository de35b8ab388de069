/*
 * Drives the payroll exchange screens through ScreensFixture, which records the payroll folder in
 * the work directory and registers the folder dialog and the transfer codes screen as the main
 * window does. open() fills a Pick and hands it to the screen registry synchronously, so the
 * returned chosen flag tells whether the operation completed. messages() picks one kind out of the
 * scripted desktop's log. The registry test depends on its order: accruals fail until a card has
 * been created for employee 2. The dialog runners replace the modal loop, so each test edits
 * fields and clicks buttons by object name.
 */
#include "common/dates.h"
#include "payroll_fixture.h"
#include "personnel/payroll/payroll_exchange.h"
#include "personnel/payroll/payroll_folder.h"
#include "personnel/payroll/payroll_folder_dialog.h"
#include "personnel/payroll/transfer_codes_screen.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// The exchange screens registered as the main window registers them.
struct ScreensFixture : PayrollFixture
{
    ScreensFixture()
    {
        // Without the dbdir record the exchange has no payroll tables to read or write.
        payroll::writeDbDir(f.session.WorkDir, folder);
        PayrollFolderDialog::registerIn(f.ctx, nullptr);
        TransferCodesScreen::registerIn(f.ctx, nullptr);
    }

    // In these tests kind carries a reporting month as yyyymm: 202403 is March 2024, as the
    // success messages below confirm.
    Pick open(const char *screen, int mode = 1, Id currentId = 0, int kind = 0)
    {
        Pick pick;
        pick.screen = QString::fromLatin1(screen);
        pick.mode = mode;
        pick.currentId = currentId;
        pick.kind = kind;
        f.screens.open(pick);
        return pick;
    }

    // Keeps the desktop's order and drops every text of another kind.
    QStringList messages(ScriptedDesktop::Kind kind) const
    {
        QStringList texts;
        for (const ScriptedDesktop::Message &m : f.desktop.messages()) {
            if (m.kind == kind)
                texts << m.text;
        }
        return texts;
    }
};

// Buttons are found by object name, which equals their caption here; a missing one fails with the
// name shown.
void click(QWidget &screen, const QString &button)
{
    auto *b = screen.findChild<QPushButton *>(button);
    QVERIFY2(b, qPrintable(button));
    b->click();
}

} // namespace

class TestPayrollScreens : public QObject
{
    Q_OBJECT

private slots:
    void folderDialogKeepsOnlyAFolderWithCards()
    {
        ScreensFixture s;
        PayrollFolderDialog dialog(s.f.ctx);
        QCOMPARE(dialog.folderText(), s.folder);
        // "ZP" holds no cards, while "zp/DATA" does, spelled in a different case than the
        // fixture's folder.
        const QString elsewhere = s.dir.filePath(QStringLiteral("ZP"));
        // The runner stands in for exec: the first save must be refused with an error and leave
        // the dialog unaccepted, and the second is accepted.
        dialog.setDialogRunner([&](PayrollFolderDialog &d) {
            auto *edit = d.findChild<QLineEdit *>(QStringLiteral("folderEdit"));
            QCOMPARE(edit->text(), s.folder);
            edit->setText(elsewhere);
            click(d, QStringLiteral("Сохранить"));
            QVERIFY(d.result() != QDialog::Accepted);
            edit->setText(s.dir.filePath(QStringLiteral("zp/DATA")));
            click(d, QStringLiteral("Сохранить"));
        });
        Pick pick;
        pick.mode = payroll::FolderDialog;
        dialog.run(pick);
        // chosen is set only once a folder has been saved.
        QVERIFY(pick.chosen);
        QCOMPARE(s.messages(ScriptedDesktop::Kind::Error),
                 QStringList{QStringLiteral("По указанному пути база не обнаружена\n") + elsewhere});
        // Kept as typed; the folder is found whatever the case of its names.
        QCOMPARE(payroll::readDbDir(s.f.session.WorkDir), s.dir.filePath(QStringLiteral("zp/DATA")));
        // The dialog's folder and the fixture's folder are the same directory under different
        // spellings, so they are compared by canonical path.
        QCOMPARE(QFileInfo(dialog.folder()).canonicalFilePath(), QFileInfo(s.folder).canonicalFilePath());
    }

    void registryRunsEachOperation()
    {
        ScreensFixture s;
        // Sidorov has no payroll card yet: the month stops at him.
        QVERIFY(!s.open("sinchron", payroll::Accruals, 0, 202403).chosen);
        QCOMPARE(s.f.desktop.messages().last().text,
                 QStringLiteral(
                     "Ошибка поиска в основной базе сотрудника\nСИДОРОВ ИВАН ИЛЬИЧ\nД.рожд.=03.02.1990\n"
                     "Синхронизация прервана."));
        s.f.desktop.clear();

        // NewCard for employee 2 writes the committed card with nls 4, which the later operations
        // rely on.
        QVERIFY(s.open("sinchron", payroll::NewCard, 2).chosen);
        QCOMPARE(s.f.committedCount(QStringLiteral("select id from kart where id=2 and nls=4")), 1);
        // The card table has an index only the payroll program keeps: said once.
        QCOMPARE(s.messages(ScriptedDesktop::Kind::Warning).size(), 1);
        QVERIFY(
            s.messages(ScriptedDesktop::Kind::Warning)[0].contains(QStringLiteral("KART.DBF (KART.CDX)")));
        s.f.desktop.clear();

        // With the card present, the card, division, accrual and payment operations all succeed.
        // Only the accrual and payment runs leave a message.
        QVERIFY(s.open("sinchron", payroll::CardAndService, 2).chosen);
        QVERIFY(s.open("sinchron", payroll::Divisions).chosen);
        QVERIFY(s.open("sinchron", payroll::Accruals, 0, 202403).chosen);
        QVERIFY(s.open("sinchron", payroll::Payments, 0, 202403).chosen);
        QCOMPARE(s.f.desktop.texts(),
                 (QStringList{QStringLiteral("Выполнена синхронизация по начислениям отчетный период ") +
                                  MonthName(3) + QStringLiteral(" 2024"),
                              QStringLiteral("Выполнена синхронизация по выплатам отчетный период ") +
                                  MonthName(3) + QStringLiteral(" 2024")}));
        const QJsonObject dump = s.dump();
        // Row counts in the dumped payroll tables after the four operations above.
        QCOMPARE(PayrollFixture::rows(dump, QStringLiteral("obrt1new.dbf")).size(), 12);
        QCOMPARE(PayrollFixture::rows(dump, QStringLiteral("OBRT2NEW.DBF")).size(), 9);
        QCOMPARE(PayrollFixture::rows(dump, QStringLiteral("staj.dbf")).size(), 1);
        QCOMPARE(PayrollFixture::rows(dump, QStringLiteral("FILIAL.dbf")).size(), 2);

        // Deleting Sidorov's contract deletes its length-of-service record.
        s.f.desktop.clear();
        // Removal is keyed by id 1 and takes the matching length-of-service row with it, emptying
        // staj.dbf.
        QVERIFY(s.open("sinchron", payroll::ContractRemoval, 1).chosen);
        QCOMPARE(PayrollFixture::rows(s.dump(), QStringLiteral("staj.dbf")).size(), 0);
    }

    void reconciliationSheetListsTheCardsThatDiffer()
    {
        ScreensFixture s;
        // The reconciliation writes its sheet from the export.xlsx template, which it looks for
        // under the work directory's FORM_EXCEL.
        const QString forms = QDir(s.f.session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
        QDir().mkpath(forms);
        QVERIFY(
            QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/export.xlsx"), QDir(forms).filePath("export.xlsx")));
        QVERIFY(s.open("sinchron", payroll::Reconciliation).chosen);
        QCOMPARE(s.f.desktop.texts(), QStringList{QStringLiteral("Выполнено !")});
        QCOMPARE(s.f.desktop.openedDocuments().size(), 1);
        // Reads the active sheet back through openpyxl, at ten columns per row, with dates
        // formatted as dd.mm.yyyy so they compare as strings.
        const QJsonArray rows = sheet_reader::run(QStringLiteral(R"(
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.active
rows = []
for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row, max_col=10, values_only=True):
    rows.append([v.strftime('%d.%m.%Y') if hasattr(v, 'strftime') else v for v in row])
out(rows)
)"),
                                                  {s.f.desktop.openedDocuments().first()})
                                    .toArray();
        // A header, then only the cards that differ. The two employees without a payroll card show
        // empty payroll cells and id 0. Kuznetsov matches by name but his birth dates differ,
        // 07.07.1975 against 08.07.1975.
        const QJsonArray expected{
            QJsonArray{"Фамилия база", "Имя база", "Отчество база", "Д.рожд. база", "Фамилия TEVO",
                       "Имя TEVO", "Отчество TEVO", "Д.рожд. TEVO", "ID kart.NLS", "Примечание"},
            QJsonArray{"Ђорђевић", "Милан", QJsonValue(), "01.01.1985", QJsonValue(), QJsonValue(),
                       QJsonValue(), QJsonValue(), 0, "НЕ НАЙДЕНО ФИО + Д.Рожд."},
            QJsonArray{"Кузнецов", "Олег", "Олегович", "07.07.1975", "КУЗНЕЦОВ", "ОЛЕГ", "ОЛЕГОВИЧ",
                       "08.07.1975", 3, "НЕ СОВПАДЕНИЕ ФИО + Д.Рожд."},
            QJsonArray{"Сидоров", "Иван", "Ильич", "03.02.1990", QJsonValue(), QJsonValue(), QJsonValue(),
                       QJsonValue(), 0, "НЕ НАЙДЕНО ФИО + Д.Рожд."}};
        QCOMPARE(rows, expected);
    }

    void transferCodesSavedWithTwoDecimals()
    {
        ScreensFixture s;
        TransferCodesScreen screen(s.f.ctx);
        // A non-numeric code must keep the dialog open with a message naming it. A comma decimal
        // is accepted. Values are stored with two decimals, so 11 becomes 11.00 and 2,5 becomes
        // 2.50.
        screen.setDialogRunner([&](TransferCodesScreen &sc) {
            QCOMPARE(sc.edit(0)->text(), QStringLiteral("1.00"));
            QCOMPARE(sc.edit(9)->text(), QStringLiteral("104.00"));
            sc.edit(0)->setText(QStringLiteral("11"));
            sc.edit(7)->setText(QStringLiteral("двa"));
            click(sc, QStringLiteral("Ok !"));
            QVERIFY(sc.result() != QDialog::Accepted);
            sc.edit(7)->setText(QStringLiteral("2,5"));
            click(sc, QStringLiteral("Ok !"));
        });
        // run() reports true only after OK has been accepted.
        QVERIFY(screen.run());
        QCOMPARE(s.f.desktop.texts(),
                 QStringList{QStringLiteral("Код \"ГСМ\" должен быть числом не длиннее 10 знаков: двa")});
        const QSqlRecord config = s.f.committed(QStringLiteral("select kod1, vkod2, vkod4 from config"));
        QCOMPARE(config.value(0).toString(), QStringLiteral("11.00"));
        QCOMPARE(config.value(1).toString(), QStringLiteral("2.50"));
        QCOMPARE(config.value(2).toString(), QStringLiteral("104.00"));
    }

    // Each runner shows the screen instead of running it modally, so the grab happens without
    // blocking and the PNG lands in the build directory.
    void grabEachScreen()
    {
        ScreensFixture s;
        PayrollFolderDialog folder(s.f.ctx);
        folder.setDialogRunner([](PayrollFolderDialog &d) {
            d.show();
            QVERIFY(d.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/sinchron.png")));
        });
        Pick pick;
        folder.run(pick);
        TransferCodesScreen codes(s.f.ctx);
        codes.setDialogRunner([](TransferCodesScreen &sc) {
            sc.show();
            QVERIFY(sc.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/kodperenos.png")));
        });
        codes.run();
    }
};

QTEST_MAIN(TestPayrollScreens)
#include "tst_payroll_screens.moc"
