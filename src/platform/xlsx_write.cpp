#include "platform/xlsx_internal.h"
#include "platform/xlsx_refs.h"

#include <algorithm>
#include <cstdio>

namespace xlsx {

namespace {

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
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

std::string rangeText(const XlsxRange &r)
{
    std::string text = xlsx::cellAddress(r.firstRow, r.firstCol).toStdString();
    if (r.lastRow != r.firstRow || r.lastCol != r.firstCol)
        text += ":" + xlsx::cellAddress(r.lastRow, r.lastCol).toStdString();
    return text;
}

const std::string &letters(int col)
{
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v(xlsx::kMaxCol + 1);
        for (int c = 1; c <= xlsx::kMaxCol; ++c)
            v[std::size_t(c)] = xlsx::columnLetters(c).toStdString();
        return v;
    }();
    return all[std::size_t(col)];
}

void writeCell(std::string &out, int row, const Cell &c)
{
    out += "<c r=\"";
    out += letters(c.col);
    appendInt(out, row);
    out += '"';
    if (c.style != 0) {
        out += " s=\"";
        appendInt(out, c.style);
        out += '"';
    }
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
    out.reserve(cells * 40 + d.rows.size() * 24);
    for (const auto &[r, row] : d.rows) {
        if (row.cells.empty() && row.attrs.empty())
            continue;
        out += "<row r=\"";
        appendInt(out, r);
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
            writeCell(out, r, c);
        out += "</row>";
    }
    return out;
}

void writeColumns(XlsxSheetData &d)
{
    pugi::xml_node root = d.doc.document_element();
    pugi::xml_node cols = child(root, "cols");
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
    for (const XlsxRange &m : d.merges)
        merges.append_child((prefixOf(root) + "mergeCell").c_str()).append_attribute("ref") =
            rangeText(m).c_str();
}

// The block of all cells written, formatted empty ones included.
void writeDimension(XlsxSheetData &d)
{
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
    const std::string marker = std::string("<!--") + kSheetMarker + "-->";
    const std::size_t at = xml.find(marker);
    if (at == std::string::npos)
        return xml;
    std::string out;
    const std::string cells = sheetDataText(d);
    out.reserve(xml.size() + cells.size());
    out.append(xml, 0, at);
    out += cells;
    out.append(xml, at + marker.size(), std::string::npos);
    return out;
}

} // namespace xlsx
