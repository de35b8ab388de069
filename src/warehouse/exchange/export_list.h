#pragma once

#include "common/id.h"
#include "common/money.h"
#include "warehouse/exchange/cash_register_file.h"

#include <QString>
#include <QVector>

class Db;

// The goods collected for the cash registers, kept between runs in the dBase
// file "a_1_19.dbf" of the working folder, where other tools may read it.
// Every change is saved at once, through a new file put in place of the old,
// so a failed save leaves the previous list whole.
namespace exchange {

struct ExportRow
{
    Id id = 0;
    int ok = 0; // 1 once written to a file ("выгружено")
    QString externalCode;
    QString name;
    QString code;
    Money price; // with VAT
};

class ExportList final
{
public:
    static QString pathIn(const QString &folder);

    // Reads the list of the folder; a missing file is an empty list.
    bool load(const QString &folder);
    bool save();
    QString errorString() const { return m_error; }

    const QVector<ExportRow> &rows() const { return m_rows; }
    bool contains(Id id) const;
    void append(const ExportRow &row) { m_rows.append(row); }
    void removeAt(int index) { m_rows.removeAt(index); }
    void clear() { m_rows.clear(); }
    void markAllWritten();
    QVector<RegisterGoods> goods() const;

private:
    QString m_path;
    QVector<ExportRow> m_rows;
    QString m_error;
};

// The list row of an item: name, code, external code and price with VAT as
// stored now. An item without an external code gets "999999" + the next
// value of generator atol, written to the item and committed at once, since
// the registers may hold the code before anything else is committed. Throws
// DbError when the item is gone.
ExportRow exportRowOf(Db &db, Id id);

// The exchange folder and file name of config2; an empty folder is the
// working folder, an empty name "atol_out.spr".
struct ExchangeSettings
{
    QString folder;
    QString fileName;

    QString path() const;
};
ExchangeSettings readExchangeSettings(Db &db, const QString &workDir);
// Stores both and commits.
void saveExchangeSettings(Db &db, const ExchangeSettings &settings);
// Why the settings cannot be used; empty when they can.
QString settingsProblem(const ExchangeSettings &settings);

// Writes the list's goods to the file, replacing it whole or not at all;
// on success every row is marked written and the list saved. The error
// names the file and the system's reason.
struct ExportResult
{
    bool written = false;
    int count = 0;
    QString error;
};
ExportResult writeExport(ExportList &list, const QString &path, int variant);

} // namespace exchange
