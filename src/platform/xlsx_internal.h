#pragma once

// What the parts of the xlsx layer share: the workbook held in memory (its
// package parts, styles and sheets) and the XML helpers they edit it with.
// Only the layer's own files include this; nothing outside sees pugixml.

#include "platform/xlsx.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace xlsx {

inline constexpr const char *kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char *kRelTypeBase =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// The comment that stands in a sheet's XML where its cells are written back.
inline constexpr const char *kSheetMarker = "tevo-sheet-data";
// The same for the merged ranges.
inline constexpr const char *kMergesMarker = "tevo-merge-cells";
inline constexpr unsigned kParseFlags =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;
inline constexpr unsigned kSaveFlags = pugi::format_raw | pugi::format_no_declaration;

using Attr = std::pair<std::string, std::string>;

// --- XML helpers -------------------------------------------------------------

inline const char *localName(const char *name)
{
    const char *colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

inline bool is(const pugi::xml_node &node, const char *local)
{
    return node.type() == pugi::node_element && std::strcmp(localName(node.name()), local) == 0;
}

inline pugi::xml_node child(const pugi::xml_node &node, const char *local)
{
    for (pugi::xml_node c : node.children())
        if (is(c, local))
            return c;
    return {};
}

std::string prefixOf(const pugi::xml_node &node);
// Schemas fix the order of children; a new child goes before the first one
// that must follow it.
pugi::xml_node childInOrder(pugi::xml_node parent, const char *local, const std::vector<const char *> &order);
void setAttr(pugi::xml_node node, const char *name, const std::string &value);

extern const std::vector<const char *> kWorksheetOrder;
extern const std::vector<const char *> kWorkbookOrder;

std::string serialize(const pugi::xml_document &doc);
std::string serialize(const pugi::xml_node &node);

inline std::string toStd(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), std::size_t(utf8.size()));
}

inline QString fromStd(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

inline void appendDouble(std::string &out, double value)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

// --- package part names and relationships -----------------------------------

// "xl/worksheets" + "../drawings/d.xml" → "xl/drawings/d.xml".
std::string resolvePart(const std::string &folder, const std::string &target);
std::string folderOf(const std::string &part);
std::string relsPathOf(const std::string &part);
// Target of the relationship; "" when there is none.
std::string relTarget(const pugi::xml_node &rels, const std::string &id);
// Adds a relationship of the type under a free id and gives that id.
std::string addRelationship(pugi::xml_node rels, const std::string &type, const std::string &target);
void newRelsDocument(pugi::xml_document &doc);

// --- cells -------------------------------------------------------------------

enum class Kind : unsigned char { Blank, Number, Text, Shared, Bool, Error };

struct Formula
{
    std::string text;
    std::string arrayRef; // set for array formulas
};

struct Cell
{
    int col = 0;
    int style = 0;
    Kind kind = Kind::Blank;
    double num = 0;
    std::string text;
    std::unique_ptr<Formula> formula;

    Cell() = default;
    Cell(Cell &&) = default;
    Cell &operator=(Cell &&) = default;
    Cell clone() const
    {
        Cell c;
        c.col = col;
        c.style = style;
        c.kind = kind;
        c.num = num;
        c.text = text;
        if (formula)
            c.formula = std::make_unique<Formula>(*formula);
        return c;
    }
};

struct Row
{
    std::vector<Attr> attrs; // as read, without r and spans
    std::vector<Cell> cells; // ordered by column

    Row clone() const
    {
        Row r;
        r.attrs = attrs;
        r.cells.reserve(cells.size());
        for (const Cell &c : cells)
            r.cells.push_back(c.clone());
        return r;
    }
    const std::string *attr(const char *name) const
    {
        for (const auto &a : attrs)
            if (a.first == name)
                return &a.second;
        return nullptr;
    }
};

struct ColRange
{
    int min = 1;
    int max = 1;
    std::vector<Attr> attrs;
};

void putAttr(std::vector<Attr> &attrs, const std::string &name, const std::string &value);
void dropAttr(std::vector<Attr> &attrs, const std::string &name);
const std::string *findAttr(const std::vector<Attr> &attrs, const char *name);

// --- styles ------------------------------------------------------------------

enum class Change : unsigned { Bold, Italic, Size, Fill, Border, NumFmt, Wrap };

// The items of one list of the styles part (fonts, fills, borders, formats),
// each kept once.
struct PartList
{
    pugi::xml_node parent;
    std::vector<pugi::xml_node> items;
    std::unordered_map<std::string, int> keys;

    void load(pugi::xml_node node, const char *itemName);
    // The index of an item equal to the new one, which is dropped, or of the new one.
    int intern(pugi::xml_node fresh);
    pugi::xml_node copyOf(int index, const char *itemName);
};

// The styles part of a workbook that has none.
extern const char *const kEmptyStyles;

// The cell formats of the workbook. A changed format is a new entry made once
// per (format, change) and shared by every cell that asks for it.
class Styles
{
public:
    pugi::xml_document doc;
    bool changed = false;

    void load();
    int derive(int xf, Change change, long value);
    int dateFormat();
    bool isDate(int xf) const;
    // Font size and weight of a cell format, for fitting widths.
    std::pair<double, bool> font(int xf) const;

private:
    pugi::xml_node xfNode(int xf) const;
    int make(int xf, Change change, long value);
    int newFont(int base, Change change, long value);
    int newFill(unsigned rgb);
    int newBorder(int base);

    PartList m_fonts;
    PartList m_fills;
    PartList m_borders;
    PartList m_xfs;
    std::map<int, std::string> m_formats;
    std::unordered_map<std::uint64_t, int> m_derived;
};

} // namespace xlsx

// --- workbook data -----------------------------------------------------------

struct XlsxBookData
{
    struct Entry
    {
        std::string name;
        std::string data;
        bool removed = false;
    };

    QString path;
    std::vector<Entry> entries;
    std::map<std::string, std::size_t> index;
    pugi::xml_document contentTypes;
    pugi::xml_document workbook;
    pugi::xml_document workbookRels;
    std::string workbookPart;
    std::string stylesPart;
    xlsx::Styles styles;
    std::vector<std::string> sharedStrings;
    bool date1904 = false;

    // The message of a failure with this file.
    QString fail(const QString &what) const;
    bool has(const std::string &name) const;
    const std::string &part(const std::string &name) const;
    void put(const std::string &name, std::string data);
    void remove(const std::string &name);
    void parse(pugi::xml_document &doc, const std::string &name) const;
    // A part name not yet in the package: folder/stemN.ext.
    std::string freeName(const std::string &folder, const std::string &stem, const std::string &ext) const;
    void addOverride(const std::string &part, const char *type);
    void addDefault(const char *extension, const char *type);
};

struct XlsxSheetData
{
    std::string name;
    std::string part;
    pugi::xml_document doc; // everything but the cells, the columns and the merged ranges
    std::map<int, xlsx::Row> rows;
    std::vector<xlsx::ColRange> cols;
    std::vector<XlsxRange> merges;
    pugi::xml_document rels;
    bool hasRels = false;
    pugi::xml_document drawing;
    std::string drawingPart;

    std::string relsPart() const { return xlsx::relsPathOf(part); }
};

namespace xlsx {

// --- the package (xlsx_package.cpp) ------------------------------------------

// Every entry of the file, read into memory.
void readZip(XlsxBookData &book);
void writeZip(const XlsxBookData &book, const QString &path);
// A calculation chain lists formula cells by position; after rows moved it
// would be wrong, and the full calculation on opening rebuilds it.
void dropCalcChain(XlsxBookData &book);

// --- reading and writing sheets (xlsx_read.cpp, xlsx_write.cpp) ---------------

void readSharedStrings(XlsxBookData &book, const std::string &part);
std::unique_ptr<XlsxSheetData> readSheet(XlsxBookData &book, const std::string &name,
                                         const std::string &part);
// The sheet's XML with its cells, columns, merged ranges and dimension written back.
std::string sheetText(XlsxSheetData &sheet);

// --- cells of a sheet (xlsx_cells.cpp) ---------------------------------------

// Throws XlsxError for a cell outside the sheet.
void checkCell(int row, int col);
Cell *findCell(XlsxSheetData &sheet, int row, int col);
// The cell, created with the format of its row or column when it is new.
Cell &cellAt(XlsxSheetData &sheet, int row, int col);
// The column's own entry, split out of a range of columns when needed.
ColRange &singleColumn(XlsxSheetData &sheet, int col);
// Length in characters of a value as a cell shows it.
int shownLength(const Cell &cell, const XlsxBookData &book);

} // namespace xlsx
