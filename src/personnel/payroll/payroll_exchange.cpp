/*
 * Synchronizes the personnel database with the payroll program's dBASE tables kept in one folder:
 * employee cards in kart.dbf with their companion rows in kart2.dbf, service records in staj.dbf,
 * divisions in filial.dbf, and each month's accrual and payment rows. Each operation opens the
 * tables it needs through open(), which indexes the live records by key, and writes through
 * append() or edit(). Both run check() first, so a missing field or an unwritable character stops
 * the operation before that record is added or changed. A failure is thrown as a Stop and caught
 * at the top of the operation, where its lines become warnings in m_outcome; additions and changes
 * are listed there too. finish() must run after the writes to turn the collected index-file
 * notices into one message.
 */
#include "personnel/payroll/payroll_exchange.h"

#include "common/dates.h"
#include "common/money.h"
#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "personnel/address.h"
#include "personnel/payroll/payroll_folder.h"
#include "platform/db.h"
#include "platform/dbf.h"

#include <QFileInfo>
#include <QHash>

namespace payroll {

namespace {

using Values = QList<QPair<const char *, QVariant>>;

// Ends the operation with a warning of these lines.
struct Stop
{
    // Each line is appended as it stands to m_outcome.warnings by the operation that catches the
    // Stop.
    QStringList lines;
};

// The closing line of a warning about a value that could not be written, telling the user the
// record did not reach the payroll program.
const QString kNotMoved = QStringLiteral("Не перенесено в TEVO Заработная плата и Кадры.");
const QString kCardTableMissing =
    QStringLiteral("Ошибка синхронизации с основной базой Картотека сотрудников");

// Payroll names and codes are stored trimmed and upper-cased. Values that are written and values
// that are compared with the card, as in samePerson, both pass through this form.
QString upperTrim(const QString &text)
{
    return upperWin1251(text.trimmed());
}

// Dates before 1901 are empty in the payroll card.
QDate cardDate(const QDate &date)
{
    // For example, 31.12.1900 and an invalid date both give an invalid QDate, which is written as
    // an empty date and compared as one.
    return date.isValid() && date >= QDate(1901, 1, 1) ? date : QDate();
}

// A code of the payroll program's reference books, compared by its value
// ("1", "1.00" and " 1" are one code) or, when it is no number, by its text.
QString codeKey(const QString &text)
{
    // For example, "1" and "1.00" both give the key "100" when Money::parse reads them as one
    // unit. A code that is not a number, such as "а1", is keyed by its upper-cased text.
    if (const std::optional<Money> value = Money::parse(text))
        return QString::number(value->cents());
    return upperTrim(text);
}

// Hours as the payroll program's notes show them: "168", "7,5".
QString hoursText(Money hours)
{
    // When toString gives two decimals, "168.00" loses ".00" and becomes "168", and "7.50" loses
    // one zero and becomes "7,5". "7.25" keeps both digits and becomes "7,25".
    QString text = hours.toString();
    if (text.endsWith(QLatin1String(".00")))
        text.chop(3);
    else if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Used as the "who" label of messages. An empty first or last part is trimmed away, but an empty
// middle part leaves two spaces.
QString fullName(const QSqlRecord &r)
{
    return QStringList{fields::text(r, "fam"), fields::text(r, "im"), fields::text(r, "ot")}
        .join(QLatin1Char(' '))
        .trimmed();
}

} // namespace

// One payroll table opened for one operation, with its live records by key.
struct Exchange::Table
{
    // Each append and edit flushes this handle, so every record is on disk before the next step.
    DbfTable dbf;
    QString name; // the file name as found
    QString path;
    // Stays -1 when the table is opened without a key field, as the reference books are. Then
    // index() records nothing and find never matches.
    int keyField = -1;
    // Holds only the first live record of each key. Later duplicates are ignored, so find returns
    // the lowest record number with that key.
    QHash<Id, int> byKey;
    // The largest key among live and newly appended records; deleted records do not count. New
    // keys are allocated as maxKey + 1.
    Id maxKey = 0;

    int field(const char *fieldName) const { return dbf.fieldIndex(QLatin1String(fieldName)); }
    // Reads the key as number text and converts it with toId, so blank or non-numeric text yields
    // whatever toId gives for it.
    Id keyAt(int record) const { return toId(QVariant(dbf.readNumberText(record, keyField))); }
    QString text(int record, const char *fieldName) const
    {
        const int f = field(fieldName);
        // A table without the field gives an empty string, so comparisons against it succeed only
        // for an empty value.
        return f < 0 ? QString() : dbf.readString(record, f);
    }
    // The first live record with the key; -1 when none (key 0 never matches).
    int find(Id key) const { return key == 0 ? -1 : byKey.value(key, -1); }
    void remember(Id key, int record)
    {
        // Keeping the first record per key makes appended records findable in the same operation
        // without replacing an earlier live match.
        if (!byKey.contains(key))
            byKey.insert(key, record);
        maxKey = std::max(maxKey, key);
    }
    void index()
    {
        if (keyField < 0)
            return;
        // Scans every record once when the table is opened, so each operation re-reads the whole
        // table's keys.
        for (int r = 0; r < dbf.recordCount(); ++r) {
            if (!dbf.isDeleted(r))
                remember(keyAt(r), r);
        }
    }
    // The identity test: the card's names and birth date are the employee's.
    bool samePerson(int record, const QSqlRecord &employee) const
    {
        // Without a BIRTHDAY field the card date counts as empty, so it matches only an employee
        // whose birth date is empty or before 1901.
        const int birthday = field("BIRTHDAY");
        return text(record, "FAM") == upperTrim(fields::text(employee, "fam")) &&
               text(record, "IM") == upperTrim(fields::text(employee, "im")) &&
               text(record, "OT") == upperTrim(fields::text(employee, "ot")) &&
               (birthday < 0 ? QDate() : dbf.readDate(record, birthday)) ==
                   cardDate(fields::date(employee, "birthday"));
    }
};

// What differs between the accrual and the payment transfer.
struct Exchange::Transfer
{
    const char *table;     // obrt1new.dbf, obrt2new.dbf
    const char *reference; // nacisl.dbf, uderj.dbf
    // The prefix of the config columns holding the codes, numbered from 1 up to the count of
    // amounts, for example kod1 to kod6.
    const char *codeColumn;
    // The prefix of the tabel columns holding each amount's payroll record id, numbered the same
    // way as the codes.
    const char *linkColumn;
    // The tabel columns of the amounts, in code order: the k-th amount pairs with the k-th code
    // and the k-th link column.
    QVector<const char *> amounts;
    QString missingCode; // the warning before the code
    // Follows the code in the warning about a code the reference book lacks.
    QString missingCodeEnd;
    // The info line of a finished transfer, followed by the month name and the year.
    QString done;
};

Exchange::Exchange(Db &db, const QString &folder) : m_db(db), m_folder(folder) {}

Exchange::~Exchange() = default;

bool Exchange::hasCardTable() const
{
    // pushEmployees checks this before touching any employee and gives up with one warning when it
    // is false.
    return isUsable(m_folder);
}

std::unique_ptr<Exchange::Table> Exchange::open(const QString &name, const char *keyField)
{
    // An empty path means the table was not found. The caller decides whether that is fatal:
    // kart2.dbf is optional, the other tables throw.
    const QString path = tableFile(m_folder, name);
    if (path.isEmpty())
        return nullptr;
    auto table = std::make_unique<Table>();
    // A table that exists but cannot be opened always stops the operation.
    if (!table->dbf.open(path))
        throw Stop{{table->dbf.errorString()}};
    table->name = QFileInfo(path).fileName();
    table->path = path;
    if (keyField != nullptr) {
        table->keyField = table->field(keyField);
        if (table->keyField < 0)
            throw Stop{
                {QStringLiteral("В таблице %1 нет поля %2").arg(table->name, QLatin1String(keyField))}};
    }
    // Indexing runs only after keyField is set. With a null keyField it does nothing.
    table->index();
    return table;
}

// Every field exists and every text fits the table's code page, before anything is written.
void Exchange::check(Table &table, const Values &values, const QString &who)
{
    // Validates every value before the first write: first the field must exist, then a character
    // field must fit the code page, then canWrite must accept the value.
    for (const auto &[name, value] : values) {
        const int f = table.field(name);
        if (f < 0)
            throw Stop{{QStringLiteral("В таблице %1 нет поля %2").arg(table.name, QLatin1String(name))}};
        if (table.dbf.fieldType(f) == 'C') {
            if (const std::optional<char32_t> bad = table.dbf.firstUnfit(value.toString())) {
                // Any code page other than Cp1251 is reported as 866.
                const QString codePage = table.dbf.codePage() == DbfTable::CodePage::Cp1251
                                             ? QStringLiteral("1251")
                                             : QStringLiteral("866");
                throw Stop{
                    {who + QLatin1Char(':'),
                     QStringLiteral("символ \"%1\" поля %2 нельзя записать в таблицу %3 (кодировка %4).")
                         .arg(QString::fromUcs4(&*bad, 1), QLatin1String(name), table.name, codePage),
                     kNotMoved}};
            }
        }
        if (!table.dbf.canWrite(f, value))
            throw Stop{{who + QLatin1Char(':'),
                        table.name + QStringLiteral(", поле ") + QLatin1String(name) + QStringLiteral(": ") +
                            table.dbf.errorString(),
                        kNotMoved}};
    }
}

int Exchange::append(Table &table, const Values &values, const QString &who)
{
    check(table, values, who);
    // The hook is told the table name before the record is added (false) and after it is written
    // and flushed (true).
    if (m_appendHook)
        m_appendHook(table.name, false);
    // A negative record number means the append failed.
    const int record = table.dbf.appendRecord();
    if (record < 0)
        throw Stop{{table.dbf.errorString()}};
    for (const auto &[name, value] : values) {
        if (table.dbf.writeValue(record, table.field(name), value) < 0)
            throw Stop{{who, table.name + QStringLiteral(": ") + table.dbf.errorString()}};
    }
    table.dbf.flush();
    // Remembering the new key lets later finds in the same operation see the record and raises
    // maxKey, so the next allocated key does not collide.
    if (table.keyField >= 0)
        table.remember(table.keyAt(record), record);
    if (m_appendHook)
        m_appendHook(table.name, true);
    // Appending does not update the table's index files, so each table that has them is noted once
    // for finish() to report.
    const QStringList indexes = indexFilesOf(table.path);
    if (!indexes.isEmpty()) {
        const QString notice =
            table.name + QStringLiteral(" (") + indexes.join(QStringLiteral(", ")) + QLatin1Char(')');
        if (!m_indexNotices.contains(notice))
            m_indexNotices << notice;
    }
    return record;
}

// Returns true only when some writeValue result is positive, which callers treat as a changed
// value; a zero result leaves the flag alone. Callers use this to list only real changes.
bool Exchange::edit(Table &table, int record, const Values &values, const QString &who)
{
    check(table, values, who);
    bool changed = false;
    for (const auto &[name, value] : values) {
        const int result = table.dbf.writeValue(record, table.field(name), value);
        if (result < 0)
            throw Stop{{who, table.name + QStringLiteral(": ") + table.dbf.errorString()}};
        // Once set, the flag stays true; every value is still written.
        changed = changed || result > 0;
    }
    table.dbf.flush();
    return changed;
}

// Always throws. The warning shows the personnel record's fio2 and birth date so the user can find
// the mismatching employee.
void Exchange::identityFailed(const char *first, const QString &fio2, const QDate &birthday)
{
    throw Stop{{QString::fromUtf8(first), fio2,
                QStringLiteral("Д.рожд.=") + birthday.toString(QStringLiteral("dd.MM.yyyy")),
                QStringLiteral("Синхронизация прервана.")}};
}

// The kind of tariff a new companion card gets: that of this year's row of
// config2010.dbf, else of the latest year before it, else of the latest row.
static QVariant tariffCode(const QString &folder)
{
    const QString path = tableFile(folder, QStringLiteral("config2010.dbf"));
    DbfTable table;
    if (path.isEmpty() || !table.open(path))
        return QVariant();
    const int god = table.fieldIndex(QStringLiteral("GOD"));
    const int kod = table.fieldIndex(QStringLiteral("KODTARIF"));
    if (god < 0 || kod < 0)
        return QVariant();
    const int thisYear = QDate::currentDate().year();
    int best = -1;
    int bestYear = 0;
    bool bestPast = false;
    for (int r = 0; r < table.recordCount(); ++r) {
        if (table.isDeleted(r))
            continue;
        const int year = table.readInt(r, god);
        const bool past = year <= thisYear;
        // A row from this year or earlier beats any later-year row; among rows on the same side,
        // the higher year wins, and on equal years the first row stays. With the current year Y
        // and rows for Y-5, Y-1 and Y+3, row Y-1 wins. With only Y+2 and Y+4, Y+4 wins.
        if (best < 0 || (past && !bestPast) || (past == bestPast && year > bestYear)) {
            best = r;
            bestYear = year;
            bestPast = past;
        }
    }
    if (best < 0)
        return QVariant();
    // Reads the code in the field's own form: text for a character field, number text otherwise.
    return table.fieldType(kod) == 'C' ? QVariant(table.readString(best, kod))
                                       : QVariant(table.readNumberText(best, kod));
}

// The payroll folder's own settings row (config2.dbf): the default deduction codes.
static QStringList defaultDeductionCodes(const QString &folder)
{
    const QString path = tableFile(folder, QStringLiteral("config2.dbf"));
    DbfTable table;
    // Always two entries, empty when the table or a field is missing, so newCardIn can index both
    // without checks.
    QStringList codes{QString(), QString()};
    if (path.isEmpty() || !table.open(path))
        return codes;
    for (int r = 0; r < table.recordCount(); ++r) {
        if (table.isDeleted(r))
            continue;
        const int kod1 = table.fieldIndex(QStringLiteral("KODUDERJ"));
        const int kod2 = table.fieldIndex(QStringLiteral("KODUDERJ2"));
        if (kod1 >= 0)
            codes[0] = table.readString(r, kod1);
        if (kod2 >= 0)
            codes[1] = table.readString(r, kod2);
        // Only the first live row is read.
        break;
    }
    return codes;
}

// Returns true only when an existing companion row has its MOBILN value changed. A null mobile
// leaves an existing row untouched and gives a new row no MOBILN.
bool Exchange::ensureCompanion(Table &kart2, Id nls, const QString &mobile, const QString &who)
{
    const int record = kart2.find(nls);
    if (record >= 0)
        return !mobile.isNull() && edit(kart2, record, {{"MOBILN", mobile}}, who);
    Values values{{"NLS", nls}};
    // KODTARIF is set only when the table has that field, so check does not stop on its absence.
    if (kart2.field("KODTARIF") >= 0)
        values.append({"KODTARIF", tariffCode(m_folder)});
    if (!mobile.isNull())
        values.append({"MOBILN", mobile});
    append(kart2, values, who);
    m_outcome.added << QStringLiteral("%1: карточка %2 %3").arg(kart2.name).arg(nls).arg(who);
    // A new row is reported as added here, so false keeps the caller from also listing it as
    // changed.
    return false;
}

bool Exchange::newCardIn(Table &kart, const QString &fam, const QString &im, const QString &ot,
                         const QDate &birthday, Id employee, Id reuse, bool commit)
{
    const QString who =
        QStringList{fam.trimmed(), im.trimmed(), ot.trimmed()}.join(QLatin1Char(' ')).trimmed();
    // Read on every new card, so a change to config2.dbf applies to the next card.
    const QStringList codes = defaultDeductionCodes(m_folder);
    // A link left by a stopped run keeps its number while no other card took it.
    const Id nls = reuse > 0 && kart.find(reuse) < 0 ? reuse : kart.maxKey + 1;
    Values values{{"FAM", upperTrim(fam)}, {"IM", upperTrim(im)}, {"OT", upperTrim(ot)}};
    if (cardDate(birthday).isValid())
        values.append({"BIRTHDAY", birthday});
    // These are the fixed starting values of a new card; D1C and D1C2 take the folder's default
    // deduction codes.
    values.append({{"NLS", nls},
                   {"DAYCAS", false},
                   {"PLATVED", 0},
                   {"D1C", codes[0]},
                   {"D1C2", codes[1]},
                   {"TABEL", 1},
                   {"TABEL2", 33},
                   {"NDFL", 0},
                   {"VICNAKPLN", 0},
                   {"VIDDOG", QStringLiteral("Трудовой")}});
    // Checking before the database update keeps a card that cannot be written from changing the
    // employee's link.
    check(kart, values, who);
    // The new number is stored in the personnel row before the card is appended. When the append
    // then fails, the link points to a free number, which the next pushEmployees run reuses. For
    // example, with reuse 0 and maxKey 120, kart.nls becomes 121 first.
    if (nls != reuse) {
        m_db.exec(QStringLiteral("update kart set nls=") + sqlId(nls) + QStringLiteral(" where id=") +
                  sqlId(employee));
        if (commit)
            m_db.commit();
    }
    append(kart, values, who);
    m_outcome.added << QStringLiteral("%1: карточка %2 %3").arg(kart.name).arg(nls).arg(who);
    // The companion table is optional; when it is missing, the card is added without one.
    if (auto kart2 = open(QStringLiteral("kart2.dbf"), "NLS")) {
        ensureCompanion(*kart2, nls, QString(), who);
    }
    return true;
}

bool Exchange::newCard(const QString &fam, const QString &im, const QString &ot, const QDate &birthday,
                       Id employee, bool commit)
{
    try {
        // newCardIn is given reuse 0, so a new card always takes maxKey + 1 and the personnel row
        // is updated.
        auto kart = open(QStringLiteral("kart.dbf"), "NLS");
        if (!kart)
            throw Stop{{kCardTableMissing}};
        return newCardIn(*kart, fam, im, ot, birthday, employee, 0, commit);
    } catch (const Stop &stop) {
        m_outcome.warnings << stop.lines;
        return false;
    }
}

bool Exchange::updateCard(Id employee)
{
    try {
        auto kart = open(QStringLiteral("kart.dbf"), "NLS");
        if (!kart)
            throw Stop{{kCardTableMissing}};
        const DbRows rows = m_db.query(QStringLiteral("select * from kart where id=") + sqlId(employee));
        // An employee missing from the personnel database gives false without a warning.
        if (rows.isEmpty())
            return false;
        const QSqlRecord &r = rows.first();
        const Id nls = fields::id(r, "nls");
        const int record = kart->find(nls);
        // The card found by the employee's nls must also carry the same names and birth date;
        // otherwise the sync stops with identityFailed.
        if (record < 0 || !kart->samePerson(record, r))
            identityFailed("Ошибка поиска в основной базе сотрудника", fields::text(r, "fio2"),
                           fields::date(r, "birthday"));
        const QString who = fullName(r);
        // UVOLN is a flag: T/F in a logical field, 1/0 in any other.
        const bool flag = fields::number(r, "tuvoln") == 1;
        const int uvoln = kart->field("UVOLN");
        // A logical field gets a bool and any other field 1 or 0. When UVOLN is missing, the bool
        // goes to check, which stops on the missing field.
        const QVariant dismissed =
            uvoln >= 0 && kart->dbf.fieldType(uvoln) != 'L' ? QVariant(flag ? 1 : 0) : QVariant(flag);
        Values values{{"SVPFR", upperTrim(fields::text(r, "npfr"))},
                      {"INN", upperTrim(fields::text(r, "inn"))},
                      {"KODDOC", upperTrim(fields::text(r, "koddoc"))},
                      {"SER1", upperTrim(fields::text(r, "ser1"))},
                      {"PASS", upperTrim(fields::text(r, "pass"))},
                      {"VYDAN", upperTrim(fields::text(r, "vydan"))},
                      {"DATVYD", cardDate(fields::date(r, "datvyd"))},
                      {"DATUVOLN", cardDate(fields::date(r, "datuvoln"))},
                      {"POL", upperTrim(fields::text(r, "pol"))},
                      {"PHONE", upperTrim(fields::text(r, "phone2"))},
                      {"STRANA", upperTrim(fields::text(r, "strana").left(3))},
                      {"UVOLN", dismissed}};
        // Both arrays are indexed by address::Part, so their order must follow that enum's,
        // registration address into the plain fields, actual address into those ending in 2.
        static const char *const registration[] = {"INDEX", "REGION", "RAYON",  "GOROD", "NASPUNKT",
                                                   "ULICA", "DOM",    "KORPUS", "KVART"};
        static const char *const actual[] = {"INDEX2", "REGION2", "RAYON2",  "GOROD2", "NASPUNKT2",
                                             "ULICA2", "DOM2",    "KORPUS2", "KVART2"};
        const address::Parts home = address::split(fields::text(r, "adres"));
        const address::Parts living = address::split(fields::text(r, "adres2"));
        for (int p = 0; p < address::PartCount; ++p) {
            values.append({registration[p], upperTrim(home[address::Part(p)])});
            values.append({actual[p], upperTrim(living[address::Part(p)])});
        }
        // The card is edited before the companion row, and its change is reported only after the
        // companion step returns.
        const bool changed = edit(*kart, record, values, who);
        if (auto kart2 = open(QStringLiteral("kart2.dbf"), "NLS")) {
            if (ensureCompanion(*kart2, nls, upperTrim(fields::text(r, "phone")), who))
                m_outcome.changed << QStringLiteral("%1: карточка %2 %3").arg(kart2->name).arg(nls).arg(who);
        }
        if (changed)
            m_outcome.changed << QStringLiteral("%1: карточка %2 %3").arg(kart->name).arg(nls).arg(who);
        m_db.commit();
        return true;
    } catch (const Stop &stop) {
        m_outcome.warnings << stop.lines;
        return false;
    }
}

bool Exchange::updateService(Id employee)
{
    try {
        // The contracts come in date order, then id order, so the last row is the latest contract.
        const DbRows contracts = m_db.query(
            QStringLiteral("select d.*, k.nls as knls , k.fam,k.im,k.ot,k.birthday, k.fio2, o.name as name1, "
                           "t.name as name2, p.name as name3, p.id as idp "
                           "from kart k, dog d, org o, tt t, pod p where o.id=t.idorg and t.id=p.idtt and "
                           "p.id=d.idpod and k.id=d.idkart and k.id=") +
            sqlId(employee) + QStringLiteral(" order by d.dat, d.id"));
        // An employee without contracts counts as done; no table is opened.
        if (contracts.isEmpty())
            return true;
        auto kart = open(QStringLiteral("kart.dbf"), "NLS");
        auto staj = open(QStringLiteral("staj.dbf"), "IDPN3");
        if (!kart || !staj)
            throw Stop{{QStringLiteral("Ошибка синхронизации с основной базой Стаж")}};
        const QSqlRecord &first = contracts.first();
        const Id knls = fields::id(first, "knls");
        const int card = kart->find(knls);
        // The identity check uses the first contract row, which carries the employee's names and
        // birth date from the join.
        if (card < 0 || !kart->samePerson(card, first))
            identityFailed("Ошибка 2 поиска в основной базе сотрудника", fields::text(first, "fio2"),
                           fields::date(first, "birthday"));
        const QString who = fullName(first);
        for (const QSqlRecord &d : contracts) {
            const Id link = fields::id(d, "nls");
            int record = staj->find(link);
            const bool fresh = record < 0;
            if (fresh) {
                // A contract without a link gets maxKey + 1, which is written to dog.nls and
                // committed at once, before the staj record is appended. A contract whose positive
                // link is not found keeps that number.
                const Id idpn3 = link > 0 ? link : staj->maxKey + 1;
                if (idpn3 != link) {
                    m_db.exec(QStringLiteral("update dog set nls=") + sqlId(idpn3) +
                              QStringLiteral(" where id=") + sqlId(fields::id(d, "id")));
                    m_db.commit();
                }
                // The new record gets the employee's card number in NLS and fixed starting values;
                // the edit below fills in the contract's data.
                record = append(*staj, {{"NLS", knls}, {"IDPN3", idpn3}, {"N", 1}, {"TYPE", 0}, {"TYPE2", 0}},
                                who);
                m_outcome.added << QStringLiteral("%1: стаж %2, договор %3 %4")
                                       .arg(staj->name)
                                       .arg(idpn3)
                                       .arg(fields::text(d, "num"), who);
            }
            // An end date before 2000 means an open-ended contract.
            const QDate end = fields::date(d, "datend");
            // A contract with ttype 1 gets TYPE 2, any other gets 0. The start date passes through
            // cardDate, so one before 1901 is written empty.
            const Values values{
                {"TYPE", fields::number(d, "ttype") == 1 ? 2 : 0},
                {"D1", cardDate(fields::date(d, "dat"))},
                {"D2", end.isValid() && end.year() >= 2000 ? end : QDate()},
                {"NDOG", fields::text(d, "num")},
                {"DOLJNOST", fields::text(d, "doljn")},
                {"POD", fields::text(d, "name2") + QLatin1Char('/') + fields::text(d, "name3")}};
            // A fresh record is already listed as added, so only changes to existing records are
            // reported.
            if (edit(*staj, record, values, who) && !fresh)
                m_outcome.changed << QStringLiteral("%1: стаж %2, договор %3 %4")
                                         .arg(staj->name)
                                         .arg(staj->keyAt(record))
                                         .arg(fields::text(d, "num"), who);
        }
        // The card's position is taken from the latest contract.
        if (edit(*kart, card, {{"DOLGNOST", fields::text(contracts.last(), "doljn")}}, who))
            m_outcome.changed
                << QStringLiteral("%1: карточка %2 %3, должность").arg(kart->name).arg(knls).arg(who);
        m_db.commit();
        return true;
    } catch (const Stop &stop) {
        m_outcome.warnings << stop.lines;
        return false;
    }
}

void Exchange::removeContract(Id nls)
{
    try {
        auto staj = open(QStringLiteral("staj.dbf"), "IDPN3");
        if (!staj)
            throw Stop{{QStringLiteral("Ощибка синхронизации удаления договора в TEVO ЗПиК"),
                        QStringLiteral("Удалите вручную в TEVO ЗПиК")}};
        // Here nls is the staj IDPN3 key. A contract not found is ignored without a warning.
        const int record = staj->find(nls);
        if (record < 0)
            return;
        // The record is only flagged as deleted. index() skips flagged records, so later
        // operations no longer find it.
        if (!staj->dbf.markDeleted(record))
            throw Stop{{staj->dbf.errorString()}};
        staj->dbf.flush();
        m_outcome.changed << QStringLiteral("%1: стаж %2 удален").arg(staj->name).arg(nls);
    } catch (const Stop &stop) {
        m_outcome.warnings << stop.lines;
    }
}

bool Exchange::transferDivisions()
{
    try {
        auto filial = open(QStringLiteral("filial.dbf"), "PKOD");
        if (!filial)
            throw Stop{{QStringLiteral("Ошибка синхронизации с основной базой Подразделения"),
                        QStringLiteral("Нет таблицы filial.dbf в ") + m_folder}};
        // Division 0 is the "none" row, no division of the payroll program.
        const DbRows rows = m_db.query(QStringLiteral(
            "select o.name as name1, t.name as name2, p.name as name3, p.id as id from org o, tt t, pod p "
            "where o.id=t.idorg and t.id=p.idtt and p.id>0 order by p.id"));
        // Each division is keyed by its personnel id in PKOD; a new one is appended, an existing
        // one only has its name rewritten.
        for (const QSqlRecord &r : rows) {
            const Id id = fields::id(r, "id");
            const QString name = fields::text(r, "name2") + QLatin1Char('/') + fields::text(r, "name3");
            int record = filial->find(id);
            if (record < 0) {
                // The division name is the "who" label of any warning.
                record = append(*filial, {{"PKOD", id}, {"NAME", name}}, name);
                m_outcome.added
                    << QStringLiteral("%1: подразделение %2 %3").arg(filial->name).arg(id).arg(name);
            } else if (edit(*filial, record, {{"NAME", name}}, name)) {
                m_outcome.changed
                    << QStringLiteral("%1: подразделение %2 %3").arg(filial->name).arg(id).arg(name);
            }
        }
        return true;
    } catch (const Stop &stop) {
        m_outcome.warnings << stop.lines;
        return false;
    }
}

bool Exchange::transferAccruals(int month, int year)
{
    // Six amounts: codes from config kod1 to kod6, record links in tabel idn1 to idn6.
    static const Transfer accruals{
        "obrt1new.dbf",
        "nacisl.dbf",
        "kod",
        "idn",
        {"summa", "summa2", "procee", "sdeln", "boln", "otpusk"},
        QStringLiteral("Не найден код начисления "),
        QStringLiteral(" в справочнике начислений программы TEVO Заработная плата и Кадры"),
        QStringLiteral("Выполнена синхронизация по начислениям отчетный период ")};
    return transfer(accruals, month, year);
}

bool Exchange::transferPayments(int month, int year)
{
    // Four amounts: codes from config vkod1 to vkod4, record links in tabel idv1 to idv4.
    static const Transfer payments{
        "obrt2new.dbf",
        "uderj.dbf",
        "vkod",
        "idv",
        {"avans", "gsm", "tekvyp", "nalog"},
        QStringLiteral("Не найден код "),
        QStringLiteral(" в справочнике удержаний/выплат программы TEVO Заработная плата и Кадры"),
        QStringLiteral("Выполнена синхронизация по выплатам отчетный период ")};
    return transfer(payments, month, year);
}

bool Exchange::transfer(const Transfer &kind, int month, int year)
{
    try {
        auto target = open(QString::fromLatin1(kind.table), "ID");
        if (!target)
            throw Stop{{QStringLiteral("Нет таблицы %1 в ").arg(QLatin1String(kind.table)) + m_folder}};
        auto kart = open(QStringLiteral("kart.dbf"), "NLS");
        if (!kart)
            throw Stop{{kCardTableMissing}};
        // Each configured code as the payroll program's reference book writes it.
        const DbRows config = m_db.query(QStringLiteral("select * from config"));
        QHash<QString, QString> known;
        // A missing reference book leaves known empty, so the first code check stops the transfer.
        if (auto reference = open(QString::fromLatin1(kind.reference), nullptr)) {
            const int kod = reference->field("KOD");
            for (int r = 0; kod >= 0 && r < reference->dbf.recordCount(); ++r) {
                if (!reference->dbf.isDeleted(r))
                    known.insert(codeKey(reference->dbf.readNumberText(r, kod)),
                                 reference->dbf.readNumberText(r, kod));
            }
        }
        QStringList codes;
        // Every amount needs a known code before any row is touched; one unknown or empty code
        // stops the whole transfer with nothing written.
        for (int k = 1; k <= kind.amounts.size(); ++k) {
            const QString code = config.isEmpty()
                                     ? QString()
                                     : config.first()
                                           .value(QLatin1String(kind.codeColumn) + QString::number(k))
                                           .toString()
                                           .trimmed();
            if (!known.contains(codeKey(code)))
                throw Stop{{kind.missingCode + code + kind.missingCodeEnd}};
            codes << known.value(codeKey(code));
        }
        const int kod = target->field("KOD");
        const int nls = target->field("NLS");
        const int wm = target->field("WM");
        const int wg = target->field("WG");
        if (kod < 0 || nls < 0 || wm < 0 || wg < 0)
            throw Stop{{QStringLiteral("В таблице %1 нет полей KOD, NLS, WM, WG").arg(target->name)}};
        const DbRows rows = m_db.query(
            QStringLiteral(
                "select p.id as idpod2, tt.id as idtt2, t.*, k.fio2, k.nls as knls, k.fam,k.im,k.ot,"
                "k.birthday, k.datstaj, t.id as idtabel, tt.name as namett, p.name as namep, "
                "o.name as nameorg from kart k, tabel t, pod p, tt tt, org o where o.id=tt.idorg and "
                "k.id=t.idkart and t.idpod=p.id and p.idtt=tt.id and t.mes=") +
            QString::number(month) + QStringLiteral(" and t.god=") + QString::number(year) +
            QStringLiteral(" order by k.fio2, t.id"));
        // Rows come ordered by fio2, so the records of one employee are written together. Every
        // row must pass the identity check, or the transfer stops at that row with the earlier
        // rows already written.
        for (const QSqlRecord &row : rows) {
            const Id knls = fields::id(row, "knls");
            const int card = kart->find(knls);
            if (card < 0 || !kart->samePerson(card, row))
                identityFailed("Ошибка поиска в основной базе сотрудника", fields::text(row, "fio2"),
                               fields::date(row, "birthday"));
            const QString who = fullName(row);
            const QString place = fields::text(row, "namett") + QLatin1Char('/') + fields::text(row, "namep");
            for (int k = 1; k <= kind.amounts.size(); ++k) {
                const QString linkColumn = QLatin1String(kind.linkColumn) + QString::number(k);
                const Id link = toId(row.value(linkColumn));
                // The record matches on its id, employee, month, year and code.
                int record = target->find(link);
                if (record >= 0 &&
                    (toId(QVariant(target->dbf.readNumberText(record, nls))) != knls ||
                     target->dbf.readInt(record, wm) != month || target->dbf.readInt(record, wg) != year ||
                     codeKey(target->dbf.readNumberText(record, kod)) != codeKey(codes[k - 1])))
                    record = -1;
                const bool fresh = record < 0;
                if (fresh) {
                    // The link is reused only when no record holds it. For example, when link 40
                    // belongs to another employee's record and maxKey is 310, the new record gets
                    // 311, which is stored in this tabel row's link column and committed before
                    // the append.
                    const Id id = link > 0 && target->find(link) < 0 ? link : target->maxKey + 1;
                    if (id != link) {
                        m_db.exec(QStringLiteral("update tabel set ") + linkColumn + QLatin1Char('=') +
                                  sqlId(id) + QStringLiteral(" where id=") +
                                  sqlId(fields::id(row, "idtabel")));
                        m_db.commit();
                    }
                    record = append(
                        *target,
                        {{"ID", id}, {"NLS", knls}, {"WM", month}, {"WG", year}, {"KOD", codes[k - 1]}}, who);
                    m_outcome.added << QStringLiteral("%1: запись %2, код %3, %4")
                                           .arg(target->name)
                                           .arg(id)
                                           .arg(codes[k - 1], who);
                }
                QString note = place;
                // Only the six-amount kind, the accruals, prefixes the first two notes with the
                // hours: itogo 168.00 gives "168ч. " followed by the place.
                if (kind.amounts.size() == 6 && k <= 2)
                    note = hoursText(fields::amount(row, "itogo")) + QStringLiteral("ч. ") + place;
                const Money amount = fields::amount(row, kind.amounts[k - 1]);
                // KR is written as the amount's text. A fresh record's write is not listed again
                // as a change.
                if (edit(*target, record, {{"KR", amount.toString()}, {"NOTE", note}}, who) && !fresh)
                    m_outcome.changed << QStringLiteral("%1: запись %2, код %3, %4, сумма %5")
                                             .arg(target->name)
                                             .arg(target->keyAt(record))
                                             .arg(codes[k - 1], who, amount.toString());
            }
        }
        // Reported only when every row went through.
        m_outcome.infos << kind.done + MonthName(month) + QLatin1Char(' ') + QString::number(year);
        return true;
    } catch (const Stop &stop) {
        m_outcome.warnings << stop.lines;
        return false;
    }
}

void Exchange::pushEmployees()
{
    if (!hasCardTable()) {
        m_outcome.warnings << QStringList{kCardTableMissing};
        return;
    }
    const DbRows employees =
        m_db.query(QStringLiteral("select * from kart where id>0 order by fam,im,ot,id"));
    for (const QSqlRecord &r : employees) {
        const Id id = fields::id(r, "id");
        try {
            // The card table is open only while a card is added, so the
            // update below reads what is on disk through a handle of its own.
            auto kart = open(QStringLiteral("kart.dbf"), "NLS");
            if (!kart)
                throw Stop{{kCardTableMissing}};
            const Id nls = fields::id(r, "nls");
            // A card is created only when no card has the employee's nls, reusing that nls when it
            // is free.
            if (kart->find(nls) < 0)
                newCardIn(*kart, fields::text(r, "fam"), fields::text(r, "im"), fields::text(r, "ot"),
                          fields::date(r, "birthday"), id, nls, true);
        } catch (const Stop &stop) {
            m_outcome.warnings << stop.lines;
            continue;
        }
        // The service records are synced only when the card update succeeded.
        if (updateCard(id))
            updateService(id);
    }
}

std::optional<QVector<ReconciliationRow>> Exchange::reconciliation()
{
    try {
        auto kart = open(QStringLiteral("kart.dbf"), "NLS");
        if (!kart)
            throw Stop{{kCardTableMissing}};
        QVector<ReconciliationRow> rows;
        // Lists only employees whose card is missing or fails the identity check; the lambda
        // returns early for a matching card.
        m_db.forEach(QStringLiteral("select * from kart where id>0 order by fam,im,ot "),
                     [&](const QSqlRecord &r) {
                         const Id nls = fields::id(r, "nls");
                         const int card = kart->find(nls);
                         if (card >= 0 && kart->samePerson(card, r))
                             return;
                         ReconciliationRow row;
                         row.fam = fields::text(r, "fam");
                         row.im = fields::text(r, "im");
                         row.ot = fields::text(r, "ot");
                         row.birthday = fields::date(r, "birthday");
                         row.nls = nls;
                         // A card found by number but with other names or birth date shows its own
                         // values beside the employee's.
                         if (card >= 0) {
                             row.payrollFam = kart->text(card, "FAM");
                             row.payrollIm = kart->text(card, "IM");
                             row.payrollOt = kart->text(card, "OT");
                             if (const int f = kart->field("BIRTHDAY"); f >= 0)
                                 row.payrollBirthday = kart->dbf.readDate(card, f);
                             row.note = QStringLiteral("НЕ СОВПАДЕНИЕ ФИО + Д.Рожд.");
                         } else {
                             row.note = QStringLiteral("НЕ НАЙДЕНО ФИО + Д.Рожд.");
                         }
                         rows.append(row);
                     });
        // An empty list means every employee matched. std::nullopt means kart.dbf could not be
        // opened or read, with the reason in the warnings.
        return rows;
    } catch (const Stop &stop) {
        m_outcome.warnings << stop.lines;
        return std::nullopt;
    }
}

void Exchange::finish()
{
    // Without notices the previous indexNotice is left as it was.
    if (m_indexNotices.isEmpty())
        return;
    m_outcome.indexNotice = QStringList{
        QStringLiteral("В таблицы программы TEVO Заработная плата и Кадры добавлены записи, а их индексы эта "
                       "программа не обновляет:"),
        m_indexNotices.join(QStringLiteral(", ")),
        QStringLiteral("Переиндексируйте эти таблицы в программе TEVO Заработная плата и Кадры.")};
    // Clearing means a later finish() reports only tables written after this one.
    m_indexNotices.clear();
}

} // namespace payroll
