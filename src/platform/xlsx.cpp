/*
 * Holds the XML helpers that the xlsx layer edits with, and the workbook's open and save paths.
 * The constructor reads every zip entry and follows the root relationships to the workbook part.
 * From the workbook's own relationships it finds the styles and shared strings, then builds one
 * XlsxSheet for each worksheet entry whose part exists in the package. A missing styles part is
 * created, related and registered, so format changes always have a part to write into. Saving puts
 * each sheet's XML (and its relationships and drawing when present) back into the in-memory
 * entries, drops the calculation chain and asks for a full recalculation on load. It then rewrites
 * the workbook, its relationships, styles and content types, and zips everything to the path.
 */
#include "platform/xlsx.h"

#include "platform/xlsx_internal.h"

#include <QDir>
#include <QFileInfo>

using namespace xlsx;

namespace xlsx {

// --- XML helpers -------------------------------------------------------------

std::string prefixOf(const pugi::xml_node &node)
{
    // Keeps the colon: "x:sheetData" gives "x:", so prefix plus local name builds a sibling with
    // the parent's prefix; an unprefixed name gives "".
    const char *name = node.name();
    const char *colon = std::strchr(name, ':');
    return colon ? std::string(name, colon - name + 1) : std::string();
}

pugi::xml_node childInOrder(pugi::xml_node parent, const char *local, const std::vector<const char *> &order)
{
    // An existing child of that local name is returned unchanged, so repeated calls never add a
    // second element.
    if (pugi::xml_node existing = child(parent, local))
        return existing;
    const auto position = [&](const char *name) {
        for (std::size_t i = 0; i < order.size(); ++i)
            if (std::strcmp(order[i], name) == 0)
                return int(i);
        return -1;
    };
    // A name absent from order ranks -1; then every listed sibling ranks later, and the new child
    // goes before the first listed element.
    const int mine = position(local);
    const std::string name = prefixOf(parent) + local;
    // With kWorksheetOrder, adding "rowBreaks" (rank 23) to a sheet holding sheetData, pageMargins
    // and drawing stops at drawing (rank 29), the first later-ranked child; unlisted siblings (-1)
    // never stop the scan.
    for (pugi::xml_node c : parent.children()) {
        if (c.type() == pugi::node_element && position(localName(c.name())) > mine)
            return parent.insert_child_before(name.c_str(), c);
    }
    // No sibling ranks later, so the child goes last.
    return parent.append_child(name.c_str());
}

void setAttr(pugi::xml_node node, const char *name, const std::string &value)
{
    // The attribute is overwritten in place or appended, so it keeps its position and never
    // appears twice.
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value.c_str());
}

// The child order of a worksheet root, used by childInOrder for elements such as rowBreaks.
const std::vector<const char *> kWorksheetOrder = {"sheetPr",
                                                   "dimension",
                                                   "sheetViews",
                                                   "sheetFormatPr",
                                                   "cols",
                                                   "sheetData",
                                                   "sheetCalcPr",
                                                   "sheetProtection",
                                                   "protectedRanges",
                                                   "scenarios",
                                                   "autoFilter",
                                                   "sortState",
                                                   "dataConsolidate",
                                                   "customSheetViews",
                                                   "mergeCells",
                                                   "phoneticPr",
                                                   "conditionalFormatting",
                                                   "dataValidations",
                                                   "hyperlinks",
                                                   "printOptions",
                                                   "pageMargins",
                                                   "pageSetup",
                                                   "headerFooter",
                                                   "rowBreaks",
                                                   "colBreaks",
                                                   "customProperties",
                                                   "cellWatches",
                                                   "ignoredErrors",
                                                   "smartTags",
                                                   "drawing",
                                                   "legacyDrawing",
                                                   "legacyDrawingHF",
                                                   "picture",
                                                   "oleObjects",
                                                   "controls",
                                                   "webPublishItems",
                                                   "tableParts",
                                                   "extLst"};

// The same ordering for the workbook root; saveAs uses it to place calcPr.
const std::vector<const char *> kWorkbookOrder = {"fileVersion",    "fileSharing",
                                                  "workbookPr",     "workbookProtection",
                                                  "bookViews",      "sheets",
                                                  "functionGroups", "externalReferences",
                                                  "definedNames",   "calcPr",
                                                  "oleSize",        "customWorkbookViews",
                                                  "pivotCaches",    "smartTagPr",
                                                  "smartTagTypes",  "webPublishing",
                                                  "fileRecoveryPr", "webPublishObjects",
                                                  "extLst"};

namespace {

// Collects pugixml output into one std::string; write may be called many times, and each chunk is
// appended.
struct StringWriter final : pugi::xml_writer
{
    std::string text;
    void write(const void *data, size_t size) override { text.append(static_cast<const char *>(data), size); }
};

} // namespace

std::string serialize(const pugi::xml_document &doc)
{
    StringWriter w;
    // kParseFlags keep a parsed declaration and kSaveFlags suppress pugixml's own, so one is added
    // here only when the document has none, and it is never written twice.
    if (doc.first_child().type() != pugi::node_declaration)
        w.text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    doc.save(w, "", kSaveFlags, pugi::encoding_utf8);
    return std::move(w.text);
}

// Prints a single node without any declaration.
std::string serialize(const pugi::xml_node &node)
{
    StringWriter w;
    node.print(w, "", kSaveFlags, pugi::encoding_utf8);
    return std::move(w.text);
}

} // namespace xlsx

// --- the book ----------------------------------------------------------------

XlsxBook::XlsxBook(const QString &path) : m_data(std::make_unique<XlsxBookData>())
{
    XlsxBookData &d = *m_data;
    d.path = path;
    // The file is checked before the zip is read, so a wrong path gives a not-found message
    // instead of a package error.
    if (!QFileInfo(path).isFile())
        throw XlsxError(QStringLiteral("Файл не найден: %1").arg(QDir::toNativeSeparators(path)));
    readZip(d);
    d.parse(d.contentTypes, "[Content_Types].xml");
    pugi::xml_document rootRels;
    d.parse(rootRels, "_rels/.rels");
    // The officeDocument relationship of the package root names the workbook part, resolved
    // against the root folder ""; if several match, the last one wins.
    for (pugi::xml_node r : rootRels.document_element().children())
        if (std::string(r.attribute("Type").value()).ends_with("/officeDocument"))
            d.workbookPart = resolvePart("", r.attribute("Target").value());
    if (d.workbookPart.empty())
        throw XlsxError(d.fail(QStringLiteral("нет книги, это не файл Excel")));
    d.parse(d.workbook, d.workbookPart);
    const std::string folder = folderOf(d.workbookPart);
    const std::string relsPart = relsPathOf(d.workbookPart);
    d.parse(d.workbookRels, relsPart);
    pugi::xml_node wb = d.workbook.document_element();
    // date1904 accepts "1" or "true"; a missing workbookPr or attribute reads as "" and keeps the
    // 1900 date system.
    const std::string date1904 = child(wb, "workbookPr").attribute("date1904").value();
    d.date1904 = date1904 == "1" || date1904 == "true";

    // Targets are relative to the workbook's folder, in the manner of "xl/worksheets" +
    // "../drawings/d.xml" giving "xl/drawings/d.xml". Shared strings are read here, before any
    // sheet is built.
    for (pugi::xml_node r : d.workbookRels.document_element().children()) {
        const std::string type = r.attribute("Type").value();
        const std::string target = resolvePart(folder, r.attribute("Target").value());
        if (type.ends_with("/styles"))
            d.stylesPart = target;
        else if (type.ends_with("/sharedStrings"))
            readSharedStrings(d, target);
    }
    // Bold, fills, wrapping and dates all derive new cell formats from the styles part, so a book
    // without one gets a minimal part, a relationship to it and a content-type override.
    if (d.stylesPart.empty()) {
        d.stylesPart = resolvePart(folder, "styles.xml");
        d.put(d.stylesPart, kEmptyStyles);
        addRelationship(d.workbookRels.document_element(), "styles", "styles.xml");
        d.addOverride(d.stylesPart, "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
    }
    // A part created just above is parsed back as well, so Styles works on the same document that
    // saveAs writes out.
    d.parse(d.styles.doc, d.stylesPart);
    d.styles.load();

    // The sheets keep the workbook's order; entries that are not sheet elements are passed over.
    for (pugi::xml_node s : child(wb, "sheets").children()) {
        if (!is(s, "sheet"))
            continue;
        std::string id;
        // The relationship id is the attribute whose local name is id and that carries a prefix,
        // such as r:id, whatever that prefix is.
        for (pugi::xml_attribute a : s.attributes())
            if (std::strcmp(localName(a.name()), "id") == 0 && std::strchr(a.name(), ':'))
                id = a.value();
        const std::string target = relTarget(d.workbookRels.document_element(), id);
        // An entry whose id has no relationship is skipped and gets no index, so sheet numbers
        // count only the sheets kept.
        if (target.empty())
            continue;
        const std::string part = resolvePart(folder, target);
        if (!d.has(part))
            continue; // a chart sheet or a dangling entry: kept as it is
        // XlsxSheet's constructor is private; XlsxBook is its friend, but make_unique is not, so
        // new is called here directly.
        m_sheets.push_back(std::unique_ptr<XlsxSheet>(
            new XlsxSheet(*this, readSheet(d, s.attribute("name").value(), part))));
    }
    // A book without any readable worksheet is refused, so sheet(1) exists for every constructed
    // book.
    if (m_sheets.empty())
        throw XlsxError(d.fail(QStringLiteral("в книге нет листов")));
}

XlsxBook::~XlsxBook() = default;

QString XlsxBook::path() const
{
    return m_data->path;
}

int XlsxBook::sheetCount() const
{
    return int(m_sheets.size());
}

XlsxSheet &XlsxBook::sheet(int index)
{
    // Indices are 1-based: with three sheets, 1 to 3 map to elements 0 to 2, and 0 or 4 throws.
    if (index < 1 || index > int(m_sheets.size()))
        throw XlsxError(m_data->fail(QStringLiteral("нет листа %1").arg(index)));
    return *m_sheets[std::size_t(index - 1)];
}

void XlsxBook::save()
{
    saveAs(m_data->path);
}

void XlsxBook::saveAs(const QString &path)
{
    XlsxBookData &d = *m_data;
    // sheetText rebuilds each sheet's XML from its rows, columns and merges, and the result
    // replaces the entry of the sheet's part.
    for (auto &sheet : m_sheets) {
        XlsxSheetData &s = *sheet->m_data;
        d.put(s.part, sheetText(s));
        if (s.hasRels)
            d.put(s.relsPart(), serialize(s.rels));
        if (!s.drawingPart.empty())
            d.put(s.drawingPart, serialize(s.drawing));
    }
    dropCalcChain(d);
    // calcPr is created in schema order if missing. fullCalcOnLoad makes the next program compute
    // every formula, and setFormula relies on this because it stores no result.
    pugi::xml_node calc = childInOrder(d.workbook.document_element(), "calcPr", kWorkbookOrder);
    setAttr(calc, "fullCalcOnLoad", "1");
    // The workbook XML is serialized after calcPr was set, so the flag reaches the file.
    d.put(d.workbookPart, serialize(d.workbook));
    d.put(relsPathOf(d.workbookPart), serialize(d.workbookRels));
    d.put(d.stylesPart, serialize(d.styles.doc));
    d.put("[Content_Types].xml", serialize(d.contentTypes));
    writeZip(d, path);
    // path changes only after writeZip returns; if writeZip throws, save() still targets the old
    // file.
    d.path = path;
}
