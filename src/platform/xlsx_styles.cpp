/*
 * Keeps the workbook's style sheet as pugixml nodes and derives new cell formats from the ones
 * cells already use. PartList indexes each font, fill, border and xf by its serialized XML, so
 * interning an item equal to an existing one returns that item's index and removes the new copy
 * from the document. Styles::load fills those lists; derive caches make, which copies an xf,
 * points it at a new font, fill or border or sets a number format or wrapping, and interns the
 * result. The XlsxSheet setters route every cell of a block through restyle, all using the one
 * Styles held by the book, while column width, hiding, auto-fit and grid lines write to the
 * sheet's own data.
 */
#include "platform/xlsx_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace xlsx;

namespace xlsx {

namespace {

// Order of a font's child elements, given to childInOrder whenever a font child is looked up or
// added.
const std::vector<const char *> kFontOrder = {"b",       "i",      "strike", "condense",  "extend",
                                              "outline", "shadow", "u",      "vertAlign", "sz",
                                              "color",   "name",   "family", "charset",   "scheme"};

// Order of the style sheet's top-level sections, given to childInOrder when a section is looked up
// or added.
const std::vector<const char *> kStylesOrder = {"numFmts",      "fonts",   "fills",      "borders",
                                                "cellStyleXfs", "cellXfs", "cellStyles", "dxfs",
                                                "tableStyles",  "colors",  "extLst"};

} // namespace

// keys maps each item's serialized text to its index; emplace keeps the first index, so when the
// file already holds two equal items, interning resolves to the earlier one.
void PartList::load(pugi::xml_node node, const char *itemName)
{
    // Kept so intern and copyOf can append children and rewrite the count attribute of this same
    // element.
    parent = node;
    for (pugi::xml_node c : node.children())
        if (is(c, itemName)) {
            keys.emplace(serialize(c), int(items.size()));
            items.push_back(c);
        }
}

// fresh must already be a child of parent. On a match it is removed again, so the part holds no
// second equal item. Otherwise it is added, e.g. with four fonts the new one gets index 4 and
// count becomes "5".
int PartList::intern(pugi::xml_node fresh)
{
    const std::string key = serialize(fresh);
    const auto found = keys.find(key);
    if (found != keys.end()) {
        parent.remove_child(fresh);
        return found->second;
    }
    keys.emplace(key, int(items.size()));
    items.push_back(fresh);
    setAttr(parent, "count", std::to_string(items.size()));
    return int(items.size()) - 1;
}

// An index outside the list, such as -1, gives a bare element named with the parent's prefix
// instead of a copy.
pugi::xml_node PartList::copyOf(int index, const char *itemName)
{
    if (index >= 0 && index < int(items.size()))
        return parent.append_copy(items[std::size_t(index)]);
    return parent.append_child((prefixOf(parent) + itemName).c_str());
}

// One default font, the two fills none and gray125, one empty border, one base xf at index 0 and
// the Normal cell style.
const char *const kEmptyStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

void Styles::load()
{
    pugi::xml_node root = doc.document_element();
    auto section = [&](const char *name) { return childInOrder(root, name, kStylesOrder); };
    m_fonts.load(section("fonts"), "font");
    m_fills.load(section("fills"), "fill");
    m_borders.load(section("borders"), "border");
    m_xfs.load(section("cellXfs"), "xf");
    // An empty cellXfs gets one bare xf, so index 0 exists for cells with no style.
    if (m_xfs.items.empty())
        m_xfs.intern(m_xfs.parent.append_child((prefixOf(root) + "xf").c_str()));
    // Only custom formats are listed in the part; built-in ids have no numFmt entry and stay out
    // of m_formats.
    if (pugi::xml_node numFmts = child(root, "numFmts"))
        for (pugi::xml_node f : numFmts.children())
            if (is(f, "numFmt"))
                m_formats[f.attribute("numFmtId").as_int()] = f.attribute("formatCode").value();
}

// The key packs xf from bit 36 up, the change in bits 32 to 35 and the value in the low 32 bits; a
// font size of at most 40900 hundredths and a 24-bit colour both fit. The same request therefore
// returns the same derived xf, so a block of cells in one style creates its new xf only once.
int Styles::derive(int xf, Change change, long value)
{
    const std::uint64_t key =
        (std::uint64_t(std::uint32_t(xf)) << 36) | (std::uint64_t(change) << 32) | std::uint32_t(value);
    const auto found = m_derived.find(key);
    if (found != m_derived.end())
        return found->second;
    const int result = make(xf, change, value);
    m_derived.emplace(key, result);
    return result;
}

// Reuses any custom format whose code equals DD.MM.YYYY ignoring case. Otherwise takes the first
// free id from 164, where custom ids start; with 164 and 165 taken it adds 166.
int Styles::dateFormat()
{
    for (const auto &[id, code] : m_formats)
        if (QString::fromStdString(code).compare(QLatin1String("DD.MM.YYYY"), Qt::CaseInsensitive) == 0)
            return id;
    int id = 164;
    while (m_formats.count(id))
        ++id;
    pugi::xml_node numFmts = childInOrder(doc.document_element(), "numFmts", kStylesOrder);
    pugi::xml_node f = numFmts.append_child((prefixOf(numFmts) + "numFmt").c_str());
    f.append_attribute("numFmtId") = id;
    f.append_attribute("formatCode") = "DD.MM.YYYY";
    m_formats[id] = "DD.MM.YYYY";
    // count follows m_formats, which holds every numFmt read by load plus those added here.
    setAttr(numFmts, "count", std::to_string(m_formats.size()));
    changed = true;
    return id;
}

// Built-in ids 14 to 22 and 45 to 47 count as dates. A custom code counts when a d or y stands
// outside quotes and brackets: "[Red]dd" is a date, while "0 \"days\"" and the time-only "h:mm"
// are not.
bool Styles::isDate(int xf) const
{
    const int id = xfNode(xf).attribute("numFmtId").as_int();
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47))
        return true;
    const auto found = m_formats.find(id);
    if (found == m_formats.end())
        return false;
    // Letters of dates outside quoted text and [colour] sections.
    bool quoted = false;
    int bracket = 0;
    for (const char c : found->second) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '[')
            ++bracket;
        else if (!quoted && c == ']')
            --bracket;
        else if (!quoted && bracket == 0 && std::strchr("dDyY", c))
            return true;
    }
    return false;
}

// An xf index out of range yields an empty node whose fontId reads as 0, so the first font is
// used. A font id out of range gives 11 points, not bold. A b element without val counts as bold,
// while val="0" does not.
std::pair<double, bool> Styles::font(int xf) const
{
    const int id = xfNode(xf).attribute("fontId").as_int();
    if (id < 0 || id >= int(m_fonts.items.size()))
        return {11.0, false};
    const pugi::xml_node f = m_fonts.items[std::size_t(id)];
    const double size = child(f, "sz").attribute("val").as_double(11.0);
    const pugi::xml_node b = child(f, "b");
    return {size > 0 ? size : 11.0, b && b.attribute("val").as_bool(true)};
}

// Out of range gives an empty node, whose attributes read as empty or zero.
pugi::xml_node Styles::xfNode(int xf) const
{
    return xf >= 0 && xf < int(m_xfs.items.size()) ? m_xfs.items[std::size_t(xf)] : pugi::xml_node();
}

// Marks the sheet changed even when interning finds an equal xf.
int Styles::make(int xf, Change change, long value)
{
    changed = true;
    pugi::xml_node fresh = m_xfs.copyOf(xf, "xf");
    switch (change) {
    case Change::Bold:
    case Change::Italic:
    case Change::Size:
        setAttr(fresh, "fontId", std::to_string(newFont(fresh.attribute("fontId").as_int(), change, value)));
        setAttr(fresh, "applyFont", "1");
        break;
    case Change::Fill:
        setAttr(fresh, "fillId", std::to_string(newFill(unsigned(value))));
        setAttr(fresh, "applyFill", "1");
        break;
    case Change::Border:
        setAttr(fresh, "borderId", std::to_string(newBorder(fresh.attribute("borderId").as_int())));
        setAttr(fresh, "applyBorder", "1");
        break;
    case Change::NumFmt:
        setAttr(fresh, "numFmtId", std::to_string(value));
        setAttr(fresh, "applyNumberFormat", "1");
        break;
    case Change::Wrap: {
        pugi::xml_node align = child(fresh, "alignment");
        if (!align)
            align = fresh.prepend_child((prefixOf(fresh) + "alignment").c_str());
        setAttr(align, "wrapText", "1");
        setAttr(fresh, "applyAlignment", "1");
        break;
    }
    }
    return m_xfs.intern(fresh);
}

// Size values are hundredths, e.g. 1150 becomes sz val "11.5". Turning bold or italic on removes
// any old element, which may carry val="0", then adds a bare one in font order. Turning it off
// only removes it.
int Styles::newFont(int base, Change change, long value)
{
    pugi::xml_node f = m_fonts.copyOf(base, "font");
    const char *name = change == Change::Bold ? "b" : change == Change::Italic ? "i" : "sz";
    if (change == Change::Size) {
        setAttr(childInOrder(f, "sz", kFontOrder), "val", QString::number(value / 100.0).toStdString());
    } else if (value) {
        f.remove_child(child(f, name));
        childInOrder(f, name, kFontOrder);
    } else {
        f.remove_child(child(f, name));
    }
    return m_fonts.intern(f);
}

// Builds a new solid fill rather than copying the xf's old one, so any earlier pattern is
// replaced. The colour gets an opaque alpha prefix: 0xF0ECFF becomes "FFF0ECFF".
int Styles::newFill(unsigned rgb)
{
    pugi::xml_node f = m_fills.parent.append_child((prefixOf(m_fills.parent) + "fill").c_str());
    const std::string p = prefixOf(m_fills.parent);
    pugi::xml_node pattern = f.append_child((p + "patternFill").c_str());
    pattern.append_attribute("patternType") = "solid";
    char color[16];
    std::snprintf(color, sizeof color, "FF%06X", rgb & 0xFFFFFF);
    pattern.append_child((p + "fgColor").c_str()).append_attribute("rgb") = color;
    pattern.append_child((p + "bgColor").c_str()).append_attribute("indexed") = 64;
    return m_fills.intern(f);
}

// Keeps the base border's diagonal and other children and replaces only the four outer sides with
// thin lines in indexed colour 64. order places a missing side among its siblings.
int Styles::newBorder(int base)
{
    pugi::xml_node b = m_borders.copyOf(base, "border");
    const std::string p = prefixOf(m_borders.parent);
    const std::vector<const char *> order = {"left",   "start",    "right",    "end",       "top",
                                             "bottom", "diagonal", "vertical", "horizontal"};
    for (const char *side : {"left", "right", "top", "bottom"}) {
        pugi::xml_node s = childInOrder(b, side, order);
        s.remove_children();
        setAttr(s, "style", "thin");
        s.append_child((p + "color").c_str()).append_attribute("indexed") = 64;
    }
    return m_borders.intern(b);
}

} // namespace xlsx

namespace {

// Every cell of the block gets the derived format, empty cells included.
template <typename F> void restyle(XlsxSheetData &d, const XlsxRange &range, F derive)
{
    checkCell(range.firstRow, range.firstCol);
    checkCell(range.lastRow, range.lastCol);
    // Remembers the last source style and its result, so a run of cells sharing one style calls
    // derive once: ten cells in style 3 make one call.
    int lastFrom = -1;
    int lastTo = -1;
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstCol; c <= range.lastCol; ++c) {
            Cell &cell = cellAt(d, r, c);
            if (cell.style != lastFrom) {
                lastFrom = cell.style;
                lastTo = derive(cell.style);
            }
            cell.style = lastTo;
        }
}

} // namespace

void XlsxSheet::setBold(const XlsxRange &range, bool on)
{
    Styles &s = m_book.m_data->styles;
    // on converts to 1 or 0, the value newFont tests.
    restyle(*m_data, range, [&](int xf) { return s.derive(xf, Change::Bold, on); });
}

void XlsxSheet::setItalic(const XlsxRange &range, bool on)
{
    Styles &s = m_book.m_data->styles;
    restyle(*m_data, range, [&](int xf) { return s.derive(xf, Change::Italic, on); });
}

void XlsxSheet::setFontSize(const XlsxRange &range, double points)
{
    Styles &s = m_book.m_data->styles;
    // Clamped to 1 to 409 points and kept in hundredths, e.g. 10.25 becomes 1025, so derive's key
    // stays an integer.
    const long hundredths = std::lround(std::clamp(points, 1.0, 409.0) * 100);
    restyle(*m_data, range, [&](int xf) { return s.derive(xf, Change::Size, hundredths); });
}

void XlsxSheet::setFill(const XlsxRange &range, unsigned rgb)
{
    Styles &s = m_book.m_data->styles;
    // Masked to 24 bits so equal colours share one cache key and one fill.
    restyle(*m_data, range, [&](int xf) { return s.derive(xf, Change::Fill, long(rgb & 0xFFFFFF)); });
}

void XlsxSheet::setBorders(const XlsxRange &range)
{
    Styles &s = m_book.m_data->styles;
    restyle(*m_data, range, [&](int xf) { return s.derive(xf, Change::Border, 0); });
}

void XlsxSheet::setColumnWidth(int col, double width)
{
    // Row 1 is given only so the column can go through the same cell check.
    checkCell(1, col);
    ColRange &c = singleColumn(*m_data, col);
    // Clamped to 0 to 255 and written with up to six significant digits.
    putAttr(c.attrs, "width", QString::number(std::clamp(width, 0.0, 255.0), 'g', 6).toStdString());
    putAttr(c.attrs, "customWidth", "1");
}

void XlsxSheet::setColumnHidden(int col, bool hidden)
{
    checkCell(1, col);
    ColRange &c = singleColumn(*m_data, col);
    if (hidden) {
        putAttr(c.attrs, "hidden", "1");
        // A hidden column without a width gets 9.140625, so it keeps a width when shown again;
        // unhiding leaves that width.
        if (!findAttr(c.attrs, "width"))
            putAttr(c.attrs, "width", "9.140625");
    } else {
        dropAttr(c.attrs, "hidden");
    }
}

// Only cells with shown text count, and cells inside a merge of more than one cell are skipped.
// Width scales the text length by font size over 11, plus 10% for bold and 1.7, then rounds up to
// a quarter: 10 characters at 11 points bold give 12.7, written as 12.75. Columns with no counted
// cell keep their width.
void XlsxSheet::autoFitColumns(int firstCol, int lastCol)
{
    const XlsxBookData &book = *m_book.m_data;
    std::map<int, double> widths;
    for (const auto &[r, row] : m_data->rows)
        for (const Cell &c : row.cells) {
            if (c.col < firstCol || c.col > lastCol)
                continue;
            const bool merged =
                std::any_of(m_data->merges.begin(), m_data->merges.end(), [&](const XlsxRange &m) {
                    return m.firstRow <= r && r <= m.lastRow && m.firstCol <= c.col && c.col <= m.lastCol &&
                           (m.firstRow != m.lastRow || m.firstCol != m.lastCol);
                });
            const int length = merged ? 0 : shownLength(c, book);
            if (length == 0)
                continue;
            const auto [size, bold] = book.styles.font(c.style);
            const double width = length * size / 11.0 * (bold ? 1.1 : 1.0) + 1.7;
            widths[c.col] = std::max(widths[c.col], width);
        }
    for (const auto &[col, width] : widths) {
        setColumnWidth(col, std::min(255.0, std::ceil(width * 4) / 4));
        putAttr(singleColumn(*m_data, col).attrs, "bestFit", "1");
    }
}

void XlsxSheet::setGridLines(bool shown)
{
    // Uses the first sheetView; a sheet without one gets a new view for workbook view 0.
    pugi::xml_node views = childInOrder(m_data->doc.document_element(), "sheetViews", kWorksheetOrder);
    pugi::xml_node view = child(views, "sheetView");
    if (!view) {
        view = views.append_child((prefixOf(views) + "sheetView").c_str());
        view.append_attribute("workbookViewId") = 0;
    }
    setAttr(view, "showGridLines", shown ? "1" : "0");
}
