// DXF reader: the group-code/value pairs of the file are read straight from
// its bytes, without copying, and each object (what a group 0 or 9 starts)
// is turned into the model when the next one starts, from the last value of
// each group code it held. The groups after a 101 (an embedded object, as
// AutoCAD 2018 writes after an MTEXT's own) are the embedded object's.
// The parts it reads with: cad/dxfgroups.h (the group pairs), cad/dxfnumbers.h
// (their numbers), cad/dxfkinds.h (what a group 0 starts).
#include "cad/dxf.h"
#include "cad/dxfdetail.h"
#include "cad/dxfgroups.h"
#include "cad/dxfkinds.h"
#include "cad/dxfnumbers.h"
#include "cad/dxftext.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

using namespace dxf_detail;

namespace {

constexpr double kRadToDeg = 180.0 / std::numbers::pi;
// Vertex, loop and edge counts above this are refused: no survey drawing has
// a polyline of ten million vertices.
constexpr long kMaxCount = 10'000'000;

const char* const kExtendedData = "扩展数据";
const char* const kPaperSpace = "图纸空间的实体";
const char* const kTrueColor = "真彩色";
const char* const kPatternHatch = "HATCH(图案填充)";
const char* const kInclined = "倾斜拉伸方向的实体";
const char* const kTruncated = "过长的字符串(已截断)";
const char* const kMTextColumns = "MTEXT(分栏)";

double Finite(double v) {
    return std::isfinite(v) ? v : 0.0;
}

// One edge of a hatch boundary as its groups come.
struct EdgeGroups {
    bool defined = false;
    int type = 0; // 1 line, 2 arc, 3 elliptic arc, 4 spline; 0 polyline
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double cx = 0, cy = 0, radius = 0, angle1 = 0, angle2 = 0; // angles in degrees
    bool ccw = true;
    std::vector<std::vector<double>> vertices; // polyline boundary: x, y[, bulge]
};

// The release of the writing library a "dxflib" comment names, as
// 0xMMmmppbb; MTEXT angles of releases up to 2.0.2.0 are in radians.
int LibraryVersion(std::string_view text) {
    std::size_t dots[3];
    int count = 0;
    for (std::size_t i = 0; i < text.size() && count < 3; ++i)
        if (text[i] == '.') dots[count++] = i;
    if (count < 2) return 0;
    if (count == 2) dots[2] = text.size();
    const auto part = [&](std::size_t from, std::size_t to) {
        return static_cast<std::uint32_t>(DxfInt(text.substr(from, to - from)));
    };
    const std::uint32_t v = (part(0, dots[0]) << 24) + (part(dots[0] + 1, dots[1]) << 16) +
                            (part(dots[1] + 1, dots[2]) << 8) +
                            (count == 3 ? part(dots[2] + 1, text.size()) : 0);
    return static_cast<int>(v);
}

class Reader {
public:
    explicit Reader(Drawing& d) : d_(d) {}

    // One group of the file: its code, its value as the file has it (string
    // values keep their blanks) and as an object holds it (up to a NUL, line
    // ends removed).
    void group(int code, std::string_view raw, std::string_view value);
    bool sawEof() const { return sawEof_; }
    void reserveBlocks(std::size_t n) {
        d_.blocks.reserve(n);
        blockNames_.reserve(n);
    }
    void finishAll() {
        flushPolyline();
        flushHatch();
    }

private:
    void notKept(const std::string& what) { ++d_.notKept[what]; }
    void object(int code, std::string_view value);
    void finishObject();
    void objectData(int code, std::string_view value);

    void addSetting();
    void addLayer();
    void addLinetype();
    void addTextStyle();
    void addBlock();
    void addPoint();
    void addLine();
    void addCircle();
    void addArc();
    void textFields(Entity& e, int vAlignCode);
    void addText();
    void addMText();
    void addInsert();
    void addAttribute();
    void addAttributeDefinition();
    void addPolyline();
    void addVertex(double x, double y, double z, double bulge);
    void lwPolylineData(int code, std::string_view value);
    void hatchData(int code, std::string_view value);
    void addHatchEdge();
    void addHatchLoop();
    void addHatch();
    void addEdgeToModel(const EdgeGroups& edge);

    struct NameCache {
        std::string raw, decoded;
        bool valid = false;
    };
    const std::string& decoded(NameCache& cache, std::string_view raw);
    std::string styleName(std::string_view raw);
    Entity start(EntityKind kind);
    void unmirror(Entity& e) const;
    bool keep(Entity& e);
    Entity* finish(Entity e);
    void flushPolyline();
    void flushHatch();

    template <typename T>
    static std::size_t indexOf(const std::vector<T>& items, const std::string& name) {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].name == name) return i;
        return items.size();
    }
    template <typename T> static void replaceOrAdd(std::vector<T>& items, T item) {
        const std::size_t i = indexOf(items, item.name);
        if (i < items.size())
            items[i] = std::move(item);
        else
            items.push_back(std::move(item));
    }

    Drawing& d_;
    DxfTextDecoder decoder_;
    Groups groups_;

    // The file's structure.
    bool sawEof_ = false;
    bool expectSectionName_ = false;
    std::string_view section_;
    bool inEntitiesOrBlocks_ = false;
    std::string_view currentName_; // of the last group 0
    std::string_view finishing_;   // the name of the object being finished
    Kind kind_ = Kind::Unknown;
    std::string_view settingKey_;
    int libraryVersion_ = std::numeric_limits<int>::max();

    // Light-weight polyline vertices (x, y, z, bulge), at most as many as
    // group 90 says; a polyline without a count goes on with the last one's.
    std::vector<std::array<double, 4>> lwVertices_;
    int lwCount_ = 0;
    int lwIndex_ = 0;

    // Hatch boundaries as their groups come.
    bool firstHatchLoop_ = true;
    EdgeGroups edge_;
    std::vector<std::vector<EdgeGroups>> hatchLoops_;

    // Where entities go.
    std::vector<Entity>* target_ = nullptr;
    bool inBlock_ = false;
    bool skippingBlock_ = false;
    std::size_t blockIndex_ = 0;
    std::unordered_map<std::string, std::size_t> blockNames_; // the first of each name
    // The insert whose attributes (ATTRIB ... SEQEND) follow, if kept.
    Entity* attributeOwner_ = nullptr;
    bool attributesFollow_ = false;
    // In an object's embedded object (after its group 101), and what it held.
    bool embedded_ = false;
    int columnKind_ = 0;
    int columns_ = 0;
    bool paper_ = false;
    bool mirrored_ = false;
    std::string mtextChunks_;
    Entity polyline_;
    bool havePolyline_ = false;
    double polylineElevation_ = 0;
    bool polyline3d_ = false;
    Entity hatch_;
    bool haveHatch_ = false;
    bool hatchSolid_ = false;
    std::vector<double> dashes_; // of the linetype being read
    // The last layer and linetype names decoded (most entities share them).
    NameCache layerName_, linetypeName_;
};

void Reader::group(int code, std::string_view raw, std::string_view value) {
    if (code == 0) {
        finishing_ = currentName_;
        if (raw == "SECTION") expectSectionName_ = true;
        if (raw == "ENDSEC") {
            section_ = {};
            inEntitiesOrBlocks_ = false;
        }
        if (raw == "EOF") sawEof_ = true;
    }
    if (code == 1001 && inEntitiesOrBlocks_) notKept(kExtendedData);
    if (code == 2 && expectSectionName_) {
        section_ = raw;
        expectSectionName_ = false;
        inEntitiesOrBlocks_ = section_ == "ENTITIES" || section_ == "BLOCKS";
    }
    if (code == 999) {
        if (value.starts_with("dxflib"))
            libraryVersion_ = value.size() > 7 ? LibraryVersion(value.substr(7)) : 0;
    } else if (code == 0 || code == 9) {
        object(code, value);
    } else if (code < kGroupCodes) {
        objectData(code, value);
    }
    if (code == 0) {
        // A light-weight polyline or a hatch is complete when the next
        // object starts; nothing more comes for it.
        if (currentName_ == "LWPOLYLINE" || currentName_ == "HATCH") finishAll();
        currentName_ = raw;
        if (inEntitiesOrBlocks_ && raw != "SECTION" && raw != "ENDSEC" && raw != "BLOCK" &&
            raw != "ENDBLK" && !IsKnownEntity(raw))
            notKept(std::string(raw));
        if (section_ == "OBJECTS" && (raw == "XRECORD" || raw == "GROUP"))
            notKept(raw == "GROUP" ? "GROUP(编组)" : "XRECORD");
    }
}

// A group 0 or 9: the object read so far is complete, another starts.
void Reader::object(int code, std::string_view value) {
    if (kind_ == Kind::Hatch) {
        hatchData(code, value);
    } else {
        finishObject();
    }
    groups_.clear();
    embedded_ = false;
    columnKind_ = columns_ = 0;
    settingKey_ = {};
    dashes_.clear();
    firstHatchLoop_ = true;
    edge_ = EdgeGroups();
    // Vertices and boundaries belong to the entity that gives them: one
    // without a vertex count or without loops starts empty.
    lwVertices_.clear();
    lwCount_ = -1;
    lwIndex_ = -1;
    hatchLoops_.clear();
    kind_ = KindOf(value);
    if (kind_ == Kind::Setting) settingKey_ = value;
}

void Reader::finishObject() {
    switch (kind_) {
    case Kind::Setting:
        addSetting();
        break;
    case Kind::Layer:
        addLayer();
        break;
    case Kind::Linetype:
        addLinetype();
        break;
    case Kind::Block:
        addBlock();
        break;
    case Kind::EndBlock:
        inBlock_ = false;
        skippingBlock_ = false;
        target_ = nullptr;
        break;
    case Kind::Style:
        addTextStyle();
        break;
    case Kind::Point:
        addPoint();
        break;
    case Kind::Line:
        addLine();
        break;
    case Kind::Polyline:
    case Kind::LwPolyline:
        addPolyline();
        break;
    case Kind::Vertex: {
        // A vertex that only defines a face of a mesh has no position.
        const int flags = groups_.integer(70);
        if ((flags & 128) && !(flags & 64)) break;
        addVertex(groups_.real(10), groups_.real(20), groups_.real(30), groups_.real(42));
        break;
    }
    case Kind::SeqEnd:
        flushPolyline();
        attributeOwner_ = nullptr;
        attributesFollow_ = false;
        break;
    case Kind::Arc:
        addArc();
        break;
    case Kind::Circle:
        addCircle();
        break;
    case Kind::Insert:
        addInsert();
        break;
    case Kind::MText:
        addMText();
        break;
    case Kind::Text:
        addText();
        break;
    case Kind::Attrib:
        addAttribute();
        break;
    case Kind::AttDef:
        addAttributeDefinition();
        break;
    case Kind::Spline:
    case Kind::Ellipse:
    case Kind::XLine:
    case Kind::Ray:
    case Kind::Trace:
    case Kind::Face3d:
    case Kind::Solid:
    case Kind::ArcAlignedText:
    case Kind::Leader:
    case Kind::Image:
        // Kinds the model has no entity for, counted by their own name.
        notKept(std::string(finishing_));
        break;
    case Kind::Dimension:
        // Dimension types 0 to 6; a dimension of type 7 is no dimension.
        if ((groups_.integer(70) & 7) != 7) notKept("DIMENSION");
        break;
    default:
        break;
    }
}

// A group of the object being read.
void Reader::objectData(int code, std::string_view value) {
    if (code == 101) embedded_ = true;
    if (embedded_) {
        // An MTEXT's embedded object gives its columns (71 their kind, 0 none; 72 their count).
        if (code == 71) columnKind_ = DxfInt(value);
        if (code == 72) columns_ = DxfInt(value);
        return;
    }
    switch (kind_) {
    case Kind::MText:
        if (code == 3) mtextChunks_ += value;
        break;
    case Kind::LwPolyline:
        lwPolylineData(code, value);
        break;
    case Kind::Hatch:
        hatchData(code, value);
        break;
    case Kind::Linetype:
        if (code == 49 && dashes_.size() < 12) dashes_.push_back(Finite(DxfReal(value)));
        break;
    default:
        break;
    }
    if (code < 1000 || code > 1071) groups_.set(code, value);
}

// ------------------------------------------------------------- header, tables

void Reader::addSetting() {
    // The value's kind is that of the object's smallest group code.
    const int c = groups_.first();
    if (c >= kGroupCodes) return;
    if (c <= 9 || c >= 100) {
        const std::string_view value = groups_.text(c);
        if (settingKey_ == "$DWGCODEPAGE") decoder_.setCodePage(value);
        if (settingKey_ == "$ACADVER") decoder_.setVersion(value);
        if (settingKey_ == "$DWGCODEPAGE" || settingKey_ == "$ACADVER")
            layerName_.valid = linetypeName_.valid = false;
    } else if (c == 10) {
        if (settingKey_ == "$INSBASE")
            d_.insbase = {Finite(groups_.real(10)), Finite(groups_.real(20)),
                          Finite(groups_.real(30))};
    } else if (c >= 40 && c <= 59) {
        const double value = groups_.real(c);
        if (settingKey_ == "$LTSCALE" && std::isfinite(value) && value > 0) d_.ltscale = value;
    }
}

void Reader::addLayer() {
    const std::string_view raw = groups_.text(2);
    if (raw.empty()) return;
    const std::string name = decoder_.decode(raw);
    if (name.empty()) return;
    const int flags = groups_.integer(70);
    const int color = groups_.integer(62, kColorByLayer);
    Layer layer{name,      std::abs(color),  decoder_.decode(groups_.text(6, "BYLAYER")),
                color < 0, (flags & 1) != 0, (flags & 4) != 0};
    if (layer.color < 1 || layer.color > 255) layer.color = 7;
    if (layer.linetype.empty() || layer.linetype == "BYLAYER" || layer.linetype == "BYBLOCK")
        layer.linetype = "CONTINUOUS";
    replaceOrAdd(d_.layers, std::move(layer));
}

void Reader::addLinetype() {
    const std::string_view raw = groups_.text(2);
    if (raw.empty() || raw == "By Layer" || raw == "By Block" || raw == "BYLAYER" ||
        raw == "BYBLOCK")
        return;
    Linetype lt{decoder_.decode(raw), decoder_.decode(groups_.text(3)), dashes_};
    if (lt.name.empty()) return;
    replaceOrAdd(d_.linetypes, std::move(lt));
}

void Reader::addTextStyle() {
    const std::string_view raw = groups_.text(2);
    if (raw.empty()) return;
    TextStyle style{decoder_.decode(raw),
                    Finite(groups_.real(40)),
                    Finite(groups_.real(41)),
                    Finite(groups_.real(50)),
                    decoder_.decode(groups_.text(3)),
                    decoder_.decode(groups_.text(4))};
    if (style.name.empty()) return; // shape files and the like
    if (!(style.widthFactor > 0)) style.widthFactor = 1;
    replaceOrAdd(d_.styles, std::move(style));
}

void Reader::addBlock() {
    const std::string_view raw = groups_.text(2);
    if (raw.empty()) return;
    const std::string name = decoder_.decode(raw);
    std::string upper;
    for (char c : name)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    target_ = nullptr;
    skippingBlock_ = false;
    if (upper.starts_with("*MODEL_SPACE") || upper.starts_with("$MODEL_SPACE")) {
        target_ = &d_.entities;
        return;
    }
    if (upper.starts_with("*PAPER_SPACE") || upper.starts_with("$PAPER_SPACE") || name.empty() ||
        !blockNames_.emplace(name, d_.blocks.size()).second) {
        skippingBlock_ = true;
        return;
    }
    d_.blocks.push_back(
        {name, {Finite(groups_.real(10)), Finite(groups_.real(20)), Finite(groups_.real(30))}, {}});
    blockIndex_ = d_.blocks.size() - 1;
    inBlock_ = true;
}

// ---------------------------------------------------------------- entities

const std::string& Reader::decoded(NameCache& cache, std::string_view raw) {
    if (!cache.valid || cache.raw != raw) {
        cache.raw.assign(raw);
        cache.decoded = decoder_.decode(raw);
        cache.valid = true;
    }
    return cache.decoded;
}

std::string Reader::styleName(std::string_view raw) {
    const std::string name = decoder_.decode(raw);
    if (name.empty() || name == "STANDARD") return "Standard";
    d_.ensureStyle(name);
    return name;
}

Entity Reader::start(EntityKind kind) {
    Entity e;
    e.kind = kind;
    e.layer = decoded(layerName_, groups_.text(8, "0"));
    if (e.layer.empty()) e.layer = "0";
    e.color = groups_.integer(62, kColorByLayer);
    if (e.color < 0 || e.color > 256) e.color = kColorByLayer;
    e.linetype = decoded(linetypeName_, groups_.text(6, "BYLAYER"));
    if (e.linetype.empty()) e.linetype = "BYLAYER";
    if (groups_.integer(420, -1) >= 0) notKept(kTrueColor);
    paper_ = groups_.integer(67) != 0;
    const double nx = groups_.real(210), ny = groups_.real(220), nz = groups_.real(230, 1.0);
    mirrored_ = std::abs(nx) < 1e-9 && std::abs(ny) < 1e-9 && nz < 0;
    if (!mirrored_ && (std::abs(nx) > 1e-9 || std::abs(ny) > 1e-9)) notKept(kInclined);
    return e;
}

// Entities whose extrusion is -Z lie in a mirrored coordinate system
// (x to the west); POINT, LINE and MTEXT are in world coordinates already.
void Reader::unmirror(Entity& e) const {
    if (!mirrored_ || e.kind == EntityKind::Point || e.kind == EntityKind::Line ||
        e.kind == EntityKind::MText || e.kind == EntityKind::Polyline)
        return;
    for (CadPoint& p : e.points) {
        p.x = -p.x;
        p.z = -p.z;
    }
    for (double& b : e.bulges)
        b = -b;
    switch (e.kind) {
    case EntityKind::Arc: {
        const double s = e.startAngle;
        e.startAngle = 180 - e.endAngle;
        e.endAngle = 180 - s;
        break;
    }
    case EntityKind::Text:
    case EntityKind::Attribute:
    case EntityKind::AttributeDefinition:
        e.rotation = 180 - e.rotation;
        break;
    case EntityKind::Insert:
        e.rotation = -e.rotation;
        e.scaleX = -e.scaleX;
        break;
    case EntityKind::Hatch:
        for (HatchLoop& loop : e.loops)
            for (HatchEdge& h : loop) {
                h.a.x = -h.a.x;
                h.b.x = -h.b.x;
                h.centre.x = -h.centre.x;
                const double s = h.startAngle;
                h.startAngle = 180 - h.endAngle;
                h.endAngle = 180 - s;
            }
        break;
    default:
        break;
    }
}

// Whether an entity read is kept (not of the paper space), made ready to be.
bool Reader::keep(Entity& e) {
    if (skippingBlock_ || (paper_ && !inBlock_)) {
        if (paper_ || skippingBlock_) notKept(kPaperSpace);
        return false;
    }
    unmirror(e);
    if (!inBlock_ && !target_) d_.ensureLayer(e.layer);
    if (e.linetype != "BYLAYER" && e.linetype != "BYBLOCK") d_.ensureLinetype(e.linetype);
    return true;
}

// The entity where it is kept, or null; valid until the next one is kept.
Entity* Reader::finish(Entity e) {
    attributeOwner_ = nullptr;
    attributesFollow_ = false;
    if (!keep(e)) return nullptr;
    std::vector<Entity>& list =
        inBlock_ && blockIndex_ < d_.blocks.size() ? d_.blocks[blockIndex_].entities : d_.entities;
    list.push_back(std::move(e));
    return &list.back();
}

void Reader::addPoint() {
    Entity e = start(EntityKind::Point);
    e.points = {{Finite(groups_.real(10)), Finite(groups_.real(20)), Finite(groups_.real(30))}};
    finish(std::move(e));
}

void Reader::addLine() {
    Entity e = start(EntityKind::Line);
    e.points = {{Finite(groups_.real(10)), Finite(groups_.real(20)), Finite(groups_.real(30))},
                {Finite(groups_.real(11)), Finite(groups_.real(21)), Finite(groups_.real(31))}};
    finish(std::move(e));
}

void Reader::addCircle() {
    Entity e = start(EntityKind::Circle);
    e.points = {{Finite(groups_.real(10)), Finite(groups_.real(20)), Finite(groups_.real(30))}};
    e.radius = Finite(groups_.real(40));
    finish(std::move(e));
}

void Reader::addArc() {
    Entity e = start(EntityKind::Arc);
    e.points = {{Finite(groups_.real(10)), Finite(groups_.real(20)), Finite(groups_.real(30))}};
    e.radius = Finite(groups_.real(40));
    e.startAngle = Finite(groups_.real(50));
    e.endAngle = Finite(groups_.real(51));
    finish(std::move(e));
}

// The groups a TEXT shares with the attributes (whose vertical alignment is
// group 74, their 73 being a field length).
void Reader::textFields(Entity& e, int vAlignCode) {
    e.points = {{Finite(groups_.real(10)), Finite(groups_.real(20)), Finite(groups_.real(30))}};
    e.hAlign = groups_.integer(72);
    e.vAlign = groups_.integer(vAlignCode);
    if (e.hAlign != 0 || e.vAlign != 0)
        e.points.push_back({Finite(groups_.real(11, NAN)), Finite(groups_.real(21, NAN)),
                            Finite(groups_.real(31, NAN))});
    e.height = Finite(groups_.real(40, 2.5));
    const double width = groups_.real(41, 1.0);
    e.widthFactor = width > 0 && std::isfinite(width) ? width : 1;
    e.text = decoder_.decode(groups_.text(1));
    e.style = styleName(groups_.text(7));
    // Degrees as the file gives them: a save writes back the same number.
    e.rotation = Finite(groups_.real(50));
}

void Reader::addText() {
    Entity e = start(EntityKind::Text);
    textFields(e, 73);
    finish(std::move(e));
}

// An ATTRIB belongs to the insert before it (its group 66 set); one without
// such an insert is counted as not kept.
void Reader::addAttribute() {
    Entity e = start(EntityKind::Attribute);
    textFields(e, 74);
    e.tag = decoder_.decode(groups_.text(2));
    e.attributeFlags = groups_.integer(70);
    if (!attributeOwner_) {
        notKept(attributesFollow_ ? kPaperSpace : "ATTRIB");
        return;
    }
    if (keep(e)) attributeOwner_->attributes.push_back(std::move(e));
}

void Reader::addAttributeDefinition() {
    Entity e = start(EntityKind::AttributeDefinition);
    textFields(e, 74);
    e.tag = decoder_.decode(groups_.text(2));
    e.prompt = decoder_.decode(groups_.text(3));
    e.attributeFlags = groups_.integer(70);
    finish(std::move(e));
}

void Reader::addMText() {
    // Degrees: the angle as the file gives it, or that of the direction of the
    // text's x axis (dxflib up to 2.0.2.0 wrote the angle in radians).
    double angle = 0.0;
    if (groups_.has(50)) {
        angle = groups_.real(50);
        if (libraryVersion_ <= 0x02000200) angle *= kRadToDeg;
    } else if (groups_.has(11) && groups_.has(21)) {
        const double x = Finite(groups_.real(11)), y = Finite(groups_.real(21));
        if (x != 0 || y != 0) angle = std::atan2(y, x) * kRadToDeg;
    }
    Entity e = start(EntityKind::MText);
    e.points = {{Finite(groups_.real(10)), Finite(groups_.real(20)), Finite(groups_.real(30))}};
    e.height = Finite(groups_.real(40, 2.5));
    e.widthFactor = Finite(groups_.real(41));
    const int attachment = groups_.integer(71, 1);
    e.hAlign = attachment >= 1 && attachment <= 9 ? attachment : 1;
    mtextChunks_ += groups_.text(1);
    e.text = decoder_.decode(mtextChunks_);
    mtextChunks_.clear();
    e.style = styleName(groups_.text(7));
    e.rotation = Finite(angle);
    if (columnKind_ != 0 && columns_ > 1) notKept(kMTextColumns);
    finish(std::move(e));
}

void Reader::addInsert() {
    const std::string_view name = groups_.text(2);
    if (name.empty()) return;
    Entity e = start(EntityKind::Insert);
    e.block = decoder_.decode(name);
    e.points = {{Finite(groups_.real(10)), Finite(groups_.real(20)), Finite(groups_.real(30))}};
    const auto scale = [&](int code) {
        const double s = groups_.real(code, 1.0);
        return s != 0 && std::isfinite(s) ? s : 1;
    };
    e.scaleX = scale(41);
    e.scaleY = scale(42);
    e.scaleZ = scale(43);
    e.rotation = Finite(groups_.real(50));
    if (groups_.integer(70, 1) > 1 || groups_.integer(71, 1) > 1) notKept("MINSERT(阵列)");
    const bool attributes = groups_.integer(66) != 0;
    Entity* kept = finish(std::move(e));
    attributesFollow_ = attributes;
    attributeOwner_ = attributes ? kept : nullptr;
}

// --------------------------------------------------------------- polylines

void Reader::lwPolylineData(int code, std::string_view value) {
    // The vertex count comes first; vertices beyond it are ignored. Without
    // one (-1), every vertex given is taken.
    const auto within = [&](int index) { return lwCount_ < 0 || index < lwCount_; };
    if (code == 90) {
        lwCount_ = std::max(DxfInt(value), 0);
        lwVertices_.clear();
        lwIndex_ = -1;
    } else if (code == 10 || code == 20 || code == 30 || code == 42) {
        if (within(lwIndex_ + 1) && code == 10) {
            ++lwIndex_;
            if (static_cast<std::size_t>(lwIndex_) >= lwVertices_.size())
                lwVertices_.push_back({0, 0, 0, 0});
        }
        if (lwIndex_ >= 0 && within(lwIndex_))
            lwVertices_[static_cast<std::size_t>(lwIndex_)][code == 42 ? 3 : code / 10 - 1] =
                DxfReal(value);
    }
}

void Reader::addPolyline() {
    flushPolyline();
    const bool light = finishing_ == "LWPOLYLINE";
    const int flags = groups_.integer(70);
    if (!light && (flags & (16 | 64))) {
        notKept("POLYLINE(网格)");
    } else {
        polyline_ = start(light ? EntityKind::LwPolyline : EntityKind::Polyline);
        polyline_.closed = (flags & 1) != 0;
        // A 2D polyline lies at its elevation: the z of its own point (some
        // writers give a 38 instead); a 3D polyline's vertices have their own.
        polyline3d_ = !light && (flags & 8) != 0;
        polylineElevation_ =
            Finite(light || !groups_.has(30) ? groups_.real(38) : groups_.real(30));
        havePolyline_ = true;
    }
    if (kind_ == Kind::LwPolyline)
        for (int i = 0; i <= lwIndex_; ++i) {
            const auto& v = lwVertices_[static_cast<std::size_t>(i)];
            addVertex(v[0], v[1], v[2], v[3]);
        }
}

void Reader::addVertex(double x, double y, double z, double bulge) {
    if (!havePolyline_) return;
    // Only 2D polylines have arcs; a 3D polyline's bulges mean nothing.
    if (!polyline3d_) z = polylineElevation_;
    polyline_.points.push_back({Finite(x), Finite(y), Finite(z)});
    polyline_.bulges.push_back(polyline3d_ ? 0 : Finite(bulge));
}

void Reader::flushPolyline() {
    if (!havePolyline_) return;
    havePolyline_ = false;
    if (polyline_.points.empty()) return;
    if (std::all_of(polyline_.bulges.begin(), polyline_.bulges.end(),
                    [](double b) { return b == 0; }))
        polyline_.bulges.clear();
    finish(std::move(polyline_));
    polyline_ = Entity();
}

// ----------------------------------------------------------------- hatches

void Reader::addHatchEdge() {
    if (!edge_.defined) return;
    if (!hatchLoops_.empty()) hatchLoops_.back().push_back(std::move(edge_));
    edge_ = EdgeGroups();
}

void Reader::addHatchLoop() {
    addHatchEdge();
    hatchLoops_.emplace_back();
}

// The boundaries come as loops (92: a polyline when bit 2 is set, 93: edges),
// each edge started by its type (72), its data by the edge's own codes.
void Reader::hatchData(int code, std::string_view value) {
    if (code == 92 || code == 93) {
        if (firstHatchLoop_) {
            hatchLoops_.clear();
            firstHatchLoop_ = false;
        }
        if ((code == 92 && (DxfInt(value) & 2) == 2) || code == 93) addHatchLoop();
        return;
    }
    const bool polyline = (groups_.integer(92) & 2) == 2;
    if (code == 72 || code == 0 || code == 78 || code == 98) {
        // (A polyline boundary's 72 is its bulge flag.)
        if (code != 72 || !polyline) addHatchEdge();
        if (code == 0)
            addHatch();
        else
            edge_.type = DxfInt(value);
        return;
    }
    if (polyline) {
        if (code == 10) {
            edge_.type = 0;
            edge_.vertices.push_back({DxfReal(value)});
        } else if ((code == 20 || code == 42) && !edge_.vertices.empty()) {
            edge_.vertices.back().push_back(DxfReal(value));
            edge_.defined = true;
        }
        return;
    }
    if (edge_.type == 1) {
        switch (code) {
        case 10:
            edge_.x1 = DxfReal(value);
            break;
        case 20:
            edge_.y1 = DxfReal(value);
            break;
        case 11:
            edge_.x2 = DxfReal(value);
            break;
        case 21:
            edge_.y2 = DxfReal(value);
            edge_.defined = true;
            break;
        default:
            break;
        }
    } else if (edge_.type == 2 || edge_.type == 3) {
        switch (code) {
        case 10:
            edge_.cx = DxfReal(value);
            break;
        case 20:
            edge_.cy = DxfReal(value);
            break;
        case 40:
            if (edge_.type == 2) edge_.radius = DxfReal(value);
            break;
        case 50:
            edge_.angle1 = DxfReal(value);
            break;
        case 51:
            edge_.angle2 = DxfReal(value);
            break;
        case 73:
            edge_.ccw = DxfInt(value) != 0;
            edge_.defined = true;
            break;
        default:
            break;
        }
    } else if (edge_.type == 4 && (code == 20 || code == 21)) {
        edge_.defined = true;
    }
}

void Reader::addHatch() {
    flushHatch();
    hatch_ = start(EntityKind::Hatch);
    haveHatch_ = true;
    hatchSolid_ = groups_.integer(70) != 0;
    for (const auto& loop : hatchLoops_) {
        hatch_.loops.emplace_back();
        for (const EdgeGroups& edge : loop)
            addEdgeToModel(edge);
    }
}

void Reader::addEdgeToModel(const EdgeGroups& edge) {
    HatchLoop& loop = hatch_.loops.back();
    if (edge.type == 1) {
        HatchEdge h;
        h.a = {Finite(edge.x1), Finite(edge.y1), 0};
        h.b = {Finite(edge.x2), Finite(edge.y2), 0};
        loop.push_back(h);
    } else if (edge.type == 2) {
        HatchEdge h;
        h.arc = true;
        h.centre = {Finite(edge.cx), Finite(edge.cy), 0};
        h.radius = Finite(edge.radius);
        h.startAngle = Finite(edge.angle1);
        h.endAngle = Finite(edge.angle2);
        h.ccw = edge.ccw;
        loop.push_back(h);
    } else if (!edge.vertices.empty()) {
        // A polyline boundary: its segments as edges, a bulged one as the arc
        // it stands for (clockwise arcs with their angles mirrored, as an arc
        // edge gives them).
        const auto& vs = edge.vertices;
        for (std::size_t i = 0; i < vs.size(); ++i) {
            const auto& p = vs[i];
            const auto& q = vs[(i + 1) % vs.size()];
            if (p.size() < 2 || q.size() < 2) continue;
            HatchEdge h;
            h.a = {Finite(p[0]), Finite(p[1]), 0};
            h.b = {Finite(q[0]), Finite(q[1]), 0};
            if (const auto arc = ArcOfBulge(h.a, h.b, p.size() > 2 ? Finite(p[2]) : 0)) {
                h = HatchEdge();
                h.arc = true;
                h.centre = arc->centre;
                h.radius = arc->radius;
                h.ccw = arc->sweep > 0;
                double start = h.ccw ? arc->startAngle : -arc->startAngle;
                if (start < 0) start += 360;
                h.startAngle = start;
                h.endAngle = start + std::abs(arc->sweep);
            }
            loop.push_back(h);
        }
    } else {
        notKept("HATCH(椭圆或样条边界)");
    }
}

void Reader::flushHatch() {
    if (!haveHatch_) return;
    haveHatch_ = false;
    if (!hatchSolid_) {
        notKept(kPatternHatch);
    } else {
        std::erase_if(hatch_.loops, [](const HatchLoop& l) { return l.empty(); });
        if (!hatch_.loops.empty()) finish(std::move(hatch_));
    }
    hatch_ = Entity();
}

} // namespace

Drawing ReadDxfBytes(std::string_view bytes) {
    // Some programs start the file with a UTF-8 byte-order mark.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (bytes.starts_with("AutoCAD Binary DXF"))
        throw DxfError("不支持二进制DXF文件,请另存为ASCII格式的DXF。");
    if (bytes.starts_with("AC10")) throw DxfError("这是DWG图形文件,请在CAD中另存为DXF后再打开。");

    Drawing drawing;
    drawing.layers.clear(); // the file's own table, "0" added back below when missing
    const auto reader = std::make_unique<Reader>(drawing);

    // The entities and blocks are counted first, so that the model's lists
    // (and the index of block names) are made once.
    GroupLines lines(bytes);
    std::size_t starts = 0, blocks = 0;
    for (std::string_view code, value; lines.next(code, value);)
        if (TrimmedLine(code) == "0") {
            ++starts;
            if (TrimmedLine(value) == "BLOCK") ++blocks;
        }
    drawing.entities.reserve(starts);
    reader->reserveBlocks(blocks);
    {
        const auto begin = reinterpret_cast<std::uintptr_t>(drawing.entities.data());
        const std::uintptr_t huge = 2u << 20;
        const std::uintptr_t from = (begin + huge - 1) & ~(huge - 1);
        const std::uintptr_t to = (begin + starts * sizeof(Entity)) & ~(huge - 1);
        if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }

    lines = GroupLines(bytes);
    long groups = 0;
    std::string_view entityName;
    for (std::string_view codeLine, valueLine; lines.next(codeLine, valueLine);) {
        int code = 0;
        if (!ParseGroupCode(codeLine, code) || code < 0 || code > 1071)
            throw DxfError(LineError(2 * groups + 1));
        if (lines.cut()) break;
        std::string_view value = IsStringCode(code) ? valueLine : TrimmedLine(valueLine);
        const std::size_t limit = IsStringCode(code) ? kDxfMaxString : kMaxValue;
        if (value.size() > limit) {
            value = value.substr(0, limit);
            ++drawing.notKept[kTruncated];
        }
        if (code == 0) entityName = value;
        if (IsCountCode(entityName, code)) {
            const long n = DxfLong(value);
            if (n < 0 || n > kMaxCount) throw DxfError(LineError(2 * groups + 2));
        }
        ++groups;
        reader->group(code, value, HeldValue(value));
        if (code == 0 && reader->sawEof()) break;
    }
    reader->finishAll();
    if (groups == 0 || (!reader->sawEof() && drawing.entities.empty() && drawing.blocks.empty()))
        throw DxfError("不是有效的DXF文件。");
    // The tables every drawing has.
    Drawing defaults;
    for (const Layer& l : defaults.layers)
        if (!drawing.findLayer(l.name)) drawing.layers.insert(drawing.layers.begin(), l);
    for (const Linetype& l : defaults.linetypes)
        drawing.ensureLinetype(l.name);
    drawing.ensureStyle("Standard");
    const auto layersOf = [&drawing](const std::vector<Entity>& entities) {
        for (const Entity& e : entities) {
            drawing.ensureLayer(e.layer);
            for (const Entity& a : e.attributes)
                drawing.ensureLayer(a.layer);
        }
    };
    layersOf(drawing.entities);
    for (const Block& b : drawing.blocks)
        layersOf(b.entities);
    return drawing;
}

Drawing ReadDxf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError::fromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        // A file on disk is read where the system keeps it, without a copy.
        const auto size = static_cast<std::size_t>(st.st_size);
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (map != MAP_FAILED) {
            ::close(fd);
            const std::unique_ptr<void, std::function<void(void*)>> unmap(
                map, [size](void* p) { ::munmap(p, size); });
            return ReadDxfBytes(std::string_view(static_cast<const char*>(map), size));
        }
    }
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            throw FileError::io(err);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadDxfBytes(bytes);
}

std::string NotKeptSummary(const Drawing& drawing) {
    std::string out;
    for (const auto& [what, count] : drawing.notKept) {
        if (!out.empty()) out += "\n";
        out += what + ": " + std::to_string(count);
    }
    return out;
}
