/*
 * Each test builds a fresh fixture: a bare AppFixture for the add and rename checks, or Tree,
 * which commits a two-employer hierarchy through enterprise::add and enterprise::rename so that
 * later calls see real parent links. Data-driven tests name tree rows by string keys. idsByKey
 * turns an expected key list into ids, and ids turns the rows a query returns into ids, so a
 * comparison checks both which rows come back and their order. Checks that need committed state
 * commit first and read through the fixture's committed helpers; the others query the same open
 * transaction.
 */
#include "personnel/enterprise/enterprise_tree.h"

#include "common/record_fields.h"
#include "fixture.h"

#include <QTest>

using enterprise::Level;

// The tree's rows, its delete guards and the pickers' queries, without widgets.
class TstEnterpriseTree : public QObject
{
    Q_OBJECT

private slots:
    void addTakesGeneratorIdsAndEmptyNames();
    void renameWritesUpperCopy_data();
    void renameWritesUpperCopy();
    void nameProblems_data();
    void nameProblems();
    void deleteRefusals_data();
    void deleteRefusals();
    void divisionOnlyInTimesheetIsDeleted();
    void divisionChoicesFilter_data();
    void divisionChoicesFilter();
    void branchChoicesFilter_data();
    void branchChoicesFilter();
    void divisionsOfBranch_data();
    void divisionsOfBranch();
    void divisionText();
};

namespace {

// Two employers, three branches, four divisions; names with apostrophes.
struct Tree : AppFixture
{
    // Builds org with branches shop and store, and org2 with branch office; shop holds sales and
    // cash, store holds loading, office holds desk. It then commits, so tests that read committed
    // rows see the whole tree.
    Tree()
    {
        Db &db = t.db();
        org = enterprise::add(db, Level::Employer);
        enterprise::rename(db, Level::Employer, org, QStringLiteral("ООО Ромашка"));
        org2 = enterprise::add(db, Level::Employer);
        enterprise::rename(db, Level::Employer, org2, QStringLiteral("O'Brien Ltd"));
        shop = branch(org, QStringLiteral("Магазин на Ленина"));
        store = branch(org, QStringLiteral("Склад Кот Д'Ивуар"));
        office = branch(org2, QStringLiteral("Office"));
        sales = division(shop, QStringLiteral("Торговый зал"));
        cash = division(shop, QStringLiteral("Касса 100%"));
        loading = division(store, QStringLiteral("Погрузка"));
        desk = division(office, QStringLiteral("Front_desk"));
        db.commit();
    }

    // Adds and names the row in the current transaction without committing; the caller decides
    // when to commit.
    Id branch(Id parent, const QString &name)
    {
        const Id id = enterprise::add(t.db(), Level::Branch, parent);
        enterprise::rename(t.db(), Level::Branch, id, name);
        return id;
    }
    Id division(Id parent, const QString &name)
    {
        const Id id = enterprise::add(t.db(), Level::Division, parent);
        enterprise::rename(t.db(), Level::Division, id, name);
        return id;
    }

    // Zero until the constructor fills them. Data tables reach them through idsByKey;
    // deleteRefusals and divisionText use them directly.
    Id org = 0, org2 = 0, shop = 0, store = 0, office = 0, sales = 0, cash = 0, loading = 0, desk = 0;
};

// Keeps the rows' order, so comparing against an expected list also checks the query's ordering.
QList<Id> ids(const DbRows &rows)
{
    QList<Id> list;
    for (const QSqlRecord &r : rows)
        list << fields::id(r, "id");
    return list;
}

// Names of the tree by key, so rows of a data table can say what they expect.
QList<Id> idsByKey(const Tree &tree, const QStringList &keys)
{
    // A key missing from this table yields a default Id of 0 from QHash::value.
    const QHash<QString, Id> byKey{{"shop", tree.shop},   {"store", tree.store}, {"office", tree.office},
                                   {"sales", tree.sales}, {"cash", tree.cash},   {"loading", tree.loading},
                                   {"desk", tree.desk}};
    QList<Id> list;
    for (const QString &key : keys)
        list << byKey.value(key);
    return list;
}

} // namespace

// For each level, gen_id(table,0) reads the generator named after the table without advancing it,
// and add must take exactly the next value. The new row has a null name. Branches keep the parent
// 7 in idorg and divisions keep it in idtt; for employers no parent column is checked.
void TstEnterpriseTree::addTakesGeneratorIdsAndEmptyNames()
{
    AppFixture f;
    Db &db = f.t.db();
    for (const Level level : {Level::Employer, Level::Branch, Level::Division}) {
        const QString table = enterprise::tableOf(level);
        const Id before = toId(
            db.scalar(QStringLiteral("select gen_id(") + table + QStringLiteral(",0) from rdb$database")));
        const Id id = enterprise::add(db, level, 7);
        QCOMPARE(id, before + 1);
        const QSqlRecord row =
            db.query(QStringLiteral("select * from ") + table + QStringLiteral(" where id=") + sqlId(id))
                .value(0);
        QVERIFY(row.value(QStringLiteral("name")).isNull());
        if (level != Level::Employer)
            QCOMPARE(fields::id(row, level == Level::Branch ? "idorg" : "idtt"), Id(7));
    }
}

// Columns: the input, the trimmed name that is stored, and the upper-case copy in name2. The
// Cyrillic and ё rows show that the upper copy is not limited to Latin letters.
void TstEnterpriseTree::renameWritesUpperCopy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("upper");
    QTest::newRow("trimmed") << QStringLiteral("  Ромашка ") << QStringLiteral("Ромашка")
                             << QStringLiteral("РОМАШКА");
    QTest::newRow("apostrophe") << QStringLiteral("Кот д'Ивуар") << QStringLiteral("Кот д'Ивуар")
                                << QStringLiteral("КОТ Д'ИВУАР");
    QTest::newRow("latin and ё") << QStringLiteral("O'Brien ёлка") << QStringLiteral("O'Brien ёлка")
                                 << QStringLiteral("O'BRIEN ЁЛКА");
}

// Runs for all three levels with parent 1, commits, and reads each row back as committed. nameOf
// must return the trimmed stored name, not the name2 copy.
void TstEnterpriseTree::renameWritesUpperCopy()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QString, upper);
    AppFixture f;
    for (const Level level : {Level::Employer, Level::Branch, Level::Division}) {
        const Id id = enterprise::add(f.t.db(), level, 1);
        enterprise::rename(f.t.db(), level, id, name);
        f.t.db().commit();
        const QSqlRecord row = f.committedRow(enterprise::tableOf(level), id);
        QCOMPARE(fields::text(row, "name"), stored);
        QCOMPARE(fields::text(row, "name2"), upper);
        QCOMPARE(enterprise::nameOf(f.t.db(), level, id), stored);
    }
}

// An empty problem means the name is accepted. 100 characters pass and 101 fail, so the limit is
// inclusive, and blanks alone count as no name. For a character outside the database code page,
// the message only has to contain that character.
void TstEnterpriseTree::nameProblems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");
    QTest::newRow("fine") << QStringLiteral("Склад") << QString();
    QTest::newRow("exactly 100") << QString(100, QLatin1Char('a')) << QString();
    QTest::newRow("empty") << QString() << QStringLiteral("Не указано наименование");
    QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral("Не указано наименование");
    QTest::newRow("101") << QString(101, QLatin1Char('a'))
                         << QStringLiteral("Наименование длиннее 100 символов");
    QTest::newRow("not in the code page") << QStringLiteral("Склад 東") << QStringLiteral("東");
}

// The message is matched with contains, so wording around it is allowed. Each name that
// nameProblem flags must also make rename throw DbError.
void TstEnterpriseTree::nameProblems()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    const QString got = enterprise::nameProblem(name);
    if (problem.isEmpty())
        QCOMPARE(got, QString());
    else
        QVERIFY2(got.contains(problem), qPrintable(got));
    if (!problem.isEmpty()) {
        AppFixture f;
        const Id id = enterprise::add(f.t.db(), Level::Employer);
        QVERIFY_THROWS_EXCEPTION(DbError, enterprise::rename(f.t.db(), Level::Employer, id, name));
    }
}

// Level travels through the table as int, since QTest columns need a type the meta-type system
// knows. Row keys become ids inside deleteRefusals, once the tree exists. A division used in a
// contract yields two lines: the reason, then the employee of the first contract.
void TstEnterpriseTree::deleteRefusals_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("refusal");
    QTest::newRow("employer with branches")
        << int(Level::Employer) << QStringLiteral("org")
        << QStringList{QStringLiteral("В данной организации имеются Торговые точки (филиалы)")};
    QTest::newRow("branch with divisions")
        << int(Level::Branch) << QStringLiteral("shop")
        << QStringList{QStringLiteral("В данной Торговой точке имеются Подразделения")};
    QTest::newRow("division in a contract")
        << int(Level::Division) << QStringLiteral("sales")
        << QStringList{QStringLiteral("Имеются ссылки на данное подразделение в договорах"),
                       QStringLiteral("Сотрудник: Д'Артаньян Шарль Ожьевич")};
    QTest::newRow("division without contracts")
        << int(Level::Division) << QStringLiteral("cash") << QStringList();
    QTest::newRow("empty branch") << int(Level::Branch) << QStringLiteral("empty") << QStringList();
    QTest::newRow("employer without branches")
        << int(Level::Employer) << QStringLiteral("lonely") << QStringList();
}

void TstEnterpriseTree::deleteRefusals()
{
    QFETCH(int, level);
    QFETCH(QString, row);
    QFETCH(QStringList, refusal);
    Tree f;
    Db &db = f.t.db();
    f.addKart(501, QStringLiteral("Д'Артаньян"), QStringLiteral("Шарль"), QStringLiteral("Ожьевич"));
    f.addKart(502, QStringLiteral("Атос"), QString(), QString());
    // The first contract names the employee shown; a later one does not change that.
    db.exec(QStringLiteral("insert into dog (id,idkart,idpod) values (10,501,") + sqlId(f.sales) +
            QLatin1Char(')'));
    db.exec(QStringLiteral("insert into dog (id,idkart,idpod) values (11,502,") + sqlId(f.sales) +
            QLatin1Char(')'));
    // empty is a branch with no divisions and lonely is an unnamed employer with no branches. Both
    // are added after the fixture's commit, so they exist only in the current transaction.
    const Id empty = f.branch(f.org2, QStringLiteral("Пустой"));
    const Id lonely = enterprise::add(db, Level::Employer);
    const QHash<QString, Id> rows{{"org", f.org},   {"shop", f.shop}, {"sales", f.sales},
                                  {"cash", f.cash}, {"empty", empty}, {"lonely", lonely}};
    const Id id = rows.value(row);
    // When nothing refuses, remove must really delete the row; the existence check runs in the
    // same uncommitted transaction.
    QCOMPARE(enterprise::deleteRefusal(db, Level(level), id), refusal);
    if (refusal.isEmpty()) {
        enterprise::remove(db, Level(level), id);
        QVERIFY(!db.exists(QStringLiteral("select first 1 1 from ") + enterprise::tableOf(Level(level)) +
                           QStringLiteral(" where id=") + sqlId(id)));
    }
}

// A division referenced only by a tabel row and a daysdeln row gets no refusal. After removal and
// commit, the pod row is gone but tabel row 1 is still there.
void TstEnterpriseTree::divisionOnlyInTimesheetIsDeleted()
{
    Tree f;
    Db &db = f.t.db();
    f.addKart(501, QStringLiteral("Портос"), QString(), QString());
    db.exec(QStringLiteral("insert into tabel (id,idkart,idpod,mes,god) values (1,501,") + sqlId(f.loading) +
            QStringLiteral(",3,2026)"));
    db.exec(QStringLiteral("insert into daysdeln (id,idkart,idpod,kolvo) values (2,501,") + sqlId(f.loading) +
            QStringLiteral(",4)"));
    QCOMPARE(enterprise::deleteRefusal(db, Level::Division, f.loading), QStringList());
    enterprise::remove(db, Level::Division, f.loading);
    db.commit();
    QCOMPARE(f.committedCount(QStringLiteral("select id from pod where id=") + sqlId(f.loading)), 0);
    QCOMPARE(f.committedCount(QStringLiteral("select id from tabel where id=1")), 1);
}

// With no filter, divisions come in employer, branch, division name order: O'Brien Ltd before ООО
// Ромашка, Магазин на Ленина before Склад, Касса before Торговый. The filter is trimmed, ignores
// case and matches a substring of any of the three names. % and _ are literal, so 't_d' finds
// Front_desk but 'Касса_' finds nothing. A lone quote hits both apostrophe names. A character
// outside the code page yields an empty list rather than an exception.
void TstEnterpriseTree::divisionChoicesFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no filter, by names") << QString() << QStringList{"desk", "cash", "sales", "loading"};
    QTest::newRow("employer, any case") << QStringLiteral("ромаш") << QStringList{"cash", "sales", "loading"};
    QTest::newRow("branch substring") << QStringLiteral("ЛЕНИН") << QStringList{"cash", "sales"};
    QTest::newRow("division substring") << QStringLiteral("зал") << QStringList{"sales"};
    QTest::newRow("apostrophe latin") << QStringLiteral("o'brien") << QStringList{"desk"};
    QTest::newRow("apostrophe cyrillic") << QStringLiteral("  кот д'ивуар ") << QStringList{"loading"};
    QTest::newRow("percent literal") << QStringLiteral("100%") << QStringList{"cash"};
    QTest::newRow("underscore literal") << QStringLiteral("t_d") << QStringList{"desk"};
    QTest::newRow("underscore is no wildcard") << QStringLiteral("Касса_") << QStringList();
    QTest::newRow("quote alone") << QStringLiteral("'") << QStringList{"desk", "loading"};
    QTest::newRow("not in the code page") << QStringLiteral("東") << QStringList();
}

void TstEnterpriseTree::divisionChoicesFilter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    Tree f;
    QCOMPARE(ids(enterprise::divisionChoices(f.t.db(), filter)), idsByKey(f, expected));
}

// The same name ordering as for divisions: office under O'Brien Ltd, then shop and store under ООО
// Ромашка. The filter searches employer and branch names only.
void TstEnterpriseTree::branchChoicesFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all") << QString() << QStringList{"office", "shop", "store"};
    QTest::newRow("employer") << QStringLiteral("O'BRIEN") << QStringList{"office"};
    QTest::newRow("branch any case") << QStringLiteral("кот д'ИВУАР") << QStringList{"store"};
    QTest::newRow("division names do not count") << QStringLiteral("Погрузка") << QStringList();
}

void TstEnterpriseTree::branchChoicesFilter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    Tree f;
    QCOMPARE(ids(enterprise::branchChoices(f.t.db(), filter)), idsByKey(f, expected));
}

// An empty branch key becomes branch id 0, which lists every branch. Here the filter searches
// branch and division names but not employer names.
void TstEnterpriseTree::divisionsOfBranch_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one branch") << QStringLiteral("shop") << QString() << QStringList{"cash", "sales"};
    QTest::newRow("one branch filtered")
        << QStringLiteral("shop") << QStringLiteral("касса") << QStringList{"cash"};
    QTest::newRow("every branch") << QString() << QString()
                                  << QStringList{"desk", "cash", "sales", "loading"};
    QTest::newRow("every branch by branch name")
        << QString() << QStringLiteral("д'ив") << QStringList{"loading"};
    QTest::newRow("employer names do not count") << QString() << QStringLiteral("Ромашка") << QStringList();
}

void TstEnterpriseTree::divisionsOfBranch()
{
    QFETCH(QString, branch);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    Tree f;
    const Id branchId = branch.isEmpty() ? 0 : idsByKey(f, {branch}).first();
    QCOMPARE(ids(enterprise::divisionsOfBranch(f.t.db(), branchId, filter)), idsByKey(f, expected));
}

// divisionText joins the employer, branch and division names with '/', and 999, which has no
// division row, gives an empty string. The extra divisionChoices arguments narrow the list. A
// branch id keeps only that branch's divisions, here cash and sales in name order. With branch 0,
// a division id keeps only that division.
void TstEnterpriseTree::divisionText()
{
    Tree f;
    QCOMPARE(enterprise::divisionText(f.t.db(), f.loading),
             QStringLiteral("ООО Ромашка/Склад Кот Д'Ивуар/Погрузка"));
    QCOMPARE(enterprise::divisionText(f.t.db(), 999), QString());
    QCOMPARE(ids(enterprise::divisionChoices(f.t.db(), QString(), f.shop)), (QList<Id>{f.cash, f.sales}));
    QCOMPARE(ids(enterprise::divisionChoices(f.t.db(), QString(), 0, f.desk)), (QList<Id>{f.desk}));
}

QTEST_GUILESS_MAIN(TstEnterpriseTree)
#include "tst_enterprise_tree.moc"
