#pragma once

#include "common/id.h"

#include <QString>

#include <functional>
#include <optional>

class Db;

// Loads the classifier tables from the public address classifier's dBase
// files: KLADR.DBF (regions, districts, cities, settlements) and STREET.DBF
// (streets), each with NAME, SOCR, CODE and INDEX. Only actual records (the
// code's last two digits "00") are taken. The tables are replaced as a whole
// and committed once at the end, so a failed run leaves the old contents.
namespace kladr_import {

enum class Level { Region, District, City, Settlement, Street };

// The positions of a classifier code: "SS RRR GGG PPP AA" (13 digits) or
// "SS RRR GGG PPP UUUU AA" (17 digits, streets).
struct Code
{
    Level level = Level::Region;
    Id region = 0;
    Id rayon = 0;
    Id gorod = 0;
    Id npunkt = 0;
    Id street = 0;
    bool actual = false;
};
// None when the text is not 13 or 17 digits.
std::optional<Code> parseCode(const QString &code);

struct Counts
{
    qint64 regions = 0;
    qint64 districts = 0;
    qint64 cities = 0;
    qint64 settlements = 0;
    qint64 streets = 0;
    qint64 skipped = 0; // not actual, a bad code, or a region given twice
};

// file name, records read, records in the file.
using Progress = std::function<void(const QString &, qint64, qint64)>;

// Throws DbError, also when a file is missing or cannot be read.
Counts importFolder(Db &kladr, const QString &folder, const Progress &progress = {});

} // namespace kladr_import
