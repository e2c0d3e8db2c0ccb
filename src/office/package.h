#pragma once
// OfficePackage: an Office Open XML file (.docx, .dotx, .xlsx, .xltx) as the
// parts of its zip archive, read whole into memory and written back whole.
//
//   OfficePackage pkg = OfficePackage::open(path);    // throws FileError, OfficeFormatError
//   std::string main = pkg.mainPartName();            // "word/document.xml", from _rels/.rels
//   pkg.setPart(main, newXml);
//   pkg.convertTemplateToDocument();                   // .dotx -> .docx, .xltx -> .xlsx
//   pkg.save(target);                                  // atomic: the old file stays whole on
//   failure
//
// - Part names are the archive's entry names without a leading "/"; lookups
//   ignore ASCII case, as part names do in the packaging rules.
// - Reading never trusts the archive: at most kMaxParts entries and
//   kMaxTotalBytes uncompressed bytes in all (counted while inflating, not
//   taken from the headers), no encrypted or duplicate entries; anything else
//   that is not a sound zip is an OfficeFormatError.
// - Writing (through libzip) puts "[Content_Types].xml" first, then the parts
//   in their order, each deflated at the fast level with a fixed time stamp:
//   the same parts give the same bytes.
// - A part may be given as PartContent, made piece by piece only as the
//   archive is written (a long sheet's rows), never held whole.
#include "core/errors.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A file that is not an Office Open XML package of the expected shape. what()
// says what is wrong, in the users' language.
class OfficeFormatError : public AppError {
public:
    using AppError::AppError;
};

// The bytes of a part made when the package is written, piece after piece
// as the archive takes them (and once before, to count its size). What it
// writes must not change once the package has it.
class PartContent {
public:
    virtual ~PartContent() = default;
    virtual std::size_t pieceCount() const = 0;
    // Appends piece `index` (best about a megabyte) to `out`.
    virtual void writePiece(std::size_t index, std::string& out) const = 0;
};

class OfficePackage {
public:
    static constexpr std::size_t kMaxParts = 10000;
    static constexpr std::size_t kMaxTotalBytes = std::size_t{256} << 20;

    // An empty package, to be filled with setPart().
    OfficePackage() = default;
    static OfficePackage open(const std::string& path);
    static OfficePackage fromBytes(std::string_view zipBytes);

    bool hasPart(std::string_view name) const { return find(name) != nullptr; }
    // The part's bytes (a PartContent made whole on the first call);
    // OfficeFormatError when there is no such part.
    const std::string& part(std::string_view name) const;
    // Replaces the part, or adds it at the end.
    void setPart(std::string_view name, std::string bytes);
    void setPart(std::string_view name, std::shared_ptr<const PartContent> content);
    std::vector<std::string> partNames() const;

    // The target of the package's officeDocument relationship, resolved to a part name.
    std::string mainPartName() const;
    // The content type "[Content_Types].xml" gives the part (its Override, else
    // the Default of its extension); empty when none.
    std::string contentType(std::string_view name) const;
    void setContentType(std::string_view name, std::string_view type);
    // A template's main part is given its document's content type (Word and
    // Excel refuse a .docx or .xlsx that claims to be a template).
    void convertTemplateToDocument();

    std::string toBytes() const;
    void save(const std::string& path) const;

private:
    struct Part {
        std::string name;
        // The part's bytes; with `content`, made from it when first asked for
        // (`made`), the archive written from the content's pieces all the same.
        mutable std::string bytes;
        std::shared_ptr<const PartContent> content;
        mutable bool made = false;
    };
    const Part* find(std::string_view name) const;
    Part* find(std::string_view name);
    Part& put(std::string_view name);

    std::vector<Part> parts_;
};

// Resolves a relationship target against the part that holds the
// relationships: "/word/x.xml" -> "word/x.xml", "media/a.png" from
// "word/document.xml" -> "word/media/a.png", with "." and ".." taken out.
std::string ResolvePartName(std::string_view sourcePart, std::string_view target);

// The relationships part of a part: "word/document.xml" -> "word/_rels/document.xml.rels".
std::string RelationshipsPartName(std::string_view sourcePart);

// A template that cannot be used: missing, unreadable or of the wrong shape.
// what() names the template file and the problem.
class TemplateError : public OfficeFormatError {
public:
    TemplateError(const std::string& templatePath, const std::string& problem);
};

// Runs open() and turns every failure into a TemplateError naming the file:
// "File not found" and the other file errors, and every OfficeFormatError.
template <class Open>
auto WithTemplateErrors(const std::string& templatePath, Open&& open) -> decltype(open()) {
    try {
        return open();
    } catch (const TemplateError&) {
        throw;
    } catch (const AppError& e) {
        throw TemplateError(templatePath, e.what());
    }
}
