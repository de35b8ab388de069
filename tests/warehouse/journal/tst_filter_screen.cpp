/*
 * Exercises the filter screen through the app's screen registry without a real modal dialog. A
 * fixture registers the four picker screens that the filter screen calls; each one records the
 * request and answers with values the test chose. The fixture then opens filter_poisk with a
 * dialog runner that runs the test's actions on the live screen in place of the dialog loop. The
 * Pick that open returns carries the resulting filter and chosen flag back to the test. Tests act
 * on controls found by object name or through the choose and reset methods. They then check the
 * description, which controls are visible, the picker requests and the returned filter.
 */
#include "warehouse/journal/filter_screen.h"

#include "fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

// The filter screen: what it tells of the filter, clearing, the controls each
// caller sees, the reset of the lists that share it, and its pickers.
class TstFilterScreen : public QObject
{
    Q_OBJECT

private slots:
    void descriptionPerFilter_data();
    void descriptionPerFilter();
    void filterGoesInAndOut();
    void clearAll();
    void visibilityPerCaller_data();
    void visibilityPerCaller();
    void resetClearsAndShowsAllWithoutOpening();
    void pickerGivenUpKeepsTheFilter();
    void goodsAndServicesForSales_data();
    void goodsAndServicesForSales();
    void barcodeFillsTheCode_data();
    void barcodeFillsTheCode();
    void grabScreen();
};

namespace {

// Pickers answer what the test set; every request is kept.
struct FilterFixture : AppFixture
{
    FilterFixture()
    {
        for (const QString &name : {QStringLiteral("vyb_kagent"), QStringLiteral("VyborT_G"),
                                    QStringLiteral("gruppa"), QStringLiteral("Findtovar_Barcode")}) {
            // Each picker records the request and fills chosen, id and name from the answer
            // fields, so a test must call answer before the screen asks.
            screens.add(name, [this](Pick &pick) {
                requests << pick;
                pick.chosen = answerChosen;
                pick.id = answerId;
                pick.name = answerName;
            });
        }
        // Registers the filter screen with owner as its parent; screen() later finds it among
        // owner's children.
        FilterScreen::registerIn(ctx, &owner);
    }

    // Opens the screen through the registry; during the opening the test acts on it.
    Pick open(const Pick &request, const std::function<void(FilterScreen &)> &act)
    {
        // The test's request is copied so the screen name can be set without touching the caller's
        // Pick.
        Pick pick = request;
        pick.screen = QStringLiteral("filter_poisk");
        // Zeroed for each opening so a test can tell whether this opening ran the dialog; a reset
        // opening returns without running it.
        runs = 0;
        // The runner takes the place of the dialog's own loop: act runs on the live screen, and
        // whatever it leaves in the controls is what the opening returns.
        screen().setDialogRunner([this, act](FilterScreen &s) {
            ++runs;
            act(s);
        });
        // screens.open fills the local pick in place, and that copy, with its filter and chosen
        // flag, is what the test gets back.
        screens.open(pick);
        return pick;
    }

    // The screen is built on its first opening.
    FilterScreen &screen()
    {
        // A reset opening creates the screen without running a dialog, so the runner can be set on
        // the screen before the test's real opening.
        if (!m_screen) {
            Pick first;
            first.screen = QStringLiteral("filter_poisk");
            first.filterRequest.reset = true;
            screens.open(first);
            // Found among owner's children, because owner is the parent passed to registerIn.
            m_screen = owner.findChild<FilterScreen *>();
        }
        return *m_screen;
    }

    // Passing chosen false lets a test make a picker close without a choice.
    void answer(Id id, const QString &name, bool chosen = true)
    {
        answerId = id;
        answerName = name;
        answerChosen = chosen;
    }

    QWidget owner;
    QList<Pick> requests;
    bool answerChosen = true;
    Id answerId = 0;
    QString answerName;
    int runs = 0;

private:
    // Stays null until the first call to screen().
    FilterScreen *m_screen = nullptr;
};

// As typed: the edit's change signal carries the text to the filter.
void typeInto(QLineEdit *edit, const QString &text)
{
    // Clearing first makes the edit hold exactly the given text, whatever the request filled in.
    edit->clear();
    edit->insert(text);
}

} // namespace

void TstFilterScreen::descriptionPerFilter_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("description");
    // Typed filters are described as %text%; picked ones use the name the picker returned.
    QTest::newRow("goods name") << "JvEdit6"
                                << "гвоздь"
                                << " Наименование: %гвоздь%";
    QTest::newRow("group name") << "JvEdit10"
                                << "краск"
                                << " Группа: %краск%";
    QTest::newRow("section name") << "JvEdit11"
                                  << "строй"
                                  << " Раздел: %строй%";
    QTest::newRow("code") << "JvEdit9"
                          << "KR_5"
                          << " Код: %KR_5%";
    QTest::newRow("maker") << "JvEdit1"
                           << "Текс"
                           << " Произв: %Текс%";
    QTest::newRow("counterparty name") << "JvEdit8"
                                       << "ромаш"
                                       << " Контрагент: %ромаш%";
    // Blank text counts as no filter: the description is empty and isSet is false.
    QTest::newRow("blank text is no filter") << "JvEdit6"
                                             << "   "
                                             << "";
    QTest::newRow("goods picked") << "goods"
                                  << "Гвоздь строительный"
                                  << " Наименование: Гвоздь строительный";
    QTest::newRow("group picked") << "group"
                                  << "Крепёж"
                                  << " Группа: Крепёж";
    QTest::newRow("section picked") << "section"
                                    << "Отделка"
                                    << " Раздел: Отделка";
    // A picked counterparty is described as Поставщик, while text typed into JvEdit8 is described
    // as Контрагент.
    QTest::newRow("counterparty picked") << "counterparty"
                                         << "ООО Ромашка"
                                         << " Поставщик: ООО Ромашка";
}

void TstFilterScreen::descriptionPerFilter()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QString, description);
    FilterFixture f;
    f.answer(77, text);
    const Pick pick = f.open({}, [&](FilterScreen &s) {
        // Each row names either an edit by its object name or one of four pickers, and the picker
        // answers with the row's text as its name.
        if (auto *edit = s.findChild<QLineEdit *>(control))
            typeInto(edit, text);
        else if (control == QLatin1String("goods"))
            s.chooseGoods();
        else if (control == QLatin1String("group"))
            s.chooseGroup();
        else if (control == QLatin1String("section"))
            s.chooseSection();
        else
            s.chooseCounterparty();
        QCOMPARE(s.description(), description);
        // The label holds the description without its leading space, hence the trimmed comparison.
        QVERIFY(s.descriptionLabel()->text().contains(description.trimmed()));
    });
    // The dialog ran exactly once, and the opening reports chosen.
    QCOMPARE(f.runs, 1);
    QVERIFY(pick.chosen);
    QCOMPARE(pick.filter.description(), description);
    // isSet is true exactly when there is a description.
    QCOMPARE(pick.filter.isSet(), !description.isEmpty());
}

void TstFilterScreen::filterGoesInAndOut()
{
    FilterFixture f;
    Pick request;
    request.filter.name = QStringLiteral("гвоздь");
    request.filter.groupId = 5;
    request.filter.groupName = QStringLiteral("Крепёж");
    // The request's name and group must appear in the controls; the typed maker and the reset
    // group must come back in the returned filter.
    const Pick pick = f.open(request, [](FilterScreen &s) {
        QCOMPARE(s.nameEdit()->text(), QStringLiteral("гвоздь"));
        QCOMPARE(s.groupPicker()->text(), QStringLiteral("Крепёж"));
        typeInto(s.makerEdit(), QStringLiteral("Текс"));
        s.resetGroup();
        QVERIFY(s.groupPicker()->text().isEmpty());
    });
    QCOMPARE(pick.filter.name, QStringLiteral("гвоздь"));
    QCOMPARE(pick.filter.maker, QStringLiteral("Текс"));
    QCOMPARE(pick.filter.groupId, 0.0);
    QVERIFY(pick.filter.groupName.isEmpty());
    // In the description the name comes before the maker.
    QCOMPARE(pick.filter.description(), QStringLiteral(" Наименование: %гвоздь% Произв: %Текс%"));
}

void TstFilterScreen::clearAll()
{
    FilterFixture f;
    Pick request;
    request.filter.name = QStringLiteral("а");
    request.filter.counterparty = QStringLiteral("б");
    request.filter.group = QStringLiteral("в");
    request.filter.section = QStringLiteral("г");
    request.filter.code = QStringLiteral("д");
    request.filter.maker = QStringLiteral("е");
    request.filter.sobstv = QStringLiteral("ж");
    request.filter.goodsId = 1;
    request.filter.goodsName = QStringLiteral("Товар");
    request.filter.counterpartyId = 2;
    request.filter.counterpartyName = QStringLiteral("Контрагент");
    request.filter.groupId = 3;
    request.filter.groupName = QStringLiteral("Группа");
    request.filter.sectionId = 4;
    request.filter.sectionName = QStringLiteral("Раздел");
    const Pick pick = f.open(request, [](FilterScreen &s) {
        QVERIFY(!s.description().isEmpty());
        // Clicks the button by its caption, "Очистить все".
        for (QPushButton *b : s.findChildren<QPushButton *>()) {
            if (b->text() == QStringLiteral("Очистить все"))
                b->click();
        }
        // Every edit whose object name starts with Jv must be empty afterwards.
        for (QLineEdit *edit : s.findChildren<QLineEdit *>(QRegularExpression(QStringLiteral("^Jv"))))
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
        QCOMPARE(s.descriptionLabel()->text(), QStringLiteral("Фильтр не установлен"));
    });
    QVERIFY(!pick.filter.isSet());
    QVERIFY(pick.filter.sobstv.isEmpty());
    // Summed so one comparison covers all four ids, which the request set to 1 through 4.
    QCOMPARE(pick.filter.goodsId + pick.filter.counterpartyId + pick.filter.groupId + pick.filter.sectionId,
             0.0);
}

void TstFilterScreen::visibilityPerCaller_data()
{
    QTest::addColumn<bool>("counterparty");
    QTest::addColumn<bool>("goodsCardExtras");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    // Controls shown for every caller.
    const QStringList always{"JvEdit6",  "JvEdit9",      "JvEdit1",      "JvEdit10",
                             "JvEdit11", "JvComboEdit1", "JvComboEdit2", "JvComboEdit4"};
    // The counterparty flag adds JvEdit8 and JvComboEdit3; goodsCardExtras also shows the
    // remaining five.
    QTest::newRow("journal: receipts and sales")
        << true << false << always + QStringList{"JvEdit8", "JvComboEdit3"}
        << QStringList{"JvEdit14", "CheckBox2", "ComboBox14", "JvDateEdit5", "JvDateEdit6"};
    QTest::newRow("journal: write-offs and transfers")
        << false << false << always << QStringList{"JvEdit8",    "JvComboEdit3", "JvEdit14",   "CheckBox2",
                                                   "ComboBox14", "JvDateEdit5",  "JvDateEdit6"};
    QTest::newRow("goods cards page")
        << true << true << always + QStringList{"JvEdit8",    "JvComboEdit3", "JvEdit14",   "CheckBox2",
                                                "ComboBox14", "JvDateEdit5",  "JvDateEdit6"}
        << QStringList{};
}

void TstFilterScreen::visibilityPerCaller()
{
    QFETCH(bool, counterparty);
    QFETCH(bool, goodsCardExtras);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    FilterFixture f;
    Pick request;
    request.filterRequest.counterparty = counterparty;
    request.filterRequest.goodsCardExtras = goodsCardExtras;
    f.open(request, [&](FilterScreen &s) {
        // isVisible is true only for children of a shown window, so the screen is shown for the
        // checks and hidden again afterwards.
        s.show();
        for (const QString &name : shown)
            QVERIFY2(s.findChild<QWidget *>(name)->isVisible(), qPrintable(name));
        for (const QString &name : hidden)
            QVERIFY2(!s.findChild<QWidget *>(name)->isVisible(), qPrintable(name));
        s.hide();
    });
}

void TstFilterScreen::resetClearsAndShowsAllWithoutOpening()
{
    FilterFixture f;
    Pick request;
    request.filter.name = QStringLiteral("гвоздь");
    request.filterRequest.counterparty = false;
    // The first opening hides the counterparty controls and leaves a name in the screen.
    f.open(request, [](FilterScreen &) {});
    Pick reset;
    reset.filterRequest.reset = true;
    reset.filter.code = QStringLiteral("левый");
    // A reset request is answered at once: runs stays 0, the filter comes back empty, and even the
    // code the reset request carried is dropped.
    const Pick answer = f.open(reset, [](FilterScreen &) {});
    QCOMPARE(f.runs, 0);
    QVERIFY(!answer.filter.isSet());
    QVERIFY(answer.filter.code.isEmpty());
    FilterScreen &s = f.screen();
    QVERIFY(s.nameEdit()->text().isEmpty());
    // isHidden is used rather than isVisible because the screen is not shown here; the controls
    // that the first opening hid must no longer be hidden.
    for (const char *name : {"JvEdit8", "JvComboEdit3", "JvEdit14", "CheckBox2"})
        QVERIFY2(!s.findChild<QWidget *>(QString::fromLatin1(name))->isHidden(), name);
}

void TstFilterScreen::pickerGivenUpKeepsTheFilter()
{
    FilterFixture f;
    Pick request;
    request.filter.counterpartyId = 101;
    request.filter.counterpartyName = QStringLiteral("ООО Ромашка");
    // The picker will close with chosen set to false.
    f.answer(0, QString(), false);
    const Pick pick = f.open(request, [](FilterScreen &s) { s.chooseCounterparty(); });
    QCOMPARE(f.requests.size(), 1);
    QCOMPARE(f.requests.first().screen, QStringLiteral("vyb_kagent"));
    // The picker is opened on the counterparty already in the filter.
    QCOMPARE(f.requests.first().currentId, 101.0);
    // Closing without a choice leaves the filter's id and name as they were.
    QCOMPARE(pick.filter.counterpartyId, 101.0);
    QCOMPARE(pick.filter.counterpartyName, QStringLiteral("ООО Ромашка"));
}

void TstFilterScreen::goodsAndServicesForSales_data()
{
    QTest::addColumn<bool>("goodsAndServices");
    QTest::addColumn<int>("kind");
    // The kind sent to the goods and group pickers follows the goodsAndServices flag: 0 without it
    // and 9 with it.
    QTest::newRow("goods only") << false << 0;
    QTest::newRow("sales: goods and services") << true << 9;
}

void TstFilterScreen::goodsAndServicesForSales()
{
    QFETCH(bool, goodsAndServices);
    QFETCH(int, kind);
    FilterFixture f;
    f.answer(5, QStringLiteral("Доставка"));
    Pick request;
    request.filterRequest.goodsAndServices = goodsAndServices;
    f.open(request, [](FilterScreen &s) {
        s.chooseGoods();
        s.chooseGroup();
        s.chooseSection();
    });
    // One request per picker, in call order; the group and section pickers are told which table to
    // list.
    QCOMPARE(f.requests.size(), 3);
    QCOMPARE(f.requests[0].screen, QStringLiteral("VyborT_G"));
    QCOMPARE(f.requests[0].kind, kind);
    QCOMPARE(f.requests[1].table, QStringLiteral("gruppat"));
    QCOMPARE(f.requests[1].kind, kind);
    // For the section picker, only the table is checked.
    QCOMPARE(f.requests[2].table, QStringLiteral("razdel"));
}

void TstFilterScreen::barcodeFillsTheCode_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<Id>("found");
    QTest::addColumn<QString>("code");
    // The picker returns the barcode as its name; the code is filled only when the picker reports
    // chosen and an id other than -1.
    QTest::newRow("item found") << true << Id(5) << "4600001000010";
    QTest::newRow("no item with the code") << true << Id(-1) << "";
    QTest::newRow("given up") << false << Id(-1) << "";
}

void TstFilterScreen::barcodeFillsTheCode()
{
    QFETCH(bool, chosen);
    QFETCH(Id, found);
    QFETCH(QString, code);
    FilterFixture f;
    f.answer(found, QStringLiteral("4600001000010"), chosen);
    const Pick pick = f.open({}, [](FilterScreen &s) {
        for (QPushButton *b : s.findChildren<QPushButton *>()) {
            if (b->text() == QStringLiteral("Штрих"))
                b->click();
        }
    });
    QCOMPARE(f.requests.size(), 1);
    // The barcode search is requested in mode 1.
    QCOMPARE(f.requests.first().mode, 1);
    QCOMPARE(pick.filter.code, code);
}

void TstFilterScreen::grabScreen()
{
    FilterFixture f;
    Pick request;
    request.filter.name = QStringLiteral("гвоздь");
    request.filter.counterpartyId = 101;
    request.filter.counterpartyName = QStringLiteral("ООО Ромашка");
    f.open(request, [](FilterScreen &s) {
        s.show();
        // The screen must fit within 1024 × 768.
        QVERIFY(s.width() <= 1024 && s.height() <= 768);
        // Saves the picture in the build directory; the check requires only that the save
        // succeeds.
        QVERIFY(s.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/filter_poisk.png")));
        s.hide();
    });
}

// QTEST_MAIN creates a QApplication, which the widgets under test need.
QTEST_MAIN(TstFilterScreen)
#include "tst_filter_screen.moc"
