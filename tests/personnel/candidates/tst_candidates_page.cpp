/*
 * Drives the candidates page widgets on a fixture that seeds the standard data, stubs the
 * reference picker and opens the page on March 2026. The card and filter dialogs are not run
 * modally. Instead, each test installs a runner that receives the dialog, types into it and then
 * confirms or rejects it. f.desktop supplies the answers to questions and records their texts.
 * After each action the tests check committed rows, pending work and the grid, so a card that is
 * given up must leave the database as it found it.
 */
#include "common/dates.h"
#include "common/list_grid.h"
#include "personnel/candidates/candidate_card.h"
#include "personnel/candidates/candidate_filter_dialog.h"
#include "personnel/candidates/candidates_page.h"
#include "platform/db.h"
#include "widgets/attached_files.h"

#include "candidates_data.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The tab "Собеседование": its list, the candidate card and the additional filter.
class TstCandidatesPage : public QObject
{
    Q_OBJECT

private slots:
    void listDrawsItsCells();
    void givenUpNewCardLeavesNothing_data();
    void givenUpNewCardLeavesNothing();
    void savedNewCardIsListed();
    void refusedDatesWriteNothing();
    void lookingLevelsDoNotSave();
    void deleteAsks_data();
    void deleteAsks();
    void additionalFilter();
    void grabScreens();
};

namespace {

// The question asked when a card is closed without saving.
const QString kLeave =
    QStringLiteral("Выйти без сохранения. Все изменения в карточке сотрудника будут утеряны.");

struct Fixture : CandidatesData
{
    Fixture()
    {
        standard();
        // Stands in for the spr_edit2 picker: every pick is recorded and answered at once. Kind 1
        // gets vacancy 502 and any other kind gets source 602. The vacancy name carries a trailing
        // space, which the dialogs must trim.
        screens.add(QStringLiteral("spr_edit2"), [this](Pick &pick) {
            picks << pick;
            pick.chosen = true;
            pick.id = pick.kind == 1 ? 502 : 602;
            pick.name = pick.kind == 1 ? QStringLiteral("Грузчик ") : QStringLiteral("Знакомые");
        });
        // Level 0 lets the card save. lookingLevelsDoNotSave raises it to 4.
        session.AccessLevel = 0;
        page = std::make_unique<CandidatesPage>(ctx);
        page->showPage();
        // Sets the range to March and applies it, so the grid starts with the four March
        // candidates.
        page->fromEdit()->setDate(QDate(2026, 3, 1));
        page->toEdit()->setDate(QDate(2026, 3, 31));
        page->apply();
    }

    QStringList names() const { return column(page->grid()->model(), 0); }
    // Count of committed kandidat rows, used to show that a given-up card added none.
    int committedCandidates() const { return committedCount(QStringLiteral("select id from kandidat")); }

    QList<Pick> picks;
    std::unique_ptr<CandidatesPage> page;
};

} // namespace

void TstCandidatesPage::listDrawsItsCells()
{
    Fixture f;
    const QAbstractItemModel *m = f.page->grid()->model();
    QCOMPARE(f.names(), (QStringList{QStringLiteral("Андреев Антон"), QStringLiteral("Васильев Виктор"),
                                     QStringLiteral("Борисова Бэлла"), QStringLiteral("О'Нил Олег")}));
    // The header text keeps its own spacing, which differs from the sheet's header.
    QCOMPARE(m->headerData(12, Qt::Horizontal).toString(), QStringLiteral("Причина ухода /    не выхода"));
    // Result and status codes 0, 1 and 2 show as <..>, Годен/Да and Не годен/Нет. The plan column
    // leaves Борисова's missing date and О'Нил's 01.01.2000 blank.
    QCOMPARE(AppFixture::column(m, 6), (QStringList{QStringLiteral("Годен"), QStringLiteral("<..>"),
                                                    QStringLiteral("Не годен"), QStringLiteral("Годен")}));
    QCOMPARE(AppFixture::column(m, 9),
             (QStringList{QStringLiteral("15.03.2026"), QStringLiteral("20.03.2026"), QString(), QString()}));
    QCOMPARE(AppFixture::column(m, 11), (QStringList{QStringLiteral("Да"), QStringLiteral("<..>"),
                                                     QStringLiteral("Нет"), QStringLiteral("<..>")}));
    // Column 1 is the age from the fixed birthday to today, so the expected value is computed at
    // run time.
    const int age = CalculateAge(QDate(1995, 5, 1), QDate::currentDate());
    QCOMPARE(AppFixture::column(m, 1).first(), QString::number(age));
    // Sort index 1 puts Борисова first, as the first sorted list in tst_candidates expects.
    f.page->sortCombo()->setCurrentIndex(1);
    f.page->apply();
    QCOMPARE(f.names().first(), QStringLiteral("Борисова Бэлла"));
    // The name box takes effect on apply() and ignores case.
    f.page->fioEdit()->setText(QStringLiteral("вас"));
    f.page->apply();
    QCOMPARE(f.names(), QStringList{QStringLiteral("Васильев Виктор")});
}

void TstCandidatesPage::givenUpNewCardLeavesNothing_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::newRow("nothing attached") << false;
    QTest::newRow("a file attached and committed") << true;
}

void TstCandidatesPage::givenUpNewCardLeavesNothing()
{
    QFETCH(bool, withFile);
    Fixture f;
    const int before = f.committedCandidates();
    // This runner stands in for attaching a file, which commits its own row at once. Giving up the
    // card must still leave no file row behind.
    f.page->card()->setFilesRunner([&f](AttachedFiles &) {
        // What attaching does: its row and bytes written and committed at once.
        f.t.db().exec(QStringLiteral("insert into filearchiv (id,idkart,idkand,filename) values (7001,0,") +
                      sqlId(f.page->card()->id()) + QStringLiteral(",'резюме.pdf')"));
        f.t.db().commit();
    });
    f.page->card()->setDialogRunner([&](CandidateCard &card) {
        card.famEdit()->setText(QStringLiteral("Новиков"));
        card.pickVacancy();
        if (withFile) {
            card.openFiles();
            QCOMPARE(card.filesButton()->text(), QStringLiteral("Файлы: [1]"));
        }
        // The first answer, no, keeps the card open. The second, yes, closes it without saving.
        f.desktop.answer(false);
        card.reject(); // "Нет": the card stays
        QCOMPARE(f.desktop.lastText(), kLeave);
        f.desktop.answer(true);
        card.reject();
    });
    // Answers yes to the add question that comes before the card opens.
    f.desktop.answer(true);
    f.page->addCandidate();
    QCOMPARE(f.desktop.texts().first(), QStringLiteral("Добавить нового Кандидата"));
    QCOMPARE(f.committedCandidates(), before);
    QVERIFY2(f.committedCount(QStringLiteral("select id from filearchiv")) == 0,
             qPrintable(f.desktop.texts().join(QLatin1Char('|'))));
    // No pending work remains, and the uncommitted count equals the committed one, so the new row
    // was undone rather than left waiting.
    QVERIFY(!f.t.db().hasPendingWork());
    QCOMPARE(f.t.db().scalar(QStringLiteral("select count(*) from kandidat")).toInt(), before);
    QCOMPARE(f.names().size(), 4);
}

void TstCandidatesPage::savedNewCardIsListed()
{
    Fixture f;
    Id saved = 0;
    f.page->card()->setDialogRunner([&](CandidateCard &card) {
        QCOMPARE(card.vacancyEdit()->text(), QStringLiteral("<..>"));
        QCOMPARE(card.filesButton()->text(), QStringLiteral("Файлы: [0]"));
        card.interviewEdit()->setDate(QDate(2026, 3, 20));
        // A surname typed with spaces and mixed case is stored capitalised, and fio2 is stored in
        // upper case.
        card.famEdit()->setText(QStringLiteral("  петров-ВОДКИН"));
        card.imEdit()->setText(QStringLiteral("КУЗЬМА"));
        card.birthdayEdit()->setDate(QDate(1990, 2, 3));
        card.pickVacancy();
        card.pickSource();
        card.resultCombo()->setCurrentIndex(1);
        card.statusCombo()->setCurrentIndex(1);
        card.planEdit()->setDate(QDate(2026, 3, 25));
        // A comma as the decimal mark is accepted: 52000,5 is stored as 52000.50.
        card.stavkaEdit()->setText(QStringLiteral("52000,5"));
        card.reasonEdit()->setText(QStringLiteral("Не вышел"));
        QVERIFY(card.confirm());
        saved = card.id();
    });
    f.desktop.answer(true);
    f.page->addCandidate();
    QVERIFY(saved > 0);
    // Picking the vacancy and then the source each called the stub once, with kinds 1 and 2.
    QCOMPARE(f.picks.size(), 2);
    QCOMPARE(f.picks.at(0).kind, 1);
    QCOMPARE(f.picks.at(1).kind, 2);
    const QSqlRecord r = f.committedRow(QStringLiteral("kandidat"), saved);
    QCOMPARE(r.value(QStringLiteral("fam")).toString().trimmed(), QStringLiteral("Петров-водкин"));
    QCOMPARE(r.value(QStringLiteral("fio2")).toString().trimmed(), QStringLiteral("ПЕТРОВ-ВОДКИН КУЗЬМА"));
    QCOMPARE(r.value(QStringLiteral("iddoljn")).toLongLong(), 502);
    QCOMPARE(r.value(QStringLiteral("idistok")).toLongLong(), 602);
    QCOMPARE(r.value(QStringLiteral("status")).toInt(), 1);
    QCOMPARE(Money::fromVariant(r.value(QStringLiteral("stavka0"))),
             *Money::parse(QStringLiteral("52000.50")));
    // No fact date was entered, so datstaj2 stays null.
    QVERIFY(r.value(QStringLiteral("datstaj2")).isNull());
    // After saving, the grid holds the new row as current, with the reason it was given.
    QCOMPARE(f.page->grid()->currentId(), saved);
    QCOMPARE(f.page->grid()->currentText(QStringLiteral("pricina")), QStringLiteral("Не вышел"));
}

void TstCandidatesPage::refusedDatesWriteNothing()
{
    Fixture f;
    f.page->card()->setDialogRunner([&](CandidateCard &card) {
        card.famEdit()->setText(QStringLiteral("Изменённый"));
        card.birthdayEdit()->setDate(card.birthdayEdit()->minimumDate()); // blank
        QVERIFY(!card.confirm());
        card.birthdayEdit()->setDate(QDate(1990, 1, 1));
        card.interviewEdit()->setDate(QDate(1909, 12, 31));
        QVERIFY(!card.confirm());
        // Neither refused confirm raised a message box.
        QVERIFY2(f.desktop.messages().isEmpty(), qPrintable(f.desktop.texts().join(QLatin1Char('|'))));
        f.desktop.answer(true);
        card.reject();
    });
    // Editing acts on the grid's selected row.
    f.page->grid()->selectId(11);
    f.page->editCandidate();
    QCOMPARE(f.committedRow(QStringLiteral("kandidat"), 11).value(QStringLiteral("fam")).toString().trimmed(),
             QStringLiteral("Андреев"));
    QVERIFY(!f.t.db().hasPendingWork());
}

void TstCandidatesPage::lookingLevelsDoNotSave()
{
    Fixture f;
    // At access level 4 the card opens, but confirm() refuses without any message, so the change
    // is never written.
    f.session.AccessLevel = 4;
    f.page->card()->setDialogRunner([&](CandidateCard &card) {
        card.famEdit()->setText(QStringLiteral("Изменённый"));
        QVERIFY(!card.confirm());
    });
    f.page->grid()->selectId(12);
    f.page->editCandidate();
    QCOMPARE(f.committedRow(QStringLiteral("kandidat"), 12).value(QStringLiteral("fam")).toString().trimmed(),
             QStringLiteral("Борисова"));
    QVERIFY2(f.desktop.messages().isEmpty(), qPrintable(f.desktop.texts().join(QLatin1Char('|'))));
}

void TstCandidatesPage::deleteAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TstCandidatesPage::deleteAsks()
{
    QFETCH(bool, yes);
    Fixture f;
    // A file attached to candidate 13 must be removed with it on yes and stay on no.
    f.t.db().exec(
        QStringLiteral("insert into filearchiv (id,idkart,idkand,filename) values (7001,0,13,'a.txt')"));
    f.t.db().commit();
    f.page->grid()->selectId(13);
    f.desktop.answer(yes);
    f.page->deleteCandidate();
    // Exactly one question is asked, whichever answer is given.
    QCOMPARE(f.desktop.texts(), QStringList{QStringLiteral("Удалить запись ?")});
    QCOMPARE(f.committedCount(QStringLiteral("select id from kandidat where id=13")), yes ? 0 : 1);
    QCOMPARE(f.committedCount(QStringLiteral("select id from filearchiv where idkand=13")), yes ? 0 : 1);
    QCOMPARE(f.names().size(), yes ? 3 : 4);
}

void TstCandidatesPage::additionalFilter()
{
    Fixture f;
    QString picked;
    // A runner that returns true applies the dialog. The picker stub's Грузчик arrives without its
    // trailing space.
    f.page->setFilterRunner([&picked](CandidateFilterDialog &dialog) {
        dialog.pickVacancy();
        picked = dialog.vacancyEdit()->text();
        dialog.resultCombo()->setCurrentIndex(2);
        dialog.planToEdit()->setDate(QDate(2000, 1, 1)); // ignored
        return true;
    });
    f.page->openFilter();
    QCOMPARE(picked, QStringLiteral("Грузчик"));
    QCOMPARE(f.page->filterLabel()->text(), QStringLiteral("Установлен фильтр"));
    QCOMPARE(f.names(), QStringList{QStringLiteral("О'Нил Олег")});
    // Only О'Нил remains: a Грузчик with stored result 1. The ignored plan bound does not appear
    // in the description.
    QCOMPARE(candidates::description(f.page->filter()), QStringLiteral("Должность=Грузчик Результат=Годен"));
    // Cancelled: the filter stays as it was.
    f.page->setFilterRunner([](CandidateFilterDialog &dialog) {
        dialog.resetVacancy();
        return false;
    });
    f.page->openFilter();
    QCOMPARE(f.names(), QStringList{QStringLiteral("О'Нил Олег")});
    // Showing the tab clears it (and brings the dates back to today).
    f.page->showPage();
    QCOMPARE(f.page->filterLabel()->text(), QString());
    QCOMPARE(f.page->filter().vacancy, Id(0));
    QCOMPARE(f.page->fromEdit()->date(), QDate::currentDate());
}

void TstCandidatesPage::grabScreens()
{
    Fixture f;
    // Saves pictures of the page, the card and the filter dialog into the build directory. The
    // runners grab while their dialogs are shown and then leave without saving.
    f.page->resize(1400, 420);
    f.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    QVERIFY(f.page->grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/candidates_page.png")));
    f.page->card()->setDialogRunner([&](CandidateCard &card) {
        card.show();
        QVERIFY(card.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/candidate_card.png")));
        f.desktop.answer(true);
        card.reject();
    });
    f.page->grid()->selectId(11);
    f.page->editCandidate();
    bool grabbed = false;
    f.page->setFilterRunner([&grabbed](CandidateFilterDialog &dialog) {
        dialog.show();
        dialog.pickSource();
        dialog.planFromEdit()->setDate(QDate(2026, 3, 1));
        grabbed = dialog.grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/candidate_filter.png"));
        // Returning false cancels, so the filter chosen here is never applied.
        return false;
    });
    f.page->openFilter();
    QVERIFY(grabbed);
}

QTEST_MAIN(TstCandidatesPage)
#include "tst_candidates_page.moc"
