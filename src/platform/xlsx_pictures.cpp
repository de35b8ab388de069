/*
 * Places a PNG picture on a worksheet, anchored at one cell at its pixel size. The sheet's drawing
 * is found through the worksheet's drawing element and its relationship. If there is none, a new
 * drawing part is made with its Override, relationship and drawing element. The image bytes then
 * become a new media part, linked from the drawing's relationships, and a oneCellAnchor
 * referencing that link is appended to the drawing.
 */
#include "platform/xlsx_internal.h"

#include <cstring>

using namespace xlsx;

void XlsxSheet::addPicture(int row, int col, const QByteArray &png)
{
    checkCell(row, col);
    XlsxBookData &book = *m_book.m_data;
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    // Checks only the 8-byte signature and that IHDR comes first. 24 bytes are required because
    // width and height sit at offsets 16 and 20.
    if (png.size() < 24 || std::memcmp(png.constData(), signature, 8) != 0 || png.mid(12, 4) != "IHDR")
        throw XlsxError(book.fail(QStringLiteral("рисунок для листа %1 не в формате PNG").arg(name())));
    // PNG stores numbers big-endian, most significant byte first.
    const auto be32 = [&](int at) {
        const auto *b = reinterpret_cast<const unsigned char *>(png.constData() + at);
        return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | b[3];
    };
    // For example, an image 100 pixels wide gives cx = 952500.
    const qint64 cx = qint64(be32(16)) * 9525; // pixels to EMU at 96 dpi
    const qint64 cy = qint64(be32(20)) * 9525;

    XlsxSheetData &d = *m_data;
    // The drawing relationship has to be added to the sheet's relationships, so a sheet without
    // them first gets an empty document.
    if (!d.hasRels) {
        newRelsDocument(d.rels);
        d.hasRels = true;
    }
    // drawingPart stays set on the sheet data, so finding or creating the drawing runs only for
    // the first picture, and later pictures reuse d.drawing.
    if (d.drawingPart.empty()) {
        pugi::xml_node root = d.doc.document_element();
        if (pugi::xml_node existing = child(root, "drawing")) {
            std::string id;
            // The id attribute is matched by local name, so it is found whatever prefix its
            // namespace uses.
            for (pugi::xml_attribute a : existing.attributes())
                if (std::strcmp(localName(a.name()), "id") == 0)
                    id = a.value();
            d.drawingPart = resolvePart(folderOf(d.part), relTarget(d.rels.document_element(), id));
            book.parse(d.drawing, d.drawingPart);
        } else {
            d.drawingPart = book.freeName("xl/drawings", "drawing", "xml");
            d.drawing.load_string(
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"/>",
                kParseFlags);
            // Storing the new drawing at once makes has and freeName treat its name as taken.
            book.put(d.drawingPart, serialize(d.drawing));
            book.addOverride(d.drawingPart, "application/vnd.openxmlformats-officedocument.drawing+xml");
            // The target is relative to the worksheet's folder, for example
            // ../drawings/drawing1.xml.
            const std::string target = "../drawings/" + d.drawingPart.substr(d.drawingPart.rfind('/') + 1);
            const std::string id = addRelationship(d.rels.document_element(), "drawing", target);
            pugi::xml_node drawing = childInOrder(root, "drawing", kWorksheetOrder);
            drawing.append_attribute("xmlns:r") = kRelNs;
            drawing.append_attribute("r:id") = id.c_str();
        }
    }
    const std::string media = book.freeName("xl/media", "image", "png");
    book.put(media, std::string(png.constData(), std::size_t(png.size())));
    book.addDefault("png", "image/png");

    // The drawing's relationships are read back from the book, or started empty. The image link is
    // added, and the document is stored again each time.
    const std::string drawingRels = relsPathOf(d.drawingPart);
    pugi::xml_document rels;
    if (book.has(drawingRels))
        book.parse(rels, drawingRels);
    else
        newRelsDocument(rels);
    const std::string imageId =
        addRelationship(rels.document_element(), "image", "../media/" + media.substr(media.rfind('/') + 1));
    book.put(drawingRels, serialize(rels));

    pugi::xml_node wsDr = d.drawing.document_element();
    const std::string p = prefixOf(wsDr);
    const auto anchors = wsDr.children();
    // Counts the anchors already in the drawing. For example, with two existing anchors the new
    // one is named Picture 3 and gets cNvPr id 4.
    const int pictureId = int(std::distance(anchors.begin(), anchors.end())) + 1;
    // row and col are one-based here and zero-based in the anchor. The same cx and cy set both the
    // anchor extent and the shape size. The a and r namespaces are declared on the anchor itself,
    // so the text parses on its own.
    const std::string anchorXml =
        "<" + p +
        "oneCellAnchor xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"" +
        kRelNs + "\"><" + p + "from><" + p + "col>" + std::to_string(col - 1) + "</" + p + "col><" + p +
        "colOff>0</" + p + "colOff><" + p + "row>" + std::to_string(row - 1) + "</" + p + "row><" + p +
        "rowOff>0</" + p + "rowOff></" + p + "from><" + p + "ext cx=\"" + std::to_string(cx) + "\" cy=\"" +
        std::to_string(cy) + "\"/><" + p + "pic><" + p + "nvPicPr><" + p + "cNvPr id=\"" +
        std::to_string(pictureId + 1) + "\" name=\"Picture " + std::to_string(pictureId) + "\"/><" + p +
        "cNvPicPr><a:picLocks noChangeAspect=\"1\"/></" + p + "cNvPicPr></" + p + "nvPicPr><" + p +
        "blipFill><a:blip r:embed=\"" + imageId + "\"/><a:stretch><a:fillRect/></a:stretch></" + p +
        "blipFill><" + p + "spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + std::to_string(cx) +
        "\" cy=\"" + std::to_string(cy) + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></" +
        p + "spPr></" + p + "pic><" + p + "clientData/></" + p + "oneCellAnchor>";
    pugi::xml_document fragment;
    // The anchor is parsed as a separate document, and its root is copied into the drawing.
    fragment.load_string(anchorXml.c_str(), kParseFlags);
    wsDr.append_copy(fragment.document_element());
}
