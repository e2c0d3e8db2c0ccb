#include "office/package.h"

#include "core/atomicfile.h"
#include "core/parallel.h"
#include "office/xml.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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
constexpr TemplateType kTemplateTypes[] = {
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
     "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml",
     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"},
};

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

[[noreturn]] void ThrowZip(const std::string& what, zip_error_t* error) {
    const std::string detail = zip_error_strerror(error);
    zip_error_fini(error);
    throw OfficeFormatError(what + "（" + detail + "）");
}

std::string NotAPackage() {
    return "不是Office Open XML文件";
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};

// The whole file, refused when it is not a regular file or larger than a package may be.
std::string ReadWholeFile(const std::string& path) {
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
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (true) {
        if (done == bytes.size()) bytes.resize(bytes.size() + 65536);
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError::io(errno);
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
        if (done > OfficePackage::kMaxTotalBytes)
            throw OfficeFormatError(NotAPackage() + "（文件过大）");
    }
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
    zip_source_t* source = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &error);
    if (!source) ThrowZip(NotAPackage(), &error);
    zip_t* raw = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!raw) {
        zip_source_free(source);
        ThrowZip(NotAPackage(), &error);
    }
    zip_error_fini(&error);
    std::unique_ptr<zip_t, ZipCloser> archive(raw);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || static_cast<std::size_t>(count) > kMaxParts)
        throw OfficeFormatError(NotAPackage() + "（条目过多）");
    OfficePackage pkg;
    std::size_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            throw OfficeFormatError(NotAPackage() + "（条目无法读取）");
        std::string name = st.name;
        if (!name.empty() && name.back() == '/') continue; // a folder entry
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw OfficeFormatError(NotAPackage() + "（条目“" + name + "”已加密）");
        while (!name.empty() && name.front() == '/')
            name.erase(0, 1);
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
            total += static_cast<std::size_t>(n);
            if (total > kMaxTotalBytes) {
                zip_fclose(file);
                throw OfficeFormatError(NotAPackage() + "（解压后过大）");
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        zip_fclose(file);
        pkg.parts_.push_back({std::move(name), std::move(bytes), {}, false});
    }
    if (!pkg.find(kContentTypesPart))
        throw OfficeFormatError(NotAPackage() + "（缺少[Content_Types].xml）");
    return pkg;
}

const OfficePackage::Part* OfficePackage::find(std::string_view name) const {
    for (const Part& p : parts_)
        if (EqualNoCase(p.name, name)) return &p;
    return nullptr;
}

OfficePackage::Part* OfficePackage::find(std::string_view name) {
    return const_cast<Part*>(std::as_const(*this).find(name));
}

const std::string& OfficePackage::part(std::string_view name) const {
    const Part* p = find(name);
    if (!p) throw OfficeFormatError("缺少部件“" + std::string(name) + "”");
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
    if (Part* p = find(name)) return *p;
    return parts_.emplace_back(Part{std::string(name), {}, {}, false});
}

void OfficePackage::setPart(std::string_view name, std::string bytes) {
    Part& p = put(name);
    p.bytes = std::move(bytes);
    p.content.reset();
    p.made = false;
}

void OfficePackage::setPart(std::string_view name, std::shared_ptr<const PartContent> content) {
    Part& p = put(name);
    p.bytes.clear();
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
    const std::size_t slash = sourcePart.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : sourcePart.substr(0, slash + 1);
    const std::string_view file =
        slash == std::string_view::npos ? sourcePart : sourcePart.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

std::string ResolvePartName(std::string_view sourcePart, std::string_view target) {
    std::string path;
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
    for (pugi::xml_node r : rels.document_element().children("Relationship")) {
        if (std::string_view(r.attribute("Type").value()) != kOfficeDocumentRelationship) continue;
        if (std::string_view(r.attribute("TargetMode").value()) == "External") break;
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
    for (pugi::xml_node o : root.children("Override"))
        if (EqualNoCase(ResolvePartName("", o.attribute("PartName").value()), name))
            return o.attribute("ContentType").value();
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
    for (pugi::xml_node o : root.children("Override"))
        if (EqualNoCase(ResolvePartName("", o.attribute("PartName").value()), name)) override = o;
    if (!override) {
        override = root.append_child("Override");
        std::string partName(1, '/');
        partName.append(name);
        override.append_attribute("PartName") = partName.c_str();
        override.append_attribute("ContentType");
    }
    override.attribute("ContentType") = std::string(type).c_str();
    setPart(kContentTypesPart, SerializeXml(types));
}

void OfficePackage::convertTemplateToDocument() {
    const std::string main = mainPartName();
    const std::string type = contentType(main);
    for (const TemplateType& t : kTemplateTypes)
        if (type == t.templateType) setContentType(main, t.documentType);
}

namespace {

// One piece of a part, deflated on its own: a raw deflate stream that ends in
// a sync flush (byte-aligned, no final block), the part's last piece in the
// final block, so that the pieces one after the other are the part's stream.
struct PackedPiece {
    std::string data;
    uLong crc = 0;
    std::size_t size = 0;
};

// A deflate stream reused for one piece after another.
class Deflater {
public:
    Deflater() {
        // The fast level: a long table's sheet is written in a fraction of the
        // time the default takes, for a file about a fifth larger.
        if (deflateInit2(&z_, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
    }
    ~Deflater() { deflateEnd(&z_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void pack(std::string_view in, bool last, PackedPiece& out) {
        out.size = in.size();
        out.crc = crc32_z(0, reinterpret_cast<const Bytef*>(in.data()), in.size());
        deflateReset(&z_);
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z_.avail_in = static_cast<uInt>(in.size()); // a piece is far below 4 GiB
        // Into a buffer kept from piece to piece (a piece deflates to a fraction of its size).
        const std::size_t bound = deflateBound(&z_, static_cast<uLong>(in.size())) + 16;
        if (capacity_ < bound) {
            buffer_.reset(new Bytef[bound]);
            capacity_ = bound;
        }
        z_.next_out = buffer_.get();
        z_.avail_out = static_cast<uInt>(capacity_);
        const int result = deflate(&z_, last ? Z_FINISH : Z_SYNC_FLUSH);
        // The bound holds the whole stream: it is done at once.
        if (last ? result != Z_STREAM_END : result != Z_OK || z_.avail_in != 0 || z_.avail_out == 0)
            throw OfficeFormatError("无法生成文件");
        out.data.assign(reinterpret_cast<const char*>(buffer_.get()), capacity_ - z_.avail_out);
    }

private:
    z_stream z_{};
    std::unique_ptr<Bytef[]> buffer_;
    std::size_t capacity_ = 0;
};

void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A fixed time stamp (2000-01-01 00:00): the same parts give the same bytes.
constexpr std::uint32_t kDosTime = 0;
constexpr std::uint32_t kDosDate = (20 << 9) | (1 << 5) | 1;

} // namespace

// Writes the archive to sink(std::string_view) in order: each part's local
// header and deflated pieces, then the central directory.
template <class Sink> void OfficePackage::write(Sink&& sink) const {
    std::vector<const Part*> order;
    if (const Part* types = find(kContentTypesPart)) order.push_back(types);
    for (const Part& p : parts_)
        if (order.empty() || &p != order.front()) order.push_back(&p);
    if (order.size() > 0xFFFF) throw OfficeFormatError("无法生成文件（部件过多）");

    // The pieces of every part, packed by as many workers as the work is worth.
    struct Job {
        const Part* part;
        std::size_t index;
        bool last;
    };
    std::vector<Job> jobs;
    std::vector<std::size_t> firstJob;
    std::size_t work = 0;
    for (const Part* p : order) {
        firstJob.push_back(jobs.size());
        const std::size_t pieces = p->content ? p->content->pieceCount()
                                              : (p->bytes.size() + kPieceBytes - 1) / kPieceBytes;
        work += p->content ? p->content->sizeEstimate() : p->bytes.size();
        for (std::size_t i = 0; i < std::max<std::size_t>(pieces, 1); ++i)
            jobs.push_back({p, i, i + 1 >= pieces});
    }
    firstJob.push_back(jobs.size());
    std::vector<PackedPiece> packed(jobs.size());
    const ParallelPolicy& policy = CurrentParallelPolicy();
    const int workers =
        work < 2 * kPieceBytes
            ? 1
            : static_cast<int>(std::min<std::size_t>(
                  jobs.size(), static_cast<std::size_t>(policy.workers > 0 ? policy.workers
                                                                           : AvailableCores())));
    std::atomic<std::size_t> next{0};
    RunParts(workers, [&](int) {
        // Kept by the thread from package to package: many small packages are
        // written without setting up a deflate stream for each.
        thread_local Deflater deflater;
        std::string text;
        for (std::size_t j; (j = next.fetch_add(1)) < jobs.size();) {
            const Job& job = jobs[j];
            std::string_view in;
            if (job.part->content) {
                text.clear();
                if (job.index < job.part->content->pieceCount())
                    job.part->content->writePiece(job.index, text);
                in = text;
            } else {
                in = std::string_view(job.part->bytes)
                         .substr(std::min(job.index * kPieceBytes, job.part->bytes.size()),
                                 kPieceBytes);
            }
            deflater.pack(in, job.last, packed[j]);
        }
    });

    const auto tooLarge = [] { throw OfficeFormatError("无法生成文件（文件过大）"); };
    std::string directory;
    std::uint64_t offset = 0;
    std::string header;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::string& name = order[k]->name;
        uLong crc = 0;
        std::uint64_t size = 0, compressed = 0;
        for (std::size_t j = firstJob[k]; j < firstJob[k + 1]; ++j) {
            crc = crc32_combine(crc, packed[j].crc, static_cast<z_off_t>(packed[j].size));
            size += packed[j].size;
            compressed += packed[j].data.size();
        }
        if (size > 0xFFFFFFFFu || compressed > 0xFFFFFFFFu || offset > 0xFFFFFFFFu ||
            name.size() > 0xFFFF)
            tooLarge();
        const bool utf8 = std::any_of(name.begin(), name.end(),
                                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        // What the local header and the directory entry share, from "version needed" on.
        std::string common;
        PutLe(common, 20, 2);                  // version needed: deflate
        PutLe(common, utf8 ? 1u << 11 : 0, 2); // flags: the name in UTF-8
        PutLe(common, 8, 2);                   // deflated
        PutLe(common, kDosTime, 2);
        PutLe(common, kDosDate, 2);
        PutLe(common, static_cast<std::uint32_t>(crc), 4);
        PutLe(common, static_cast<std::uint32_t>(compressed), 4);
        PutLe(common, static_cast<std::uint32_t>(size), 4);
        PutLe(common, static_cast<std::uint32_t>(name.size()), 2);
        PutLe(common, 0, 2); // no extra field

        header.clear();
        PutLe(header, 0x04034b50, 4);
        header += common;
        header += name;
        sink(std::string_view(header));
        for (std::size_t j = firstJob[k]; j < firstJob[k + 1]; ++j) {
            sink(std::string_view(packed[j].data));
            std::string().swap(packed[j].data);
        }

        PutLe(directory, 0x02014b50, 4);
        PutLe(directory, 20, 2); // made by: MS-DOS attributes, version 2.0
        directory += common;
        PutLe(directory, 0, 2); // no comment
        PutLe(directory, 0, 2); // disk 0
        PutLe(directory, 0, 2); // internal attributes
        PutLe(directory, 0, 4); // external attributes
        PutLe(directory, static_cast<std::uint32_t>(offset), 4);
        directory += name;
        offset += header.size() + compressed;
    }
    if (offset + directory.size() > 0xFFFFFFFFu) tooLarge();
    std::string end;
    PutLe(end, 0x06054b50, 4);
    PutLe(end, 0, 2); // this disk
    PutLe(end, 0, 2); // the directory's disk
    PutLe(end, static_cast<std::uint32_t>(order.size()), 2);
    PutLe(end, static_cast<std::uint32_t>(order.size()), 2);
    PutLe(end, static_cast<std::uint32_t>(directory.size()), 4);
    PutLe(end, static_cast<std::uint32_t>(offset), 4);
    PutLe(end, 0, 2); // no comment
    sink(std::string_view(directory));
    sink(std::string_view(end));
}

std::string OfficePackage::toBytes() const {
    std::string bytes;
    write([&](std::string_view piece) { bytes += piece; });
    return bytes;
}

void OfficePackage::save(const std::string& path) const {
    AtomicFile out(path);
    write([&](std::string_view piece) { out.write(piece); });
    out.commit();
}

TemplateError::TemplateError(const std::string& templatePath, const std::string& problem)
    : OfficeFormatError("模板文件“" + templatePath + "”无法使用：" + problem) {}
