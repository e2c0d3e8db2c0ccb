/*
 * Reads an Office Open XML zip package into a list of named parts in memory, finds parts by
 * case-insensitive name, and writes the list back as a new zip archive. fromBytes refuses
 * oversized, encrypted, duplicate or outside-pointing entries and requires [Content_Types].xml;
 * open gets its bytes from ReadWholeFile. mainPartName, contentType and setContentType read the
 * relationships and content-types parts through ParseXmlPart. A part holds either bytes or a
 * PartContent, which part() makes into cached bytes or PieceSource streams while toBytes writes.
 * toBytes writes through libzip into a StringSink, which holds the whole archive in one string,
 * with the content-types part first.
 */
#include "office/package.h"

#include "core/atomicfile.h"
#include "office/xml.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::string_view kContentTypesPart = "[Content_Types].xml";
constexpr std::string_view kOfficeDocumentRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

// Template content types and the content types of their documents.
struct TemplateType {
    std::string_view templateType;
    std::string_view documentType;
};
// Only the main part's content type is looked up here, by convertTemplateToDocument. Any type not
// listed is left as it is.
constexpr TemplateType kTemplateTypes[] = {
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
     "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml",
     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"},
};

// Lowercasing is ASCII-only: other bytes of a part name must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// The error is finished before throwing, since nothing reads it afterwards. libzip's message goes
// in brackets after `what`.
[[noreturn]] void ThrowZip(const std::string& what, zip_error_t* error) {
    const std::string detail = zip_error_strerror(error);
    zip_error_fini(error);
    throw OfficeFormatError(what + "（" + detail + "）");
}

std::string NotAPackage() {
    return "不是Office Open XML文件";
}

// An entry name that leaves the package when a zip tool unpacks it: an
// absolute path (from "/" or a backslash, or from a drive letter and ":") or
// one with a ".." segment, "/" or a backslash separating the segments. Such a
// part would be copied into every document saved from the template.
bool LeavesThePackage(std::string_view name) {
    // An empty name is not judged here; fromBytes refuses it separately.
    if (name.empty()) return false;
    if (name.front() == '/' || name.front() == '\\') return true;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (name.size() >= 2 && letter(name[0]) && name[1] == ':') return true;
    // Segments split at either separator, so "a/../b" and "w\\..\\x" both count while "a..b" does
    // not. `start` may reach size(), so the last segment is checked too.
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

struct ZipCloser {
    // zip_discard closes without writing anything back, which is all a read-only archive needs.
    void operator()(zip_t* z) const { zip_discard(z); }
};

// The whole file, refused when it is not a regular file or larger than a package may be.
std::string ReadWholeFile(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO or a device. Such files are then refused by
    // the S_ISREG check.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw FileError::fromErrno(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw FileError::io(errno);
    if (!S_ISREG(st.st_mode)) throw FileError::io(EINVAL);
    if (static_cast<unsigned long long>(st.st_size) > OfficePackage::kMaxTotalBytes)
        throw OfficeFormatError(NotAPackage() + "（文件过大）");
    std::string bytes;
    // fstat's size is only a first guess. The loop adds 64 KiB whenever the buffer is full and
    // reads until read returns 0, so the cap is checked against what was actually read.
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (true) {
        if (done == bytes.size()) bytes.resize(bytes.size() + 65536);
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted read is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError::io(errno);
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
        if (done > OfficePackage::kMaxTotalBytes)
            throw OfficeFormatError(NotAPackage() + "（文件过大）");
    }
    // Trims the room added by the last growth step.
    bytes.resize(done);
    return bytes;
}

} // namespace

OfficePackage OfficePackage::open(const std::string& path) {
    return fromBytes(ReadWholeFile(path));
}

OfficePackage OfficePackage::fromBytes(std::string_view zipBytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The final 0 means the source does not free the bytes. `zipBytes` only has to outlive this
    // call, because every entry is copied out before returning.
    zip_source_t* source = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &error);
    if (!source) ThrowZip(NotAPackage(), &error);
    zip_t* raw = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!raw) {
        // When the open fails, the source still belongs to the caller and is freed here.
        zip_source_free(source);
        ThrowZip(NotAPackage(), &error);
    }
    zip_error_fini(&error);
    // From here on, the archive is discarded on every exit, throws included.
    std::unique_ptr<zip_t, ZipCloser> archive(raw);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    // A negative count is libzip's failure value.
    if (count < 0 || static_cast<std::size_t>(count) > kMaxParts)
        throw OfficeFormatError(NotAPackage() + "（条目过多）");
    OfficePackage pkg;
    std::size_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // Without a name the entry cannot be checked or stored.
        if (zip_stat_index(archive.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            throw OfficeFormatError(NotAPackage() + "（条目无法读取）");
        std::string name = st.name;
        // Folder entries carry no data and do not become parts.
        if (!name.empty() && name.back() == '/') continue; // a folder entry
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw OfficeFormatError(NotAPackage() + "（条目“" + name + "”已加密）");
        if (LeavesThePackage(name))
            throw OfficeFormatError(NotAPackage() + "（条目“" + name + "”的名称指向包外）");
        // find compares case-insensitively, so "Word/a.xml" after "word/a.xml" counts as a
        // duplicate.
        if (name.empty() || pkg.find(name))
            throw OfficeFormatError(NotAPackage() + "（条目名称重复或为空）");
        zip_file_t* file = zip_fopen_index(archive.get(), i, 0);
        if (!file) throw OfficeFormatError(NotAPackage() + "（条目“" + name + "”无法读取）");
        std::string bytes;
        char buffer[65536];
        while (true) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0) {
                zip_fclose(file);
                throw OfficeFormatError(NotAPackage() + "（条目“" + name + "”已损坏）");
            }
            if (n == 0) break;
            // `total` counts decompressed bytes over all entries, so an archive that inflates past
            // kMaxTotalBytes is stopped while it is being read.
            total += static_cast<std::size_t>(n);
            if (total > kMaxTotalBytes) {
                zip_fclose(file);
                throw OfficeFormatError(NotAPackage() + "（解压后过大）");
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        zip_fclose(file);
        // Parts keep archive order, with no content and `made` false.
        pkg.parts_.push_back({std::move(name), std::move(bytes), {}, false});
    }
    if (!pkg.find(kContentTypesPart))
        throw OfficeFormatError(NotAPackage() + "（缺少[Content_Types].xml）");
    return pkg;
}

const OfficePackage::Part* OfficePackage::find(std::string_view name) const {
    // Linear scan returning the first match. fromBytes refuses duplicates and put reuses an
    // existing part, so there is at most one match.
    for (const Part& p : parts_)
        if (EqualNoCase(p.name, name)) return &p;
    return nullptr;
}

OfficePackage::Part* OfficePackage::find(std::string_view name) {
    // The const_cast only undoes the as_const, since `this` is non-const in this overload.
    return const_cast<Part*>(std::as_const(*this).find(name));
}

const std::string& OfficePackage::part(std::string_view name) const {
    const Part* p = find(name);
    if (!p) throw OfficeFormatError("缺少部件“" + std::string(name) + "”");
    // A content part is made into bytes once and cached, and `made` stops later calls from making
    // it again. Both setPart overloads clear `made`.
    if (p->content && !p->made) {
        std::string bytes;
        for (std::size_t i = 0; i < p->content->pieceCount(); ++i)
            p->content->writePiece(i, bytes);
        p->bytes = std::move(bytes);
        p->made = true;
    }
    return p->bytes;
}

OfficePackage::Part& OfficePackage::put(std::string_view name) {
    // The reference points into parts_ and stays valid only until another part is appended.
    if (Part* p = find(name)) return *p;
    return parts_.emplace_back(Part{std::string(name), {}, {}, false});
}

void OfficePackage::setPart(std::string_view name, std::string bytes) {
    Part& p = put(name);
    p.bytes = std::move(bytes);
    // Bytes replace any content the part had.
    p.content.reset();
    p.made = false;
}

void OfficePackage::setPart(std::string_view name, std::shared_ptr<const PartContent> content) {
    Part& p = put(name);
    p.bytes.clear();
    // With `made` false, the content is made on the next part() call or streamed by toBytes.
    p.content = std::move(content);
    p.made = false;
}

std::vector<std::string> OfficePackage::partNames() const {
    std::vector<std::string> names;
    for (const Part& p : parts_)
        names.push_back(p.name);
    return names;
}

std::string RelationshipsPartName(std::string_view sourcePart) {
    // "word/document.xml" gives "word/_rels/document.xml.rels". An empty source gives
    // "_rels/.rels", the part mainPartName reads.
    const std::size_t slash = sourcePart.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : sourcePart.substr(0, slash + 1);
    const std::string_view file =
        slash == std::string_view::npos ? sourcePart : sourcePart.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

std::string ResolvePartName(std::string_view sourcePart, std::string_view target) {
    std::string path;
    // A target starting with "/" is taken from the package root; any other target is relative to
    // the source part's folder.
    if (!target.empty() && target.front() == '/') {
        path = target;
    } else {
        const std::size_t slash = sourcePart.rfind('/');
        if (slash != std::string_view::npos) path = sourcePart.substr(0, slash + 1);
        path += target;
    }
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        // ".." drops the last segment and is ignored at the root; "." and empty segments are
        // dropped. ("word/document.xml", "../media/a.png") gives "media/a.png", and "/word/x.xml"
        // gives "word/x.xml" with no leading slash.
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string name;
    for (const std::string& s : segments)
        name += (name.empty() ? "" : "/") + s;
    return name;
}

std::string OfficePackage::mainPartName() const {
    pugi::xml_document rels;
    ParseXmlPart(rels, *this, "_rels/.rels");
    // Only the first officeDocument relationship counts. If its target is external or names no
    // part in the package, the loop breaks and the error is thrown.
    for (pugi::xml_node r : rels.document_element().children("Relationship")) {
        if (std::string_view(r.attribute("Type").value()) != kOfficeDocumentRelationship) continue;
        if (std::string_view(r.attribute("TargetMode").value()) == "External") break;
        // Resolving against "" strips any leading "/", so the name matches part names as stored.
        const std::string name = ResolvePartName("", r.attribute("Target").value());
        if (!hasPart(name)) break;
        return name;
    }
    throw OfficeFormatError("缺少主文档部件");
}

std::string OfficePackage::contentType(std::string_view name) const {
    pugi::xml_document types;
    ParseXmlPart(types, *this, kContentTypesPart);
    const pugi::xml_node root = types.document_element();
    // An Override wins over any Default. Its PartName, "/word/document.xml" for example, is
    // resolved to "word/document.xml" before comparing.
    for (pugi::xml_node o : root.children("Override"))
        if (EqualNoCase(ResolvePartName("", o.attribute("PartName").value()), name))
            return o.attribute("ContentType").value();
    // The extension is everything after the last dot of the whole name. A name without a dot has
    // no Default and gets "".
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view extension = name.substr(dot + 1);
    for (pugi::xml_node d : root.children("Default"))
        if (EqualNoCase(d.attribute("Extension").value(), extension))
            return d.attribute("ContentType").value();
    return {};
}

void OfficePackage::setContentType(std::string_view name, std::string_view type) {
    pugi::xml_document types;
    ParseXmlPart(types, *this, kContentTypesPart);
    pugi::xml_node root = types.document_element();
    pugi::xml_node override;
    // There is no break, so if several Overrides match, the last one is changed.
    for (pugi::xml_node o : root.children("Override"))
        if (EqualNoCase(ResolvePartName("", o.attribute("PartName").value()), name)) override = o;
    if (!override) {
        override = root.append_child("Override");
        // A new Override is given the leading "/" that the stored part names lack.
        std::string partName(1, '/');
        partName.append(name);
        override.append_attribute("PartName") = partName.c_str();
        override.append_attribute("ContentType");
    }
    override.attribute("ContentType") = std::string(type).c_str();
    // The serialized types replace the content-types part as bytes.
    setPart(kContentTypesPart, SerializeXml(types));
}

void OfficePackage::convertTemplateToDocument() {
    // Only the main part is converted. A document's type matches no template entry and is left
    // alone, so calling this twice changes nothing.
    const std::string main = mainPartName();
    const std::string type = contentType(main);
    for (const TemplateType& t : kTemplateTypes)
        if (type == t.templateType) setContentType(main, t.documentType);
}

namespace {

struct SourceFreer {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

// A source of libzip's given by its commands (zip_source_function): what it
// throws (memory running out) is an error libzip passes on, never an
// exception through its C code.
class SourceCallbacks {
public:
    SourceCallbacks() { zip_error_init(&error_); }
    virtual ~SourceCallbacks() { zip_error_fini(&error_); }
    SourceCallbacks(const SourceCallbacks&) = delete;
    SourceCallbacks& operator=(const SourceCallbacks&) = delete;

    // `state` is the SourceCallbacks object given when the source was created. An exception never
    // crosses libzip's C frames: it is recorded as a memory error and -1 is returned. libzip then
    // reads the error through ZIP_SOURCE_ERROR.
    static zip_int64_t callback(void* state, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        auto* self = static_cast<SourceCallbacks*>(state);
        try {
            return self->handle(data, length, command);
        } catch (const std::exception&) {
            zip_error_set(&self->error_, ZIP_ER_MEMORY, 0);
            return -1;
        }
    }

protected:
    virtual zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) = 0;

    zip_error_t error_;
};

// A part made piece by piece, read by libzip while it writes the archive: the
// pieces are made one after the other as it asks for bytes. Its size (which
// the headers need before the data) is counted once by making the pieces
// and dropping them.
class PieceSource final : public SourceCallbacks {
public:
    explicit PieceSource(std::shared_ptr<const PartContent> content)
        : content_(std::move(content)) {}

private:
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) override {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            // Each open starts again from the first piece.
            next_ = 0;
            at_ = 0;
            piece_.clear();
            return 0;
        case ZIP_SOURCE_READ: {
            char* out = static_cast<char*>(data);
            zip_uint64_t filled = 0;
            // When a piece is used up, the next one is made. The result falls short of `length`
            // only when the pieces run out, and 0 marks the end of the data.
            while (filled < length) {
                if (at_ == piece_.size()) {
                    if (next_ == content_->pieceCount()) break;
                    piece_.clear();
                    content_->writePiece(next_++, piece_);
                    at_ = 0;
                    continue;
                }
                const std::size_t n = static_cast<std::size_t>(
                    std::min<zip_uint64_t>(length - filled, piece_.size() - at_));
                std::memcpy(out + filled, piece_.data() + at_, n);
                filled += n;
                at_ += n;
            }
            return static_cast<zip_int64_t>(filled);
        }
        case ZIP_SOURCE_CLOSE:
            // Swapping with an empty string frees the buffer, which clear() would keep.
            std::string().swap(piece_);
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
            if (!st) return -1;
            // The size is counted once by making and dropping every piece, then cached. The
            // content must make the same bytes each time, or the size in the headers will not
            // match what READ delivers.
            if (!counted_) {
                std::string scratch;
                for (std::size_t i = 0; i < content_->pieceCount(); ++i) {
                    scratch.clear();
                    content_->writePiece(i, scratch);
                    size_ += scratch.size();
                }
                counted_ = true;
            }
            st->size = size_;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error_, data, length);
        case ZIP_SOURCE_FREE:
            // The object came from new in toBytes, and libzip sends FREE once it is done with the
            // source, so the object deletes itself.
            delete this;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // The list ends with -1.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    std::shared_ptr<const PartContent> content_;
    std::size_t next_ = 0; // the next piece to make
    std::string piece_;    // the piece being read, from at_
    std::size_t at_ = 0;
    bool counted_ = false;
    zip_uint64_t size_ = 0;
};

// Where libzip writes the archive: one string, grown as it writes (libzip's
// own buffer source writes into fragments that are copied out once more).
class StringSink final : public SourceCallbacks {
public:
    std::string& bytes() { return bytes_; }

private:
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) override {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            read_ = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const std::size_t n =
                static_cast<std::size_t>(std::min<zip_uint64_t>(length, bytes_.size() - read_));
            std::memcpy(data, bytes_.data() + read_, n);
            read_ += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_SEEK_WRITE: {
            // SEEK moves the read position and SEEK_WRITE the write position.
            // zip_source_seek_compute_offset checks the offset against the current size.
            std::size_t& at = command == ZIP_SOURCE_SEEK ? read_ : written_;
            const zip_int64_t to =
                zip_source_seek_compute_offset(at, bytes_.size(), data, length, &error_);
            if (to < 0) return -1;
            at = static_cast<std::size_t>(to);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(read_);
        case ZIP_SOURCE_TELL_WRITE:
            return static_cast<zip_int64_t>(written_);
        case ZIP_SOURCE_BEGIN_WRITE:
        case ZIP_SOURCE_REMOVE:
            // Each write begins from an empty string.
            bytes_.clear();
            written_ = 0;
            return 0;
        case ZIP_SOURCE_WRITE: {
            const auto n = static_cast<std::size_t>(length);
            // A write at the end appends. Otherwise replace swaps min(n, remaining) bytes for all
            // n, so a write that runs past the end grows the string. With size 10, written_ 8 and
            // n 4, two bytes are replaced and the size becomes 12.
            if (written_ == bytes_.size())
                bytes_.append(static_cast<const char*>(data), n);
            else
                bytes_.replace(written_, std::min(n, bytes_.size() - written_),
                               static_cast<const char*>(data), n);
            written_ += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_COMMIT_WRITE:
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            // FREE deletes nothing, because the sink lives on toBytes' stack.
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
            if (!st) return -1;
            st->size = bytes_.size();
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error_, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        default:
            zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    std::string bytes_;
    std::size_t read_ = 0, written_ = 0;
};

} // namespace

std::string OfficePackage::toBytes() const {
    zip_error_t error;
    zip_error_init(&error);
    StringSink out;
    std::unique_ptr<zip_source_t, SourceFreer> sink(
        zip_source_function_create(&SourceCallbacks::callback, &out, &error));
    if (!sink) ThrowZip("无法生成文件", &error);
    zip_t* archive = zip_open_from_source(sink.get(), ZIP_TRUNCATE, &error);
    if (!archive) ThrowZip("无法生成文件", &error);
    // The extra reference keeps the sink alive after zip_close, until `sink` frees it on return.
    zip_source_keep(sink.get()); // the archive's reference; ours stays until the bytes are taken

    // Discarding the archive writes nothing, so a failure returns no half-made bytes.
    const auto fail = [&] {
        const std::string detail = zip_strerror(archive);
        zip_discard(archive);
        zip_error_fini(&error);
        throw OfficeFormatError("无法生成文件（" + detail + "）");
    };
    std::vector<const Part*> order;
    // The content-types part comes first in the archive, and every other part follows in part
    // order.
    if (const Part* types = find(kContentTypesPart)) order.push_back(types);
    for (const Part& p : parts_)
        if (order.empty() || &p != order.front()) order.push_back(&p);
    for (const Part* p : order) {
        zip_source_t* data = nullptr;
        if (p->content && !p->made) {
            // Content that part() has already made is written from its cached bytes instead.
            auto* state = new PieceSource(p->content);
            data = zip_source_function(archive, &SourceCallbacks::callback, state);
            // If creating the source fails, libzip never sends FREE, so the state is deleted here.
            if (!data) delete state;
        } else {
            // The buffer source borrows the bytes without copying them. They stay unchanged until
            // zip_close, since this method is const.
            data = zip_source_buffer(archive, p->bytes.data(), p->bytes.size(), 0);
        }
        const zip_int64_t index =
            data ? zip_file_add(archive, p->name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A source the archive did not take is still ours to free.
            if (data) zip_source_free(data);
            fail();
        }
        // A fixed time stamp: the same parts give the same bytes.
        zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), 0, (20 << 9) | (1 << 5) | 1,
                             0);
        // The fast level: a long table's sheet is written in a fraction of the
        // time the default takes, for a file about a fifth larger.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    // zip_close is where the data is read, compressed and written, so PieceSource makes its pieces
    // here.
    if (zip_close(archive) != 0) fail();
    zip_error_fini(&error);
    return std::move(out.bytes());
}

void OfficePackage::save(const std::string& path) const {
    // The whole archive is built in memory before `path` is touched, so a toBytes that throws
    // leaves the file as it was.
    WriteFileAtomically(path, toBytes());
}

TemplateError::TemplateError(const std::string& templatePath, const std::string& problem)
    : OfficeFormatError("模板文件“" + templatePath + "”无法使用：" + problem) {}
