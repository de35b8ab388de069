/*
 * Turns a sheet's in-memory data into worksheet XML text. sheetText first brings the cols,
 * mergeCells and dimension elements of the pugixml document up to date, serializes it, then
 * splices in text written directly where two comment markers stand: one for the rows of cells, one
 * for the merged ranges. Cells and merges never become XML nodes; they are written by hand, mostly
 * with to_chars into stack buffers. Formulas go out without a saved result.
 */
#include "platform/xlsx_internal.h"
#include "platform/xlsx_refs.h"

#include <algorithm>
#include <cstdio>

namespace xlsx {

namespace {

// Always escapes &, < and >, and quotes only inside attributes. Control characters other than tab,
// newline and carriage return become _xHHHH_, e.g. byte 1 becomes "_x0001_". Bytes of 0x80 and
// above, such as UTF-8 sequences, pass unchanged.
void escapeInto(std::string &out, const std::string &text, bool attribute)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            if (attribute)
                out += "&quot;";
            else
                out += c;
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' && c != '\r') {
                char buf[16];
                std::snprintf(buf, sizeof buf, "_x%04X_", static_cast<unsigned>(c));
                out += buf;
            } else {
                out += c;
            }
        }
    }
}

void appendInt(std::string &out, long value)
{
    // 24 bytes hold any 64-bit long with its sign.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

const std::string &letters(int col)
{
    // Built once for columns 1 to kMaxCol; col must lie in that range.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v(xlsx::kMaxCol + 1);
        for (int c = 1; c <= xlsx::kMaxCol; ++c)
            v[std::size_t(c)] = xlsx::columnLetters(c).toStdString();
        return v;
    }();
    return all[std::size_t(col)];
}

void appendAddress(std::string &out, int row, int col)
{
    out += letters(col);
    appendInt(out, row);
}

// A single cell is written as "B3", any larger block as "A1:C4".
void appendRange(std::string &out, const XlsxRange &r)
{
    appendAddress(out, r.firstRow, r.firstCol);
    if (r.lastRow != r.firstRow || r.lastCol != r.firstCol) {
        out += ':';
        appendAddress(out, r.lastRow, r.lastCol);
    }
}

std::string rangeText(const XlsxRange &r)
{
    std::string text;
    appendRange(text, r);
    return text;
}

char *put(char *at, const char *text, std::size_t size)
{
    std::memcpy(at, text, size);
    return at + size;
}

char *put(char *at, const std::string &text)
{
    return put(at, text.data(), text.size());
}

// A row's number as text, made once for all of its cells.
struct RowNumber
{
    // 16 bytes hold any int with its sign.
    char text[16];
    std::size_t size;
    explicit RowNumber(int row) : size(std::size_t(std::to_chars(text, text + sizeof text, row).ptr - text))
    {
    }
};

// The start tag's name, address and style, into buf (64 bytes at least).
char *openCell(char *buf, const RowNumber &row, const Cell &c)
{
    char *at = put(buf, "<c r=\"", 6);
    at = put(at, letters(c.col));
    at = put(at, row.text, row.size);
    *at++ = '"';
    // Style 0 is the default xf, so its s attribute is left out.
    if (c.style != 0) {
        at = put(at, " s=\"", 4);
        at = std::to_chars(at, at + 12, c.style).ptr;
        *at++ = '"';
    }
    return at;
}

void openCell(std::string &out, const RowNumber &row, const Cell &c)
{
    char buf[64];
    out.append(buf, openCell(buf, row, c));
}

// A cell without text or formula, most of a filled sheet, put together whole
// and appended at once; false for the others.
bool writePlainCell(std::string &out, const RowNumber &row, const Cell &c)
{
    // Formulas, text and errors need escaping and go through writeCell.
    if (c.formula || c.kind == Kind::Text || c.kind == Kind::Error)
        return false;
    // 128 bytes hold the start tag from openCell plus the longest number and closing tags.
    char buf[128];
    char *at = openCell(buf, row, c);
    switch (c.kind) {
    case Kind::Blank:
        at = put(at, "/>", 2);
        break;
    case Kind::Number:
        at = put(at, "><v>", 4);
        // to_chars without a format writes the shortest text that reads back as the same double.
        at = std::to_chars(at, at + 32, c.num).ptr;
        at = put(at, "</v></c>", 8);
        break;
    case Kind::Shared:
        at = put(at, " t=\"s\"><v>", 10);
        at = std::to_chars(at, at + 24, long(c.num)).ptr;
        at = put(at, "</v></c>", 8);
        break;
    default: // Bool
        at = put(at, " t=\"b\"><v>", 10);
        *at++ = c.num != 0 ? '1' : '0';
        at = put(at, "</v></c>", 8);
        break;
    }
    out.append(buf, at);
    return true;
}

void writeCell(std::string &out, const RowNumber &row, const Cell &c)
{
    if (writePlainCell(out, row, c))
        return;
    openCell(out, row, c);
    if (c.formula) {
        // No saved result: the program that opens the file calculates it.
        if (c.formula->arrayRef.empty()) {
            out += "><f>";
        } else {
            out += "><f t=\"array\" ref=\"";
            escapeInto(out, c.formula->arrayRef, true);
            out += "\">";
        }
        escapeInto(out, c.formula->text, false);
        out += "</f></c>";
        return;
    }
    switch (c.kind) {
    case Kind::Blank:
        out += "/>";
        return;
    case Kind::Number:
        out += "><v>";
        appendDouble(out, c.num);
        out += "</v></c>";
        return;
    case Kind::Text:
        // Inline text rather than the shared string table; xml:space="preserve" keeps leading and
        // trailing spaces.
        out += " t=\"inlineStr\"><is><t xml:space=\"preserve\">";
        escapeInto(out, c.text, false);
        out += "</t></is></c>";
        return;
    case Kind::Shared:
        out += " t=\"s\"><v>";
        appendInt(out, long(c.num));
        out += "</v></c>";
        return;
    case Kind::Bool:
        out += " t=\"b\"><v>";
        out += c.num != 0 ? '1' : '0';
        out += "</v></c>";
        return;
    case Kind::Error:
        out += " t=\"e\"><v>";
        escapeInto(out, c.text, false);
        out += "</v></c>";
        return;
    }
}

std::string sheetDataText(const XlsxSheetData &d)
{
    std::string out;
    std::size_t cells = 0;
    for (const auto &[r, row] : d.rows)
        cells += row.cells.size();
    // A rough size of 40 bytes a cell and 24 a row, so the string rarely grows while writing.
    out.reserve(cells * 40 + d.rows.size() * 24);
    for (const auto &[r, row] : d.rows) {
        // Rows with neither cells nor attributes are left out; rows with attributes only, such as
        // a custom height, are written empty.
        if (row.cells.empty() && row.attrs.empty())
            continue;
        const RowNumber number(r);
        out += "<row r=\"";
        out.append(number.text, number.size);
        out += '"';
        for (const auto &[name, value] : row.attrs) {
            out += ' ';
            out += name;
            out += "=\"";
            escapeInto(out, value, true);
            out += '"';
        }
        if (row.cells.empty()) {
            out += "/>";
            continue;
        }
        out += '>';
        for (const Cell &c : row.cells)
            writeCell(out, number, c);
        out += "</row>";
    }
    return out;
}

void writeColumns(XlsxSheetData &d)
{
    pugi::xml_node root = d.doc.document_element();
    pugi::xml_node cols = child(root, "cols");
    // With no column ranges the cols element is removed; otherwise it is rebuilt whole from d.cols
    // on every write.
    if (d.cols.empty()) {
        root.remove_child(cols);
        return;
    }
    cols = childInOrder(root, "cols", kWorksheetOrder);
    cols.remove_children();
    for (const ColRange &c : d.cols) {
        pugi::xml_node col = cols.append_child((prefixOf(root) + "col").c_str());
        col.append_attribute("min") = c.min;
        col.append_attribute("max") = c.max;
        for (const auto &[name, value] : c.attrs)
            col.append_attribute(name.c_str()) = value.c_str();
    }
}

// The merged ranges are written as text where a marker stands in the element,
// as the cells are: a long document has thousands of them.
void writeMerges(XlsxSheetData &d)
{
    pugi::xml_node root = d.doc.document_element();
    if (d.merges.empty()) {
        root.remove_child(child(root, "mergeCells"));
        return;
    }
    pugi::xml_node merges = childInOrder(root, "mergeCells", kWorksheetOrder);
    merges.remove_children();
    merges.remove_attributes();
    merges.append_attribute("count") = int(d.merges.size());
    merges.append_child(pugi::node_comment).set_value(kMergesMarker);
}

std::string mergesText(const XlsxSheetData &d)
{
    const std::string open = "<" + prefixOf(d.doc.document_element()) + "mergeCell ref=\"";
    std::string out;
    out.reserve(d.merges.size() * (open.size() + 16));
    for (const XlsxRange &m : d.merges) {
        out += open;
        appendRange(out, m);
        out += "\"/>";
    }
    return out;
}

// The block of all cells written, formatted empty ones included.
void writeDimension(XlsxSheetData &d)
{
    // The last row with cells and the largest last column; row.cells.back() is taken as a row's
    // rightmost cell. An empty sheet gives "A1".
    int lastRow = 1;
    int lastCol = 1;
    for (const auto &[r, row] : d.rows)
        if (!row.cells.empty()) {
            lastRow = r;
            lastCol = std::max(lastCol, row.cells.back().col);
        }
    pugi::xml_node dim = childInOrder(d.doc.document_element(), "dimension", kWorksheetOrder);
    const XlsxRange whole{1, 1, lastRow, lastCol};
    setAttr(dim, "ref", rangeText(whole));
}

} // namespace

std::string sheetText(XlsxSheetData &d)
{
    writeColumns(d);
    writeMerges(d);
    writeDimension(d);
    const std::string xml = serialize(d.doc);
    // The markers stand where the cells and the merged ranges go, in this order.
    const std::string cellsMarker = std::string("<!--") + kSheetMarker + "-->";
    const std::string mergesMarker = std::string("<!--") + kMergesMarker + "-->";
    // The merges marker is searched only after the cells marker, and a missing marker skips that
    // part while the rest of the text is copied unchanged.
    const std::size_t cellsAt = xml.find(cellsMarker);
    const std::size_t mergesAt =
        xml.find(mergesMarker, cellsAt == std::string::npos ? 0 : cellsAt + cellsMarker.size());
    const std::string cells = cellsAt == std::string::npos ? std::string() : sheetDataText(d);
    const std::string merges = mergesAt == std::string::npos ? std::string() : mergesText(d);
    std::string out;
    out.reserve(xml.size() + cells.size() + merges.size());
    std::size_t from = 0;
    if (cellsAt != std::string::npos) {
        out.append(xml, 0, cellsAt);
        out += cells;
        from = cellsAt + cellsMarker.size();
    }
    if (mergesAt != std::string::npos) {
        out.append(xml, from, mergesAt - from);
        out += merges;
        from = mergesAt + mergesMarker.size();
    }
    out.append(xml, from, std::string::npos);
    return out;
}

} // namespace xlsx
