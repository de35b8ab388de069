/*
 * Brings an older database's schema forward. It checks a fixed list of statement groups against
 * the system tables and runs only the missing parts, committing each statement by itself. It then
 * adds the stock goods column with its triggers, and finally the indexes. FFindPole and
 * generatorExists read RDB$RELATION_FIELDS and RDB$GENERATORS, and every check upper-cases the
 * names it looks for. FControlVers fixes the order (groups, then addStockGoodsColumn, then
 * addMissingIndexes), so an index on a column added earlier in the same run finds that column.
 */
#include "shell/schema_version.h"

#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "shell/database_setup.h"

#include <vector>

namespace {

// One statement of a group and what it adds; an empty column means the
// statement has nothing to test and runs whenever its group runs.
struct Step
{
    // Empty table with a non-empty column means the column names a generator rather than a table
    // column.
    QString table;
    // Column or generator whose presence marks the step as done; empty means the step is untested.
    QString column;
    QString sql;
};

// Statements applied together: the group runs when any of its tested steps is missing, and its
// message, if any, is shown once afterwards.
struct Group
{
    std::vector<Step> steps;
    QStringList message;
};

const std::vector<Group> &groups()
{
    // Built once on the first call. Groups are applied in this order, and inside a group the
    // untested UPDATE follows the ALTERs, so the columns it fills exist by the time it runs.
    static const std::vector<Group> all = {
        {{{"OPER", "IDSKLAD", "ALTER TABLE OPER ADD idsklad numeric(12,2)"},
          {"OPER", "IDSKLAD2", "ALTER TABLE OPER ADD idsklad2 numeric(12,2)"},
          {{}, {}, "UPDATE OPER SET IDSKLAD=0, IDSKLAD2=0"}},
         {QStringLiteral("Добавлены новое поле OPER.IDSKLAD"),
          QStringLiteral(
              "После запуска программы выполните для каждого типа операции (приход, продажа, списание....)"),
          QStringLiteral("Сервис - <Привязка склада к операции> в верхнем выпадающем меню")}},
        {{{"CONFIG2", "OPENGRUPPA", "ALTER TABLE config2 ADD OPENGRUPPA Numeric(12,2)"},
          {{}, {}, "UPDATE config2 set opengruppa=1"}},
         {}},
        {{{"OPER", "OPRIX", "ALTER TABLE OPER ADD oprix numeric(12,2)"}, {{}, {}, "UPDATE OPER set oprix=1"}},
         {}},
        {{{"CONFIG2", "OPLATA1", "ALTER TABLE config2 ADD OPLATA1 Numeric(12,2)"},
          {"CONFIG2", "OPLATA2", "ALTER TABLE config2 ADD OPLATA2 Numeric(12,2)"},
          {{}, {}, "UPDATE CONFIG2 SET OPLATA2=1946, OPLATA1=1947"}},
         {QStringLiteral("Добавлены новое поле CONFIG2.OPLATA"),
          QStringLiteral(
              "В настройках организации можно указать вид оплаты для операций Поступление и Продажа")}},
        {{{"CONFIG2", "SVYVOD", "ALTER TABLE config2 ADD SVYVOD Character (100)"},
          {"TOVAR", "KOD5", "ALTER TABLE tovar ADD kod5 Character (25)"},
          {"TOVAR", "KOD52", "ALTER TABLE tovar ADD kod52 Character (25)"},
          {"TOVAR", "ATOLKOD", "ALTER TABLE tovar ADD atolkod Character (25)"},
          {{}, {}, "ALTER TABLE tovar ALTER name2 TYPE char(101)"},
          {{}, {}, "ALTER TABLE tovar ALTER name TYPE char(101)"}},
         {}},
        {{{"CONFIG2", "ATOLDIR", "ALTER TABLE config2 ADD ATOLDIR Character (200)"},
          {"CONFIG2", "ATOLFNAME", "ALTER TABLE config2 ADD ATOLFNAME Character (20)"},
          {"TOVAR", "ATOLOK", "ALTER TABLE tovar ADD ATOLOK Character (1)"},
          {"GRUPPAT", "ATOLOK", "ALTER TABLE gruppat ADD ATOLOK Character (1)"},
          {{}, "atol", "CREATE GENERATOR atol"},
          {{}, {}, "SET GENERATOR atol to 0"}},
         {}},
        // The personnel module stays off until the organisation settings switch it on.
        {{{"CONFIG2", "KADR", "ALTER TABLE config2 ADD KADR Numeric(12,2)"},
          {{}, {}, "UPDATE config2 set kadr=0"}},
         {}},
    };
    return all;
}

// Untested steps always report not done, so they run whenever their group runs. For example, with
// OPER.IDSKLAD present but IDSKLAD2 missing, the first ALTER is skipped, the second runs, and the
// UPDATE then sets both columns to 0 on every row.
bool stepDone(Db &db, const Step &step)
{
    if (step.column.isEmpty())
        return false;
    // An empty table with a column, as in the atol step, looks the column up as a generator name
    // in RDB$GENERATORS.
    if (step.table.isEmpty())
        return generatorExists(db, step.column);
    return FFindPole(db, step.table, step.column);
}

bool isTested(const Step &step)
{
    return !step.column.isEmpty();
}

// The name is upper-cased before the lookup, as FFindPole and generatorExists also do.
bool triggerExists(Db &db, const QString &name)
{
    return db.exists(QStringLiteral("select first 1 1 from RDB$TRIGGERS where RDB$TRIGGER_NAME = ") +
                     sqlText(name.toUpper()));
}

// The schema script's CREATE TRIGGER statement of the named trigger.
QString triggerStatement(const QString &name)
{
    // The trailing space keeps a name from matching a longer trigger name that starts the same
    // way.
    const QString start = QStringLiteral("CREATE TRIGGER ") + name + QLatin1Char(' ');
    for (const QString &sql : Db::scriptStatements(database_setup::mainSchema()))
        if (sql.startsWith(start, Qt::CaseInsensitive))
            return sql;
    // The column added before this call stays committed, and the next run retries the trigger
    // because stockGoodsColumnMissing still reports it.
    throw DbError(QStringLiteral("В сценарии базы данных нет триггера ") + name);
}

} // namespace

namespace {

// Triggers that keep foi.idtovar filled; each is looked up by name and created from the schema
// script when absent.
const char *const kStockTriggers[] = {"FOI_IDTOVAR", "OBRT_IDTOVAR"};

// Only a database whose FOI has IDOBRT and whose OBRT has IDTOVAR gets the goods column; any other
// database is left untouched.
bool hasStockTables(Db &db)
{
    return FFindPole(db, QStringLiteral("FOI"), QStringLiteral("IDOBRT")) &&
           FFindPole(db, QStringLiteral("OBRT"), QStringLiteral("IDTOVAR"));
}

} // namespace

bool stockGoodsColumnMissing(Db &db)
{
    if (!hasStockTables(db))
        return false;
    bool missing = !FFindPole(db, QStringLiteral("FOI"), QStringLiteral("IDTOVAR"));
    // Once missing is true the || short-circuits, so the remaining triggers are not queried.
    for (const char *name : kStockTriggers)
        missing = missing || !triggerExists(db, QLatin1String(name));
    return missing;
}

void addStockGoodsColumn(Db &db)
{
    if (!hasStockTables(db))
        return;
    // Set by any change, so the back-fill below runs only when this call altered the database.
    bool added = false;
    if (!FFindPole(db, QStringLiteral("FOI"), QStringLiteral("IDTOVAR"))) {
        // Each change is committed by itself, so a failure later leaves this one in place for the
        // next run to build on.
        db.exec(QStringLiteral("ALTER TABLE foi ADD idtovar NUMERIC(18,0)"));
        db.commit();
        added = true;
    }
    for (const char *name : kStockTriggers) {
        if (triggerExists(db, QLatin1String(name)))
            continue;
        db.exec(triggerStatement(QLatin1String(name)));
        db.commit();
        added = true;
    }
    // Rows written before the triggers get their goods now (the update
    // trigger reads them from the batch).
    if (added) {
        // Copies each row's goods from the OBRT row its IDOBRT points to; a row without a matching
        // OBRT row gets null from the subquery.
        db.exec(
            QStringLiteral("update foi f set idtovar=(select o.idtovar from obrt o where o.id=f.idobrt)"));
        db.commit();
    }
}

// Found means exactly one matching row. User columns only (RDB$SYSTEM_FLAG = 0), and both names
// are upper-cased, so "oper"/"idsklad" finds OPER.IDSKLAD.
bool FFindPole(Db &db, const QString &table, const QString &column)
{
    const DbRows rows = db.query(
        QStringLiteral("select R.RDB$RELATION_NAME, R.RDB$FIELD_POSITION, R.RDB$FIELD_NAME,\n"
                       "F.RDB$FIELD_LENGTH, F.RDB$FIELD_TYPE, F.RDB$FIELD_SCALE, F.RDB$FIELD_SUB_TYPE\n"
                       "from RDB$FIELDS F, RDB$RELATION_FIELDS R\n"
                       "where F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE and R.RDB$SYSTEM_FLAG = 0\n"
                       "and R.RDB$RELATION_NAME = %1\n"
                       "and R.RDB$FIELD_NAME = %2\n"
                       "order by R.RDB$RELATION_NAME, R.RDB$FIELD_POSITION")
            .arg(sqlText(table.toUpper()), sqlText(column.toUpper())));
    return rows.size() == 1;
}

bool generatorExists(Db &db, const QString &name)
{
    return !db.query(QStringLiteral("select 1 from RDB$GENERATORS where RDB$GENERATOR_NAME = ") +
                     sqlText(name.toUpper()))
                .isEmpty();
}

// Indexes that the in-use checks, the journal and the stock reports rely
// on; a database made before them gets them at login, where it has the columns.
void addMissingIndexes(Db &db)
{
    struct Index
    {
        const char *name;
        const char *table;
        const char *columns;
        bool descending;
    };
    static const Index indexes[] = {
        {"IX_OPER_PRODAVEC", "OPER", "PRODAVEC", false},
        {"IX_OPER_IDSKLAD", "OPER", "IDSKLAD", false},
        {"IX_OPER_IDSKLAD2", "OPER", "IDSKLAD2", false},
        {"IX_OBRT_IDPOST", "OBRT", "IDPOST", false},
        {"IX_OBRT_IDSOBSTV", "OBRT", "IDSOBSTV", false},
        {"IX_TOVAR_ATOLKOD", "TOVAR", "ATOLKOD", false},
        // A balance on a date reads the lines after it; the movement of a
        // warehouse its lines of a period; the journal its first rows in order.
        {"IX_OBRT2_DAT", "OBRT2", "DAT", false},
        {"IX_OBRT2_IDSKLAD_DAT", "OBRT2", "IDSKLAD,DAT", false},
        {"IX_OBRT2_IDSKLAD2_DAT", "OBRT2", "IDSKLAD2,DAT", false},
        {"IX_OPER_JOURNAL_ORDER", "OPER", "TTYPE,TTYPE2,DAT,ID", true},
        // The goods cards page's first rows in date order.
        {"IX_OBRT_DAT", "OBRT", "DAT", false},
        {"IX_OBRT_DAT_DESC", "OBRT", "DAT", true},
        // Balances per warehouse and per goods item from the stored side.
        {"IX_FOI_IDSKLAD", "FOI", "IDSKLAD", false},
        {"IX_FOI_IDTOVAR", "FOI", "IDTOVAR", false},
    };
    // An index is skipped when any of its columns is absent or its name is already in RDB$INDICES,
    // so repeated runs create nothing twice.
    for (const Index &index : indexes) {
        const QString table = QLatin1String(index.table);
        bool columnsExist = true;
        // Column lists are split on commas and each column is checked; IDSKLAD,DAT needs both
        // OBRT2.IDSKLAD and OBRT2.DAT.
        for (const QString &column : QString::fromLatin1(index.columns).split(QLatin1Char(',')))
            columnsExist = columnsExist && FFindPole(db, table, column);
        if (!columnsExist ||
            db.exists(QStringLiteral("select first 1 1 from RDB$INDICES where RDB$INDEX_NAME = ") +
                      sqlText(QLatin1String(index.name))))
            continue;
        // The entry for IX_OPER_JOURNAL_ORDER becomes: CREATE DESCENDING INDEX
        // IX_OPER_JOURNAL_ORDER ON OPER (TTYPE,TTYPE2,DAT,ID).
        db.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                    .arg(index.descending ? QStringLiteral("DESCENDING ") : QString(),
                         QLatin1String(index.name), table, QLatin1String(index.columns)));
        db.commit();
    }
}

void FControlVers(Db &db, Desktop &desktop)
{
    for (const Group &group : groups()) {
        bool missing = false;
        // Only tested steps decide. A group whose columns are all present is skipped whole, so its
        // UPDATE does not overwrite data again.
        for (const Step &step : group.steps)
            missing = missing || (isTested(step) && !stepDone(db, step));
        if (!missing)
            continue;
        for (const Step &step : group.steps) {
            // Rechecked step by step: present columns of a half-applied group are passed over, and
            // untested statements always run.
            if (stepDone(db, step))
                continue;
            db.exec(step.sql);
            db.commit();
        }
        // The message appears only when the group actually ran.
        if (!group.message.isEmpty())
            desktop.info(group.message);
    }
    // Runs after the groups and before the indexes, so IX_FOI_IDTOVAR finds the column this may
    // add.
    addStockGoodsColumn(db);
    addMissingIndexes(db);
}
