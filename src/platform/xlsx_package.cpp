/*
 * Keeps an xlsx package in memory as named parts, reads them from a zip archive through libzip,
 * and writes them back as a zip built by hand. XlsxBookData stores the parts in entries, with an
 * index from part name to position. Removing a part only flags its entry, so positions stay valid
 * and a write keeps the order the parts were read or added in. Helpers resolve relationship
 * targets to part names, add relationships and content-type entries, and drop the calculation
 * chain. writeZip deflates each live part with libdeflate when TEVO_HAVE_LIBDEFLATE is defined, or
 * with zlib otherwise, and replaces the target file only after all bytes are written.
 */
#include "platform/xlsx_internal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <zip.h>
#include <zlib.h>
#ifdef TEVO_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <algorithm>
#include <set>

using namespace xlsx;

// --- the parts in memory -----------------------------------------------------

QString XlsxBookData::fail(const QString &what) const
{
    // Only builds the message text, with the path in the platform's separators; callers wrap it in
    // an XlsxError and throw it.
    return QStringLiteral("Файл %1: %2").arg(QDir::toNativeSeparators(path), what);
}

// A name counts as present only if it is indexed and its entry is not flagged as removed, so a
// removed part looks absent to has and part alike.
bool XlsxBookData::has(const std::string &name) const
{
    const auto found = index.find(name);
    return found != index.end() && !entries[found->second].removed;
}

// Throws when the name is unknown or removed, so callers can use the returned text without
// checking has first.
const std::string &XlsxBookData::part(const std::string &name) const
{
    const auto found = index.find(name);
    if (found == index.end() || entries[found->second].removed)
        throw XlsxError(fail(QStringLiteral("нет части %1, это не книга Excel").arg(fromStd(name))));
    return entries[found->second].data;
}

// An existing name, even a removed one, is revived in place and keeps its position in the write
// order. A new name is appended and indexed by its position.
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

// Only flags the entry and leaves the name indexed, so a later put reuses the same slot. An
// unknown name is ignored.
void XlsxBookData::remove(const std::string &name)
{
    const auto found = index.find(name);
    if (found != index.end())
        entries[found->second].removed = true;
}

// The stored bytes are parsed as UTF-8 with the shared kParseFlags. A missing part throws from
// part, and a malformed one throws with the parser's description.
void XlsxBookData::parse(pugi::xml_document &doc, const std::string &name) const
{
    const std::string &data = part(name);
    const pugi::xml_parse_result r =
        doc.load_buffer(data.data(), data.size(), kParseFlags, pugi::encoding_utf8);
    if (!r)
        throw XlsxError(fail(QStringLiteral("часть %1 испорчена: %2").arg(fromStd(name), r.description())));
}

// Tries stem1, stem2 and so on, and returns the first name that has reports absent. For example,
// with xl/media/image1.png and image2.png present, it returns xl/media/image3.png. The name of a
// removed part counts as free.
std::string XlsxBookData::freeName(const std::string &folder, const std::string &stem,
                                   const std::string &ext) const
{
    for (int n = 1;; ++n) {
        const std::string name = folder + "/" + stem + std::to_string(n) + "." + ext;
        if (!has(name))
            return name;
    }
}

// Uses the root's namespace prefix for the new element. The part name gets a leading slash because
// content-type part names are absolute, while names in the book are kept without one.
void XlsxBookData::addOverride(const std::string &part, const char *type)
{
    pugi::xml_node types = contentTypes.document_element();
    pugi::xml_node o = types.append_child((prefixOf(types) + "Override").c_str());
    o.append_attribute("PartName") = ("/" + part).c_str();
    o.append_attribute("ContentType") = type;
}

// Adds a Default only when no Default for the extension exists, compared case-insensitively, so
// calling this for every picture adds the entry once. The new entry is put first, ahead of the
// existing entries.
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
    // An absolute target only loses its slash. A relative one is joined to the folder and
    // normalised. For example, folder xl/worksheets with target ../drawings/drawing1.xml gives
    // xl/drawings/drawing1.xml.
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    std::vector<std::string> parts;
    std::string whole = folder.empty() ? target : folder + "/" + target;
    std::size_t i = 0;
    // The loop runs until i passes the end, so the segment after the last slash is also taken. A
    // '..' at the top is dropped instead of leaving the package, and empty and '.' segments are
    // skipped.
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

// For example, xl/workbook.xml gives xl, and a part at the top level gives an empty string.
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

// Returns the Target text as written, still relative to the part's folder. An unknown id gives an
// empty string.
std::string relTarget(const pugi::xml_node &rels, const std::string &id)
{
    for (pugi::xml_node r : rels.children())
        if (is(r, "Relationship") && id == r.attribute("Id").value())
            return r.attribute("Target").value();
    return {};
}

// Picks the lowest rIdN that no child uses. For example, with rId1 and rId3 taken, it returns
// rId2. The type is given as a suffix to kRelTypeBase, and the caller uses the returned id to
// reference the target.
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

// Replaces whatever doc held with an empty relationships root.
void newRelsDocument(pugi::xml_document &doc)
{
    doc.load_string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>",
                    kParseFlags);
}

// --- the zip file ------------------------------------------------------------

void readZip(XlsxBookData &book)
{
    // Every entry is read whole and stored with put under its archive name, in archive order,
    // which is also the order writeZip writes them back in.
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(book.path).constData(), ZIP_RDONLY, &code);
    // On an open failure libzip gives only an error code, so the code is turned into text through
    // a temporary zip_error_t.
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
        // If the stat fails, file stays null, and the entry is then reported the same way as a
        // failed or short read.
        zip_file_t *file = zip_stat_index(zip, zip_uint64_t(i), 0, &st) == 0
                               ? zip_fopen_index(zip, zip_uint64_t(i), 0)
                               : nullptr;
        std::string data(st.size, '\0');
        const bool ok = file && zip_fread(file, data.data(), st.size) == zip_int64_t(st.size);
        if (file)
            zip_fclose(file);
        if (!ok) {
            const QString text = QString::fromLocal8Bit(zip_strerror(zip));
            // zip_discard closes the archive without writing anything back to it.
            zip_discard(zip);
            throw XlsxError(QStringLiteral("Не удалось прочитать файл %1: %2")
                                .arg(QDir::toNativeSeparators(book.path), text));
        }
        book.put(st.name, std::move(data));
    }
    zip_discard(zip);
}

// Removes each calcChain relationship of the workbook, together with the part it points to and
// that part's Override. next is taken before r may be removed, because a removed node no longer
// leads to its sibling.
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

namespace {

void put16(std::string &out, unsigned value)
{
    // Zip fields are little-endian. For example, 0x0102 is appended as the bytes 02 01.
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void put32(std::string &out, std::uint32_t value)
{
    // The low half goes first, keeping the whole value little-endian.
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// The time of a zip entry: two-second steps, local time, as the format has it.
std::pair<unsigned, unsigned> dosTimeAndDate(const QDateTime &when)
{
    // The time word holds hours from bit 11, minutes from bit 5 and halved seconds in the low
    // bits. For example, 14:30:45 gives 14<<11 | 30<<5 | 22 = 29654. The date word holds years
    // since 1980 from bit 9, then month and day. A year before 1980 cannot be held, so 1980-01-01
    // is used, which is (1 << 5) | 1 with a year offset of 0.
    const QDate d = when.date();
    const QTime t = when.time();
    if (d.year() < 1980)
        return {0, (1 << 5) | 1};
    return {unsigned(t.hour() << 11 | t.minute() << 5 | t.second() / 2),
            unsigned((d.year() - 1980) << 9 | d.month() << 5 | d.day())};
}

// One part compressed with the fastest level of deflate in a single pass over
// the whole text; empty parts are stored.
struct Packed
{
    // Holds the deflated bytes when deflated is true. For an empty part it stays empty, and the
    // part is stored as is.
    std::string data;
    // CRC-32 of the uncompressed text, which the zip headers carry.
    std::uint32_t crc = 0;
    bool deflated = false;
};

#ifdef TEVO_HAVE_LIBDEFLATE

class Packer
{
public:
    // One level-1 compressor is allocated for the whole write and reused for every part. A failed
    // allocation throws std::bad_alloc.
    Packer() : m_compressor(libdeflate_alloc_compressor(1))
    {
        if (!m_compressor)
            throw std::bad_alloc();
    }
    ~Packer() { libdeflate_free_compressor(m_compressor); }
    Packer(const Packer &) = delete;
    Packer &operator=(const Packer &) = delete;

    Packed pack(const std::string &text)
    {
        Packed p;
        p.crc = libdeflate_crc32(0, text.data(), text.size());
        if (text.empty())
            return p;
        // The output is sized to the library's worst-case bound for this input, then trimmed to
        // the real size. A zero result from the compressor is treated as failure.
        p.data.resize(libdeflate_deflate_compress_bound(m_compressor, text.size()));
        const std::size_t size =
            libdeflate_deflate_compress(m_compressor, text.data(), text.size(), p.data.data(), p.data.size());
        if (size == 0)
            throw std::bad_alloc();
        p.data.resize(size);
        p.deflated = true;
        return p;
    }

private:
    libdeflate_compressor *m_compressor;
};

#else

class Packer
{
public:
    Packed pack(const std::string &text)
    {
        Packed p;
        p.crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(text.data()), uInt(text.size())));
        if (text.empty())
            return p;
        z_stream z{};
        // Negative window bits make raw deflate with no zlib header, which is what a zip entry
        // with method 8 holds.
        if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
        // With the output sized by deflateBound, one deflate call with Z_FINISH is expected to end
        // the stream. Any other result throws, after the stream is released.
        p.data.resize(deflateBound(&z, uLong(text.size())));
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
        z.avail_in = uInt(text.size());
        z.next_out = reinterpret_cast<Bytef *>(p.data.data());
        z.avail_out = uInt(p.data.size());
        const int done = deflate(&z, Z_FINISH);
        p.data.resize(z.total_out);
        deflateEnd(&z);
        if (done != Z_STREAM_END)
            throw std::bad_alloc();
        p.deflated = true;
        return p;
    }
};

#endif

} // namespace

// The package is written here rather than through libzip: one deflate pass per
// part over text already in memory (libdeflate's where it is built in), without
// libzip's chunked sources, takes a third of the time for a long document.
void writeZip(const XlsxBookData &d, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const auto fail = [&shown](const QString &why) {
        return XlsxError(QStringLiteral("Не удалось сохранить файл %1: %2").arg(shown, why));
    };
    // One timestamp is taken once and given to every entry.
    const auto [time, date] = dosTimeAndDate(QDateTime::currentDateTime());
    Packer packer;
    std::string body;
    std::string directory;
    unsigned count = 0;
    // Live parts are written in entries order. Each gets a local header and its data in body, plus
    // a matching central directory record in directory.
    for (const auto &e : d.entries) {
        if (e.removed)
            continue;
        // Sizes and offsets must fit the plain 32-bit zip fields and the entry count must fit 16
        // bits, because no Zip64 records are written. Larger books are refused.
        if (e.data.size() >= 0xFFFFFFFFu || body.size() >= 0xFFFFFFFFu || count == 0xFFFF)
            throw fail(QStringLiteral("книга слишком велика"));
        const Packed p = packer.pack(e.data);
        // Bit 11 of the general-purpose flags marks the name as UTF-8. It is set only when the
        // name has a byte of 0x80 or more.
        const bool ascii = std::all_of(e.name.begin(), e.name.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        const unsigned flags = ascii ? 0 : 0x0800; // names in UTF-8
        // These are the fields shared by the local header and the central record, in order from
        // version needed through extra-field length. A stored entry (method 0) gives its raw size
        // as the compressed size.
        const auto common = [&](std::string &out) {
            put16(out, 20); // version needed: deflate
            put16(out, flags);
            put16(out, p.deflated ? 8 : 0);
            put16(out, time);
            put16(out, date);
            put32(out, p.crc);
            put32(out, std::uint32_t(p.deflated ? p.data.size() : e.data.size()));
            put32(out, std::uint32_t(e.data.size()));
            put16(out, unsigned(e.name.size()));
            put16(out, 0); // no extra field
        };
        // The local header's position in body. Body is written first, so this is also its offset
        // in the file, which the central record must carry.
        const std::uint32_t offset = std::uint32_t(body.size());
        put32(body, 0x04034b50);
        common(body);
        body += e.name;
        body += p.deflated ? p.data : e.data;

        put32(directory, 0x02014b50);
        put16(directory, 20); // made by: version 2.0
        common(directory);
        put16(directory, 0); // no comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += e.name;
        ++count;
    }
    // The directory starts at the body's size, so the two together must still fit the 32-bit
    // offset fields.
    if (body.size() + directory.size() >= 0xFFFFFFFFu)
        throw fail(QStringLiteral("книга слишком велика"));
    std::string end;
    // This is the end of central directory record: disk numbers 0, the entry count for this disk
    // and in total, then the directory's size and offset. The offset equals the body's size
    // because the directory follows the body directly.
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, count);
    put16(end, count);
    put32(end, std::uint32_t(directory.size()));
    put32(end, std::uint32_t(body.size()));
    put16(end, 0); // no comment

    // Written beside the target and put in its place only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fail(file.errorString());
    // A short write counts as failure. Without a commit, the existing file at path is left
    // unchanged.
    for (const std::string *part : {&body, &directory, &end})
        if (file.write(part->data(), qint64(part->size())) != qint64(part->size()))
            throw fail(file.errorString());
    if (!file.commit())
        throw fail(file.errorString());
}

} // namespace xlsx
