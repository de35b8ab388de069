#pragma once

#include <QString>
#include <QStringList>

// An employee's address is stored as one text of nine parts joined by ","
// (kart.adres, kart.adres2); the address dialog composes it and the payroll
// exchange splits it again.
namespace address {

enum Part { Index, Region, District, City, Settlement, Street, House, Building, Flat, PartCount };

// The parts as the dialog shows them, in the order above.
struct Parts
{
    QString part[PartCount];

    QString &operator[](Part p) { return part[p]; }
    const QString &operator[](Part p) const { return part[p]; }
    bool operator==(const Parts &other) const;
};

// A comma inside a part would shift every later part, so it becomes a blank
// (runs of blanks collapse) before the parts are joined.
QString cleanPart(const QString &text);

// The dialog's "Ok !": names from the index to the street trimmed, first
// character upper-cased and the rest (to the 200th) lower-cased; house,
// building and flat only trimmed; joined by ","; all empty gives ''.
QString compose(const Parts &parts);

// Walks the text: a comma starts the next part; parts beyond the fifteenth
// are dropped; a part that does not exist is ''.
QStringList splitAll(const QString &text);
Parts split(const QString &text);
// One part (0-based) of the text, '' when there is none.
QString part(const QString &text, int index);

} // namespace address
