/*
 * Inserts, deletes and copies rows, deletes columns, and merges cells on a worksheet held in
 * memory. Row inserts and deletes go through XlsxBook::shiftRowsOf, because formulas on every
 * sheet and the workbook's defined names may refer to the moved rows. The sheet's row map, merges,
 * and the ranges stored in its XML move too. A positive count inserts and a negative one deletes
 * in all the shift helpers. Column deletion and row copying change only this sheet's cells, column
 * ranges and merges.
 */
#include "platform/xlsx_internal.h"
#include "platform/xlsx_refs.h"

#include <algorithm>

using namespace xlsx;

namespace {

bool overlapsRows(const XlsxRange &r, int first, int last)
{
    // True when the range shares at least one row with first..last.
    return r.firstRow <= last && r.lastRow >= first;
}

void shiftRows(std::map<int, Row> &rows, int at, int count)
{
    // Row nodes are moved into a new map so their keys can change without copying the rows. For
    // example, count -2 at 5 drops rows 5 and 6 and turns row 7 into 5, while count 2 at 5 turns
    // row 5 into 7. A row pushed past kMaxRow is dropped.
    std::map<int, Row> moved;
    const int removedEnd = count < 0 ? at - count - 1 : at - 1;
    for (auto it = rows.begin(); it != rows.end();) {
        auto node = rows.extract(it++);
        int &key = node.key();
        if (count < 0 && key >= at && key <= removedEnd)
            continue;
        if (key >= at)
            key += count;
        if (key > xlsx::kMaxRow)
            continue;
        // Keys keep their rising order after the shift, so inserting at the end keeps the map in
        // order.
        moved.insert(moved.end(), std::move(node));
    }
    rows.swap(moved);
}

void shiftMerges(std::vector<XlsxRange> &merges, int at, int count)
{
    std::vector<XlsxRange> kept;
    for (XlsxRange m : merges) {
        // Merges that shiftSpan drops disappear, and a merge reduced to a single cell is dropped
        // as well.
        const auto span = xlsx::shiftSpan(m.firstRow, m.lastRow, at, count);
        if (!span)
            continue;
        m.firstRow = span->first;
        m.lastRow = span->second;
        if (m.firstRow != m.lastRow || m.firstCol != m.lastCol)
            kept.push_back(m);
    }
    merges.swap(kept);
}

// Ranges kept in the sheet's XML: hyperlinks, conditional formats, validations.
void shiftSheetRanges(pugi::xml_node root, const std::string &sheetName, int at, int count)
{
    // An empty shifted list means every range in the attribute was removed, so the element is
    // marked for deletion. Marked elements are removed after the walk so the loop is not
    // disturbed. Conditional-format formulas are shifted as formulas on the shifted sheet itself.
    auto shiftAttr = [&](pugi::xml_node node, const char *attr) {
        const std::string shifted = xlsx::shiftRangeList(node.attribute(attr).value(), at, count);
        if (shifted.empty())
            return false;
        node.attribute(attr).set_value(shifted.c_str());
        return true;
    };
    std::vector<pugi::xml_node> gone;
    for (pugi::xml_node section : root.children()) {
        if (is(section, "conditionalFormatting")) {
            if (!shiftAttr(section, "sqref"))
                gone.push_back(section);
            for (pugi::xml_node rule : section.children())
                for (pugi::xml_node f : rule.children())
                    if (is(f, "formula"))
                        f.text().set(
                            xlsx::shiftFormulaRows(f.child_value(), sheetName, true, at, count).c_str());
        } else if (is(section, "dataValidations") || is(section, "hyperlinks")) {
            const char *attr = is(section, "hyperlinks") ? "ref" : "sqref";
            for (pugi::xml_node item : section.children())
                if (item.type() == pugi::node_element && !shiftAttr(item, attr))
                    gone.push_back(item);
        }
    }
    for (pugi::xml_node n : gone)
        n.parent().remove_child(n);
}

} // namespace

void XlsxSheet::deleteRows(int row, int count)
{
    // Does nothing for a non-positive count. Checks the first row, then shifts with a negative
    // count.
    if (count <= 0)
        return;
    checkCell(row, 1);
    m_book.shiftRowsOf(*this, row, -count);
}

void XlsxSheet::insertRows(int row, int count)
{
    // Does nothing for a non-positive count. Checks the first row, then shifts everything from
    // there down by count.
    if (count <= 0)
        return;
    checkCell(row, 1);
    m_book.shiftRowsOf(*this, row, count);
}

void XlsxSheet::deleteColumns(int col, int count)
{
    // Deletes columns col..col+count-1 of this sheet. For example, count 2 at column 3 erases
    // columns 3 and 4 and moves column 7 to 5. Column ranges and merges are cut or shifted with
    // shiftSpan, and merges left as a single cell are dropped.
    if (count <= 0)
        return;
    checkCell(1, col);
    const int last = col + count - 1;
    for (auto &[r, row] : m_data->rows) {
        std::erase_if(row.cells, [&](const Cell &c) { return c.col >= col && c.col <= last; });
        for (Cell &c : row.cells)
            if (c.col > last)
                c.col -= count;
    }
    std::vector<ColRange> cols;
    for (ColRange c : m_data->cols) {
        const auto span = xlsx::shiftSpan(c.min, c.max, col, -count);
        if (!span)
            continue;
        c.min = span->first;
        c.max = span->second;
        cols.push_back(std::move(c));
    }
    m_data->cols.swap(cols);
    std::vector<XlsxRange> merges;
    for (XlsxRange m : m_data->merges) {
        const auto span = xlsx::shiftSpan(m.firstCol, m.lastCol, col, -count);
        if (!span)
            continue;
        m.firstCol = span->first;
        m.lastCol = span->second;
        if (m.firstRow != m.lastRow || m.firstCol != m.lastCol)
            merges.push_back(m);
    }
    m_data->merges.swap(merges);
}

void XlsxBook::shiftRowsOf(XlsxSheet &target, int at, int count)
{
    // same tells shiftFormulaRows whether a formula sits on the shifted sheet, which is needed to
    // handle references without a sheet name. Array ranges are shifted only on that sheet, and
    // defined names are treated as lying off it.
    XlsxSheetData &d = *target.m_data;
    shiftRows(d.rows, at, count);
    shiftMerges(d.merges, at, count);
    shiftSheetRanges(d.doc.document_element(), d.name, at, count);
    for (auto &sheet : m_sheets) {
        const bool same = sheet.get() == &target;
        for (auto &[r, row] : sheet->m_data->rows)
            for (Cell &c : row.cells) {
                if (!c.formula)
                    continue;
                c.formula->text = xlsx::shiftFormulaRows(c.formula->text, d.name, same, at, count);
                if (same && !c.formula->arrayRef.empty())
                    c.formula->arrayRef = xlsx::shiftRangeList(c.formula->arrayRef, at, count);
            }
    }
    pugi::xml_node names = child(m_data->workbook.document_element(), "definedNames");
    for (pugi::xml_node n : names.children())
        if (is(n, "definedName"))
            n.text().set(xlsx::shiftFormulaRows(n.child_value(), d.name, false, at, count).c_str());
}

void XlsxSheet::copyRows(int firstRow, int lastRow, int destRow)
{
    // Copies rows firstRow..lastRow to start at destRow, replacing the destination rows,
    // translating formulas by the row distance and copying merges that lie wholly in the source.
    // The sources are cloned before the destination is cleared, so an overlapping copy still takes
    // the original contents. For example, rows 2..3 to row 10 give delta 8 and fill rows 10 and
    // 11.
    if (lastRow < firstRow)
        return;
    checkCell(firstRow, 1);
    checkCell(destRow + (lastRow - firstRow), 1);
    const int delta = destRow - firstRow;
    std::vector<std::pair<int, Row>> copies;
    for (auto it = m_data->rows.lower_bound(firstRow); it != m_data->rows.end() && it->first <= lastRow;
         ++it) {
        Row copy = it->second.clone();
        for (Cell &c : copy.cells)
            if (c.formula)
                c.formula->text = xlsx::translateFormula(c.formula->text, delta, 0);
        copies.emplace_back(it->first + delta, std::move(copy));
    }
    std::vector<XlsxRange> sourceMerges;
    for (const XlsxRange &m : m_data->merges)
        if (m.firstRow >= firstRow && m.lastRow <= lastRow)
            sourceMerges.push_back(m);
    const int destLast = destRow + (lastRow - firstRow);
    m_data->rows.erase(m_data->rows.lower_bound(destRow), m_data->rows.upper_bound(destLast));
    std::erase_if(m_data->merges, [&](const XlsxRange &m) { return overlapsRows(m, destRow, destLast); });
    for (auto &[r, row] : copies)
        m_data->rows[r] = std::move(row);
    for (XlsxRange m : sourceMerges) {
        m.firstRow += delta;
        m.lastRow += delta;
        m_data->merges.push_back(m);
    }
}

void XlsxSheet::mergeCells(const XlsxRange &range)
{
    // Any merge that touches the range is removed first, so the new range overlaps none of the
    // merges kept. Only the bottom-right corner is checked.
    checkCell(range.lastRow, range.lastCol);
    std::erase_if(m_data->merges, [&](const XlsxRange &m) {
        return m.firstRow <= range.lastRow && m.lastRow >= range.firstRow && m.firstCol <= range.lastCol &&
               m.lastCol >= range.firstCol;
    });
    m_data->merges.push_back(range);
}

QList<XlsxRange> XlsxSheet::mergedRanges() const
{
    // Returns a copy, so later changes to the sheet do not affect it.
    return QList<XlsxRange>(m_data->merges.begin(), m_data->merges.end());
}
