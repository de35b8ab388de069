/*
 * Keeps the export list in a dBase table in the working folder and links it to the database and
 * the register file. load reads every record into rows and remembers the path. save writes all
 * rows to a new table and puts it in place of the old one. writeExport writes the register file,
 * then marks the rows written and saves the list. exportRowOf builds a row from tovar and gives
 * the item an external code when it has none. The settings functions read, check and store the
 * exchange folder and file name in config2.
 */
#include "warehouse/exchange/export_list.h"

#include "common/record_fields.h"
#include "common/sql_literals.h"
#include "common/win1251.h"
#include "goods/goods_rules.h"
#include "platform/db.h"
#include "platform/dbf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>

namespace exchange {

namespace {

const QString kListFile = QStringLiteral("a_1_19.dbf");

// Holds the field positions in an open table; a missing field gives a negative index, which load
// checks.
struct Fields
{
    int ok, externalCode, name, code, price, id;
};

// Code and external code as wide as their tovar columns, so a reloaded list
// writes them whole.
bool addFields(DbfTable &table)
{
    return table.addField(QStringLiteral("OK"), DbfTable::FieldType::Double, 3, 0) &&
           table.addField(QStringLiteral("atolkod"), DbfTable::FieldType::String, 25) &&
           table.addField(QStringLiteral("NAME"), DbfTable::FieldType::String, 100) &&
           table.addField(QStringLiteral("KOD"), DbfTable::FieldType::String, 50) &&
           table.addField(QStringLiteral("CENA"), DbfTable::FieldType::Double, 15, 2) &&
           table.addField(QStringLiteral("ID"), DbfTable::FieldType::Double, 20, 0);
}

Fields fieldsOf(const DbfTable &table)
{
    return {table.fieldIndex(QStringLiteral("OK")),   table.fieldIndex(QStringLiteral("atolkod")),
            table.fieldIndex(QStringLiteral("NAME")), table.fieldIndex(QStringLiteral("KOD")),
            table.fieldIndex(QStringLiteral("CENA")), table.fieldIndex(QStringLiteral("ID"))};
}

bool writeRow(DbfTable &table, const Fields &f, const ExportRow &row)
{
    // A negative record number means the append failed, and the chain stops at the first write
    // that fails.
    const int r = table.appendRecord();
    return r >= 0 && table.writeNumberText(r, f.ok, QString::number(row.ok)) &&
           table.writeString(r, f.externalCode, row.externalCode) && table.writeString(r, f.name, row.name) &&
           table.writeString(r, f.code, row.code) &&
           table.writeNumberText(r, f.price, row.price.toString()) &&
           table.writeNumberText(r, f.id, QString::number(row.id));
}

} // namespace

QString ExportList::pathIn(const QString &folder)
{
    return QDir(folder).filePath(kListFile);
}

bool ExportList::load(const QString &folder)
{
    // The path is set even when no file exists, so save then creates the list at this path.
    m_path = pathIn(folder);
    m_rows.clear();
    if (!QFileInfo::exists(m_path))
        return true;
    DbfTable table;
    if (!table.open(m_path)) {
        m_error = table.errorString();
        return false;
    }
    const Fields f = fieldsOf(table);
    // Any missing column marks the file as damaged rather than reading partial rows.
    if (f.ok < 0 || f.externalCode < 0 || f.name < 0 || f.code < 0 || f.price < 0 || f.id < 0) {
        m_error = QStringLiteral("Список на выгрузку повреждён: ") + m_path;
        return false;
    }
    for (int r = 0; r < table.recordCount(); ++r) {
        ExportRow row;
        row.ok = table.readNumberText(r, f.ok).toInt();
        row.externalCode = table.readString(r, f.externalCode);
        row.name = table.readString(r, f.name);
        row.code = table.readString(r, f.code);
        // An unreadable price loads as a default Money, so one bad record does not stop loading.
        row.price = Money::parse(table.readNumberText(r, f.price)).value_or(Money());
        row.id = toId(table.readNumberText(r, f.id));
        m_rows.append(row);
    }
    return true;
}

bool ExportList::save()
{
    // Example: a path ending in a_1_19.dbf gives a_1_19_new.dbf, and the old list stays untouched
    // until the new one is complete.
    const QString fresh = m_path.chopped(4) + QStringLiteral("_new.dbf");
    {
        // The table lives only in this block, so the new file is closed before it is moved into
        // place.
        DbfTable table;
        bool ok = table.create(fresh, DbfTable::CodePage::Cp1251) && addFields(table);
        const Fields f = fieldsOf(table);
        for (int i = 0; ok && i < m_rows.size(); ++i)
            ok = writeRow(table, f, m_rows.at(i));
        // On failure the message is taken before closing, and the partial new file is removed.
        if (!ok) {
            m_error = table.errorString();
            table.close();
            QFile::remove(fresh);
            return false;
        }
    }
    // Put in place in one step where the system can; else the old goes first.
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(m_path).constData()) != 0 &&
        !(QFile::remove(m_path) && QFile::rename(fresh, m_path))) {
        m_error = QStringLiteral("Не удалось сохранить список на выгрузку: ") + m_path;
        return false;
    }
    return true;
}

bool ExportList::contains(Id id) const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [id](const ExportRow &row) { return row.id == id; });
}

void ExportList::markAllWritten()
{
    // 1 is the value the grid shows as written.
    for (ExportRow &row : m_rows)
        row.ok = 1;
}

QVector<RegisterGoods> ExportList::goods() const
{
    QVector<RegisterGoods> goods;
    goods.reserve(m_rows.size());
    // Keeps the list order, which becomes the line order of the register file.
    for (const ExportRow &row : m_rows)
        goods.append({row.externalCode, row.code, row.name, row.price});
    return goods;
}

ExportRow exportRowOf(Db &db, Id id)
{
    const DbRows rows = db.query(QStringLiteral("select * from tovar where id=") + sqlId(id));
    // Throwing here means a caller appending inside runAction adds nothing when the item is gone.
    if (rows.isEmpty())
        throw DbError(QStringLiteral("Товар не найден, возможно, он удалён другим пользователем"));
    const QSqlRecord &r = rows.first();
    ExportRow row;
    row.id = id;
    row.name = fields::text(r, "name");
    row.code = fields::text(r, "kod");
    row.externalCode = fields::text(r, "atolkod");
    // The row holds the sale price with VAT, computed from cenar and stnds.
    row.price = goods::priceWithVat(fields::amount(r, "cenar"), fields::amount(r, "stnds"));
    if (row.externalCode.isEmpty()) {
        const Id next = toId(db.scalar(QStringLiteral("select GEN_ID(atol,1) from RDB$DATABASE")));
        // Example: generator value 42 gives "99999942". The generator advances even when another
        // desk's code is kept.
        const QString code = QLatin1String(kGroupCode) + QString::number(next);
        // Another desk may have given the item its code meanwhile: theirs stands.
        db.exec(QStringLiteral("update tovar set atolkod=") + sqlText(code) + QStringLiteral(" where id=") +
                sqlId(id) + QStringLiteral(" and (atolkod is null or trim(atolkod)='')"));
        // Re-reading takes whichever code is stored now, whether ours or one set meanwhile by
        // another desk.
        row.externalCode = fields::text(
            db.query(QStringLiteral("select atolkod from tovar where id=") + sqlId(id)).value(0), "atolkod");
        // The commit makes the new code visible to other desks.
        db.commit();
    }
    return row;
}

QString ExchangeSettings::path() const
{
    return QDir(folder.trimmed()).filePath(fileName.trimmed());
}

ExchangeSettings readExchangeSettings(Db &db, const QString &workDir)
{
    const DbRows rows = db.query(QStringLiteral("select atoldir, atolfname from config2"));
    ExchangeSettings settings;
    // With no config2 row, both values fall back to the defaults below.
    if (!rows.isEmpty()) {
        settings.folder = fields::text(rows.first(), "atoldir");
        settings.fileName = fields::text(rows.first(), "atolfname");
    }
    if (settings.folder.isEmpty())
        settings.folder = QDir::toNativeSeparators(workDir);
    if (settings.fileName.isEmpty())
        settings.fileName = QLatin1String(kDefaultFileName);
    return settings;
}

void saveExchangeSettings(Db &db, const ExchangeSettings &settings)
{
    // There is no where clause, so every config2 row gets the values, and they are committed at
    // once.
    db.exec(QStringLiteral("update config2 set atoldir=") + sqlText(settings.folder) +
            QStringLiteral(",atolfname=") + sqlText(settings.fileName));
    db.commit();
}

QString settingsProblem(const ExchangeSettings &settings)
{
    const QString folder = settings.folder.trimmed();
    const QString name = settings.fileName.trimmed();
    // Checks run in order and only the first failing one is returned; an empty string means the
    // settings can be used.
    if (folder.isEmpty())
        return QStringLiteral("Укажите папку обмена");
    if (name.isEmpty())
        return QStringLiteral("Укажите имя файла для выгрузки");
    if (folder.size() > 200)
        return QStringLiteral("Имя папки обмена длиннее 200 символов");
    if (name.size() > 20)
        return QStringLiteral("Имя файла длиннее 20 символов");
    // The name must be a bare file name because it is joined to the folder.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("Имя файла не может содержать папку");
    // Both texts must fit WIN1251, the encoding of the written file.
    for (const QString &text : {folder, name}) {
        if (const QString why = win1251::unfitMessage(text); !why.isEmpty())
            return why;
    }
    return QString();
}

ExportResult writeExport(ExportList &list, const QString &path, int variant)
{
    ExportResult result;
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(registerFile(list.goods(), variant)) < 0 ||
        !file.commit()) {
        result.error =
            QStringLiteral("Ошибка записи в файл ") + path + QStringLiteral("\n") + file.errorString();
        return result;
    }
    // Once the file is committed, the export counts as done even if saving the list then fails;
    // that failure only fills error.
    result.written = true;
    result.count = int(list.rows().size());
    list.markAllWritten();
    if (!list.save())
        result.error = list.errorString();
    return result;
}

} // namespace exchange
