#include "platform/xlsx_internal.h"

#include <QDir>
#include <QFile>

#include <zip.h>

#include <algorithm>
#include <set>

using namespace xlsx;

// --- the parts in memory -----------------------------------------------------

QString XlsxBookData::fail(const QString &what) const
{
    return QStringLiteral("Файл %1: %2").arg(QDir::toNativeSeparators(path), what);
}

bool XlsxBookData::has(const std::string &name) const
{
    const auto found = index.find(name);
    return found != index.end() && !entries[found->second].removed;
}

const std::string &XlsxBookData::part(const std::string &name) const
{
    const auto found = index.find(name);
    if (found == index.end() || entries[found->second].removed)
        throw XlsxError(fail(QStringLiteral("нет части %1, это не книга Excel").arg(fromStd(name))));
    return entries[found->second].data;
}

void XlsxBookData::put(const std::string &name, std::string data)
{
    const auto found = index.find(name);
    if (found != index.end()) {
        entries[found->second].data = std::move(data);
        entries[found->second].removed = false;
        return;
    }
    index[name] = entries.size();
    entries.push_back({name, std::move(data), false});
}

void XlsxBookData::remove(const std::string &name)
{
    const auto found = index.find(name);
    if (found != index.end())
        entries[found->second].removed = true;
}

void XlsxBookData::parse(pugi::xml_document &doc, const std::string &name) const
{
    const std::string &data = part(name);
    const pugi::xml_parse_result r =
        doc.load_buffer(data.data(), data.size(), kParseFlags, pugi::encoding_utf8);
    if (!r)
        throw XlsxError(fail(QStringLiteral("часть %1 испорчена: %2").arg(fromStd(name), r.description())));
}

std::string XlsxBookData::freeName(const std::string &folder, const std::string &stem,
                                   const std::string &ext) const
{
    for (int n = 1;; ++n) {
        const std::string name = folder + "/" + stem + std::to_string(n) + "." + ext;
        if (!has(name))
            return name;
    }
}

void XlsxBookData::addOverride(const std::string &part, const char *type)
{
    pugi::xml_node types = contentTypes.document_element();
    pugi::xml_node o = types.append_child((prefixOf(types) + "Override").c_str());
    o.append_attribute("PartName") = ("/" + part).c_str();
    o.append_attribute("ContentType") = type;
}

void XlsxBookData::addDefault(const char *extension, const char *type)
{
    pugi::xml_node types = contentTypes.document_element();
    for (pugi::xml_node d : types.children())
        if (is(d, "Default") && QString::fromUtf8(d.attribute("Extension").value())
                                        .compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
            return;
    pugi::xml_node d = types.prepend_child((prefixOf(types) + "Default").c_str());
    d.append_attribute("Extension") = extension;
    d.append_attribute("ContentType") = type;
}

namespace xlsx {

// --- part names and relationships --------------------------------------------

std::string resolvePart(const std::string &folder, const std::string &target)
{
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    std::vector<std::string> parts;
    std::string whole = folder.empty() ? target : folder + "/" + target;
    std::size_t i = 0;
    while (i <= whole.size()) {
        const std::size_t slash = std::min(whole.find('/', i), whole.size());
        const std::string part = whole.substr(i, slash - i);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = slash + 1;
    }
    std::string out;
    for (const auto &p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

std::string folderOf(const std::string &part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash);
}

std::string relsPathOf(const std::string &part)
{
    const std::string folder = folderOf(part);
    const std::string file = part.substr(folder.empty() ? 0 : folder.size() + 1);
    return (folder.empty() ? "" : folder + "/") + "_rels/" + file + ".rels";
}

std::string relTarget(const pugi::xml_node &rels, const std::string &id)
{
    for (pugi::xml_node r : rels.children())
        if (is(r, "Relationship") && id == r.attribute("Id").value())
            return r.attribute("Target").value();
    return {};
}

std::string addRelationship(pugi::xml_node rels, const std::string &type, const std::string &target)
{
    std::set<std::string> used;
    for (pugi::xml_node r : rels.children())
        used.insert(r.attribute("Id").value());
    int n = 1;
    while (used.count("rId" + std::to_string(n)))
        ++n;
    const std::string id = "rId" + std::to_string(n);
    pugi::xml_node r = rels.append_child((prefixOf(rels) + "Relationship").c_str());
    r.append_attribute("Id") = id.c_str();
    r.append_attribute("Type") = (kRelTypeBase + type).c_str();
    r.append_attribute("Target") = target.c_str();
    return id;
}

void newRelsDocument(pugi::xml_document &doc)
{
    doc.load_string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>",
                    kParseFlags);
}

// --- the zip file ------------------------------------------------------------

void readZip(XlsxBookData &book)
{
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(book.path).constData(), ZIP_RDONLY, &code);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw XlsxError(
            QStringLiteral("Не удалось открыть файл %1: %2").arg(QDir::toNativeSeparators(book.path), text));
    }
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        zip_file_t *file = zip_stat_index(zip, zip_uint64_t(i), 0, &st) == 0
                               ? zip_fopen_index(zip, zip_uint64_t(i), 0)
                               : nullptr;
        std::string data(st.size, '\0');
        const bool ok = file && zip_fread(file, data.data(), st.size) == zip_int64_t(st.size);
        if (file)
            zip_fclose(file);
        if (!ok) {
            const QString text = QString::fromLocal8Bit(zip_strerror(zip));
            zip_discard(zip);
            throw XlsxError(QStringLiteral("Не удалось прочитать файл %1: %2")
                                .arg(QDir::toNativeSeparators(book.path), text));
        }
        book.put(st.name, std::move(data));
    }
    zip_discard(zip);
}

void dropCalcChain(XlsxBookData &d)
{
    pugi::xml_node rels = d.workbookRels.document_element();
    for (pugi::xml_node r = rels.first_child(); r;) {
        pugi::xml_node next = r.next_sibling();
        if (std::string(r.attribute("Type").value()).ends_with("/calcChain")) {
            const std::string part = resolvePart(folderOf(d.workbookPart), r.attribute("Target").value());
            d.remove(part);
            for (pugi::xml_node o : d.contentTypes.document_element().children())
                if (("/" + part) == o.attribute("PartName").value()) {
                    d.contentTypes.document_element().remove_child(o);
                    break;
                }
            rels.remove_child(r);
        }
        r = next;
    }
}

void writeZip(const XlsxBookData &d, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw XlsxError(QStringLiteral("Не удалось сохранить файл %1: %2").arg(shown, text));
    }
    auto fail = [&]() {
        const QString text = QString::fromLocal8Bit(zip_strerror(zip));
        zip_discard(zip);
        throw XlsxError(QStringLiteral("Не удалось сохранить файл %1: %2").arg(shown, text));
    };
    for (const auto &e : d.entries) {
        if (e.removed)
            continue;
        zip_source_t *source = zip_source_buffer(zip, e.data.data(), e.data.size(), 0);
        if (!source)
            fail();
        const zip_int64_t index =
            zip_file_add(zip, e.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            fail();
        }
        // Fast deflate: the sheets are large and compress well even so.
        if (zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) != 0)
            fail();
    }
    if (zip_close(zip) != 0)
        fail();
}

} // namespace xlsx
