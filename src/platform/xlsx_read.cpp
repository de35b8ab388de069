/*
 * Reads a worksheet part into the in-memory model: rows and cells into a map keyed by row number,
 * column ranges, merged ranges and the sheet's relationships. Shared strings are read separately
 * into the book's list. Each cell's value is classified by its t attribute. Shared formulas are
 * collected while rows are read and expanded into one formula per cell once the whole sheet is
 * done. After that, sheetData holds only a marker comment, while the rest of the worksheet XML
 * stays in the document.
 */
#include "platform/xlsx_internal.h"
#include "platform/xlsx_refs.h"

#include <algorithm>

namespace xlsx {

namespace {

double toDouble(const char *text)
{
    // Leading spaces are skipped because from_chars does not accept them. Text that does not start
    // with a number leaves 0.
    double value = 0;
    const std::size_t size = std::strlen(text);
    const char *begin = text;
    while (*begin == ' ')
        ++begin;
    std::from_chars(begin, text + size, value);
    return value;
}

} // namespace

void readSharedStrings(XlsxBookData &book, const std::string &part)
{
    // Each si appends one string, so a shared cell's number is a position in sharedStrings. Rich
    // text joins the t of each run.
    pugi::xml_document doc;
    book.parse(doc, part);
    for (pugi::xml_node si : doc.document_element().children()) {
        if (!is(si, "si"))
            continue;
        std::string text;
        for (pugi::xml_node c : si.children()) {
            if (is(c, "t"))
                text += c.child_value();
            else if (is(c, "r"))
                text += child(c, "t").child_value();
        }
        book.sharedStrings.push_back(std::move(text));
    }
}

namespace {

std::string inlineText(const pugi::xml_node &node)
{
    std::string text;
    for (pugi::xml_node c : node.children()) {
        // Builds the text the same way as a shared string: a plain t, or the t of each run in
        // order.
        if (is(c, "t"))
            text += c.child_value();
        else if (is(c, "r"))
            text += child(c, "t").child_value();
    }
    return text;
}

struct SharedFormula
{
    // Where the master formula sits, and its text, so that other cells using the same si can be
    // translated from it.
    int row;
    int col;
    std::string text;
};

void readCell(const pugi::xml_node &c, Cell &cell, int row, std::map<int, SharedFormula> &shared,
              std::vector<std::pair<Cell *, std::pair<int, int>>> &sharedUsers)
{
    // For example, t="s" with v 5 gives Kind::Shared with num 5. A cell with no t and a v is a
    // Number, and one with neither keeps its default kind.
    cell.style = c.attribute("s").as_int();
    const std::string type = c.attribute("t").value();
    const pugi::xml_node v = child(c, "v");
    if (type == "inlineStr") {
        cell.kind = Kind::Text;
        cell.text = inlineText(child(c, "is"));
    } else if (type == "s") {
        cell.kind = Kind::Shared;
        cell.num = v.text().as_int();
    } else if (type == "str") {
        // A str cell without v counts as blank.
        cell.kind = v ? Kind::Text : Kind::Blank;
        cell.text = v.child_value();
    } else if (type == "b") {
        cell.kind = Kind::Bool;
        cell.num = v.text().as_int();
    } else if (type == "e") {
        cell.kind = Kind::Error;
        cell.text = v.child_value();
    } else if (v) {
        cell.kind = Kind::Number;
        cell.num = toDouble(v.child_value());
    }
    const pugi::xml_node f = child(c, "f");
    if (!f)
        return;
    cell.formula = std::make_unique<Formula>();
    cell.formula->text = f.child_value();
    const std::string ftype = f.attribute("t").value();
    if (ftype == "array") {
        cell.formula->arrayRef = f.attribute("ref").value();
    } else if (ftype == "shared") {
        // A shared formula with text is the master for its si. One without text depends on that
        // master, so it is kept with its row and si for expandShared.
        const int si = f.attribute("si").as_int();
        if (!cell.formula->text.empty())
            shared[si] = {row, cell.col, cell.formula->text};
        else
            sharedUsers.push_back({&cell, {row, si}});
    }
}

// Shared formulas become one formula per cell, so rows can move and be copied freely.
void expandShared(const std::map<int, SharedFormula> &shared,
                  const std::vector<std::pair<Cell *, std::pair<int, int>>> &users)
{
    // For example, a master in row 2 column 3 and a user in row 5 column 3 give a translation of 3
    // rows and 0 columns. A user whose si has no master loses its formula.
    for (const auto &[cell, rowAndSi] : users) {
        const auto master = shared.find(rowAndSi.second);
        if (master == shared.end()) {
            cell->formula.reset();
            continue;
        }
        cell->formula->text = xlsx::translateFormula(master->second.text, rowAndSi.first - master->second.row,
                                                     cell->col - master->second.col);
    }
}

void readSheetData(XlsxSheetData &sheet, pugi::xml_node sheetData)
{
    std::map<int, SharedFormula> shared;
    std::vector<std::pair<Cell *, std::pair<int, int>>> sharedUsers;
    int rowNumber = 0;
    for (pugi::xml_node r : sheetData.children()) {
        if (!is(r, "row"))
            continue;
        // A row without r is taken to follow the previous row.
        rowNumber = r.attribute("r").as_int(rowNumber + 1);
        Row &row = sheet.rows[rowNumber];
        for (pugi::xml_attribute a : r.attributes()) {
            const char *n = a.name();
            if (std::strcmp(n, "r") != 0 && std::strcmp(n, "spans") != 0)
                row.attrs.emplace_back(n, a.value());
        }
        std::vector<std::pair<int, pugi::xml_node>> nodes;
        int col = 0;
        for (pugi::xml_node c : r.children()) {
            if (!is(c, "c"))
                continue;
            const char *ref = c.attribute("r").value();
            const auto rc = xlsx::parseCell(ref, std::strlen(ref));
            // A cell without a parsable reference is taken to follow the previous one. A cell
            // whose column is not past the last kept column is skipped, so cells stay in rising
            // column order with no duplicates.
            col = rc ? rc->second : col + 1;
            if (nodes.empty() || nodes.back().first < col)
                nodes.emplace_back(col, c);
        }
        // Pointers into the vector are taken only once it has its final size.
        row.cells.resize(nodes.size());
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            row.cells[k].col = nodes[k].first;
            readCell(nodes[k].second, row.cells[k], rowNumber, shared, sharedUsers);
        }
    }
    expandShared(shared, sharedUsers);
    // The cells now live in rows, so sheetData is emptied and left holding only the kSheetMarker
    // comment.
    while (sheetData.first_child())
        sheetData.remove_child(sheetData.first_child());
    sheetData.append_child(pugi::node_comment).set_value(kSheetMarker);
}

void readColumns(XlsxSheetData &sheet)
{
    // min defaults to 1 and max to min. Other attributes are kept as written, and the ranges end
    // up sorted by min.
    pugi::xml_node cols = child(sheet.doc.document_element(), "cols");
    for (pugi::xml_node c : cols.children()) {
        if (!is(c, "col"))
            continue;
        ColRange range;
        range.min = c.attribute("min").as_int(1);
        range.max = c.attribute("max").as_int(range.min);
        for (pugi::xml_attribute a : c.attributes())
            if (std::strcmp(a.name(), "min") != 0 && std::strcmp(a.name(), "max") != 0)
                range.attrs.emplace_back(a.name(), a.value());
        sheet.cols.push_back(std::move(range));
    }
    std::sort(sheet.cols.begin(), sheet.cols.end(),
              [](const ColRange &a, const ColRange &b) { return a.min < b.min; });
}

void readMerges(XlsxSheetData &sheet)
{
    // References that XlsxRange::parse rejects are skipped.
    pugi::xml_node merges = child(sheet.doc.document_element(), "mergeCells");
    for (pugi::xml_node m : merges.children())
        if (is(m, "mergeCell")) {
            try {
                sheet.merges.push_back(XlsxRange::parse(QString::fromUtf8(m.attribute("ref").value())));
            } catch (const XlsxError &) {
                // A merge that is not a block of cells cannot be kept.
            }
        }
}

} // namespace

std::unique_ptr<XlsxSheetData> readSheet(XlsxBookData &book, const std::string &name, const std::string &part)
{
    // hasRels records whether the relationships were loaded, so code such as addPicture knows
    // whether it must create them.
    auto sheet = std::make_unique<XlsxSheetData>();
    sheet->name = name;
    sheet->part = part;
    book.parse(sheet->doc, part);
    pugi::xml_node root = sheet->doc.document_element();
    readSheetData(*sheet, childInOrder(root, "sheetData", kWorksheetOrder));
    readColumns(*sheet);
    readMerges(*sheet);
    if (book.has(sheet->relsPart())) {
        book.parse(sheet->rels, sheet->relsPart());
        sheet->hasRels = true;
    }
    return sheet;
}

} // namespace xlsx
