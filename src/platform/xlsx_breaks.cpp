/*
 * Adds manual page breaks after rows to a sheet's rowBreaks element, creating the element in
 * schema order and keeping its two counts in step with its brk children.
 */
#include "platform/xlsx_internal.h"

using namespace xlsx;

void XlsxSheet::addRowBreak(int row)
{
    checkCell(row, 1);
    pugi::xml_node breaks = childInOrder(m_data->doc.document_element(), "rowBreaks", kWorksheetOrder);
    int count = 0;
    for (pugi::xml_node b : breaks.children()) {
        if (!is(b, "brk"))
            continue;
        // A break after this row already exists, so the call adds nothing.
        if (b.attribute("id").as_int() == row)
            return;
        ++count;
    }
    pugi::xml_node brk = breaks.append_child((prefixOf(breaks) + "brk").c_str());
    setAttr(brk, "id", std::to_string(row));
    setAttr(brk, "max", "16383");
    setAttr(brk, "man", "1");
    // Both counts are the existing brk children plus the new one: two present give 3.
    setAttr(breaks, "count", std::to_string(count + 1));
    setAttr(breaks, "manualBreakCount", std::to_string(count + 1));
}
