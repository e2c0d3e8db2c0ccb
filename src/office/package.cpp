#include "office/package.h"

#include "core/atomicfile.h"
#include "office/xml.h"

#include <zip.h>

#include <algorithm>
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
struct SourceFreer {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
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
        pkg.parts_.push_back({std::move(name), std::move(bytes)});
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
    return p->bytes;
}

void OfficePackage::setPart(std::string_view name, std::string bytes) {
    if (Part* p = find(name)) {
        p->bytes = std::move(bytes);
    } else {
        parts_.push_back({std::string(name), std::move(bytes)});
    }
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

std::string OfficePackage::toBytes() const {
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFreer> sink(
        zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!sink) ThrowZip("无法生成文件", &error);
    zip_t* archive = zip_open_from_source(sink.get(), ZIP_TRUNCATE, &error);
    if (!archive) ThrowZip("无法生成文件", &error);
    zip_source_keep(sink.get()); // the archive's reference; ours stays for reading the result
    zip_error_fini(&error);

    std::vector<const Part*> order;
    if (const Part* types = find(kContentTypesPart)) order.push_back(types);
    for (const Part& p : parts_)
        if (order.empty() || &p != order.front()) order.push_back(&p);
    for (const Part* p : order) {
        zip_source_t* data = zip_source_buffer(archive, p->bytes.data(), p->bytes.size(), 0);
        const zip_int64_t index =
            data ? zip_file_add(archive, p->name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (data) zip_source_free(data);
            const std::string detail = zip_strerror(archive);
            zip_discard(archive);
            throw OfficeFormatError("无法生成文件（" + detail + "）");
        }
        // A fixed time stamp: the same parts give the same bytes.
        zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), 0, (20 << 9) | (1 << 5) | 1,
                             0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    if (zip_close(archive) != 0) {
        const std::string detail = zip_strerror(archive);
        zip_discard(archive);
        throw OfficeFormatError("无法生成文件（" + detail + "）");
    }

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(sink.get(), &st) != 0 || zip_source_open(sink.get()) != 0)
        throw OfficeFormatError("无法生成文件");
    std::string bytes(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t n = zip_source_read(sink.get(), bytes.data(), bytes.size());
    zip_source_close(sink.get());
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) throw OfficeFormatError("无法生成文件");
    return bytes;
}

void OfficePackage::save(const std::string& path) const {
    WriteFileAtomically(path, toBytes());
}

TemplateError::TemplateError(const std::string& templatePath, const std::string& problem)
    : OfficeFormatError("模板文件“" + templatePath + "”无法使用：" + problem) {}
