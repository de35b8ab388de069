#pragma once

#include "common/id.h"
#include "personnel/address.h"
#include "platform/db.h"

#include <QString>

// Reading the address classifier (the second database: region, rayon, gorod,
// npunkt, ulica). Its names are kept upper-case, so a typed name is looked up
// upper-cased. Every function throws DbError.
namespace classifier {

enum Level { Region = 1, District, City, Settlement, Street };

// The classifier codes of the typed names; 0 = not resolved.
struct Codes
{
    Id region = 0;
    Id rayon = 0;
    Id gorod = 0;
    Id npunkt = 0;
    bool operator==(const Codes &) const = default;
};

// Each level's code from its typed name and the codes above it: a name that
// starts exactly one row gives that row's code, an empty name or none or
// several give 0.
Codes resolve(Db &kladr, const address::Parts &parts);

// The pick list of a level under the resolved codes, by name: "name" and
// "pindex", the postal index (a city's pindex2; empty for regions and
// districts). The filter is a substring of the name, any case; empty lists everything.
DbRows choices(Db &kladr, Level level, const Codes &codes, const QString &filter);
// The index column a level's pick gives, empty for regions and districts.
QString indexColumn(Level level);
// The part of the address a level fills.
address::Part partOf(Level level);

// kart.adres and kart.adres2 hold this many characters.
constexpr int kAddressWidth = 250;
// Why the composed text cannot be stored; empty when it fits. Nothing is cut.
QString storeProblem(const QString &text);

} // namespace classifier
