#include "cad/dxf.h"
#include "cad/dxftext.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <numbers>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr double kRadToDeg = 180.0 / std::numbers::pi;
// dxflib keeps a header value in a buffer of this size; longer values are cut.
constexpr std::size_t kMaxValue = DL_DXF_MAXLINE;
// Vertex, loop and edge counts above this are refused: dxflib allocates them
// up front, and no survey drawing has a polyline of ten million vertices.
constexpr long kMaxCount = 10'000'000;

const char* const kExtendedData = "扩展数据";
const char* const kPaperSpace = "图纸空间的实体";
const char* const kTrueColor = "真彩色";
const char* const kPatternHatch = "HATCH(图案填充)";
const char* const kInclined = "倾斜拉伸方向的实体";
const char* const kTruncated = "过长的字符串(已截断)";

double Finite(double v) {
    return std::isfinite(v) ? v : 0.0;
}

// Builds the drawing from dxflib's callbacks.
class Builder : public DL_CreationAdapter {
public:
    explicit Builder(Drawing& d) : d_(d) {}

    DL_Dxf* dxf = nullptr;
    // Name of the entity whose data dxflib hands over (it reports an entity
    // when the next one starts).
    std::string finishing;
    bool inEntitiesOrBlocks = false;

    void notKept(const std::string& what) { ++d_.notKept[what]; }

    void setVariableString(const std::string& key, const std::string& value, int) override {
        if (key == "$DWGCODEPAGE") decoder_.setCodePage(value);
        if (key == "$ACADVER") decoder_.setVersion(value);
    }
    void setVariableDouble(const std::string& key, double value, int) override {
        if (key == "$LTSCALE" && std::isfinite(value) && value > 0) d_.ltscale = value;
    }
    void setVariableVector(const std::string& key, double x, double y, double z, int) override {
        if (key == "$INSBASE") d_.insbase = {Finite(x), Finite(y), Finite(z)};
    }

    void addLayer(const DL_LayerData& data) override {
        const std::string name = decoder_.decode(data.name);
        if (name.empty()) return;
        const DL_Attributes a = attributes();
        Layer layer{name,
                    std::abs(a.getColor()),
                    decoder_.decode(a.getLinetype()),
                    data.off || a.getColor() < 0,
                    (data.flags & 1) != 0,
                    (data.flags & 4) != 0};
        if (layer.color < 1 || layer.color > 255) layer.color = 7;
        if (layer.linetype.empty() || layer.linetype == "BYLAYER" || layer.linetype == "BYBLOCK")
            layer.linetype = "CONTINUOUS";
        replaceOrAdd(d_.layers, std::move(layer));
    }

    void addLinetype(const DL_LinetypeData& data) override {
        pendingLinetype_ = true;
        Linetype lt{decoder_.decode(data.name), decoder_.decode(data.description), {}};
        if (lt.name.empty()) {
            pendingLinetype_ = false;
            return;
        }
        replaceOrAdd(d_.linetypes, std::move(lt));
        linetypeIndex_ = indexOf(d_.linetypes, decoder_.decode(data.name));
    }
    void addLinetypeDash(double length) override {
        if (pendingLinetype_ && linetypeIndex_ < d_.linetypes.size() &&
            d_.linetypes[linetypeIndex_].dashes.size() < 12)
            d_.linetypes[linetypeIndex_].dashes.push_back(Finite(length));
    }

    void addTextStyle(const DL_StyleData& data) override {
        TextStyle style{decoder_.decode(data.name),
                        Finite(data.fixedTextHeight),
                        Finite(data.widthFactor),
                        Finite(data.obliqueAngle),
                        decoder_.decode(data.primaryFontFile),
                        decoder_.decode(data.bigFontFile)};
        if (style.name.empty()) return; // shape files and the like
        if (!(style.widthFactor > 0)) style.widthFactor = 1;
        replaceOrAdd(d_.styles, std::move(style));
    }

    void addBlock(const DL_BlockData& data) override {
        const std::string name = decoder_.decode(data.name);
        std::string upper;
        for (char c : name)
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        target_ = nullptr;
        skippingBlock_ = false;
        if (upper.starts_with("*MODEL_SPACE") || upper.starts_with("$MODEL_SPACE")) {
            target_ = &d_.entities;
            return;
        }
        if (upper.starts_with("*PAPER_SPACE") || upper.starts_with("$PAPER_SPACE") ||
            name.empty() || d_.findBlock(name)) {
            skippingBlock_ = true;
            return;
        }
        d_.blocks.push_back({name, {Finite(data.bpx), Finite(data.bpy), Finite(data.bpz)}, {}});
        blockIndex_ = d_.blocks.size() - 1;
        inBlock_ = true;
    }
    void endBlock() override {
        inBlock_ = false;
        skippingBlock_ = false;
        target_ = nullptr;
    }

    void addPoint(const DL_PointData& p) override {
        Entity e = start(EntityKind::Point);
        e.points = {{Finite(p.x), Finite(p.y), Finite(p.z)}};
        finish(std::move(e));
    }
    void addLine(const DL_LineData& l) override {
        Entity e = start(EntityKind::Line);
        e.points = {{Finite(l.x1), Finite(l.y1), Finite(l.z1)},
                    {Finite(l.x2), Finite(l.y2), Finite(l.z2)}};
        finish(std::move(e));
    }
    void addCircle(const DL_CircleData& c) override {
        Entity e = start(EntityKind::Circle);
        e.points = {{Finite(c.cx), Finite(c.cy), Finite(c.cz)}};
        e.radius = Finite(c.radius);
        finish(std::move(e));
    }
    void addArc(const DL_ArcData& a) override {
        Entity e = start(EntityKind::Arc);
        e.points = {{Finite(a.cx), Finite(a.cy), Finite(a.cz)}};
        e.radius = Finite(a.radius);
        e.startAngle = Finite(a.angle1);
        e.endAngle = Finite(a.angle2);
        finish(std::move(e));
    }
    void addText(const DL_TextData& t) override {
        Entity e = start(EntityKind::Text);
        e.points = {{Finite(t.ipx), Finite(t.ipy), Finite(t.ipz)}};
        e.hAlign = t.hJustification;
        e.vAlign = t.vJustification;
        if (e.hAlign != 0 || e.vAlign != 0)
            e.points.push_back({Finite(t.apx), Finite(t.apy), Finite(t.apz)});
        e.height = Finite(t.height);
        e.widthFactor = t.xScaleFactor > 0 && std::isfinite(t.xScaleFactor) ? t.xScaleFactor : 1;
        e.text = decoder_.decode(t.text);
        e.style = styleName(t.style);
        e.rotation = Finite(t.angle * kRadToDeg);
        finish(std::move(e));
    }
    void addMTextChunk(const std::string& chunk) override { mtextChunks_ += chunk; }
    void addMText(const DL_MTextData& t) override {
        Entity e = start(EntityKind::MText);
        e.points = {{Finite(t.ipx), Finite(t.ipy), Finite(t.ipz)}};
        e.height = Finite(t.height);
        e.widthFactor = Finite(t.width);
        e.hAlign = t.attachmentPoint >= 1 && t.attachmentPoint <= 9 ? t.attachmentPoint : 1;
        e.text = decoder_.decode(mtextChunks_ + t.text);
        mtextChunks_.clear();
        e.style = styleName(t.style);
        e.rotation = Finite(t.angle * kRadToDeg);
        finish(std::move(e));
    }
    void addInsert(const DL_InsertData& i) override {
        Entity e = start(EntityKind::Insert);
        e.block = decoder_.decode(i.name);
        e.points = {{Finite(i.ipx), Finite(i.ipy), Finite(i.ipz)}};
        e.scaleX = i.sx != 0 && std::isfinite(i.sx) ? i.sx : 1;
        e.scaleY = i.sy != 0 && std::isfinite(i.sy) ? i.sy : 1;
        e.scaleZ = i.sz != 0 && std::isfinite(i.sz) ? i.sz : 1;
        e.rotation = Finite(i.angle);
        if (i.cols > 1 || i.rows > 1) notKept("MINSERT(阵列)");
        finish(std::move(e));
    }

    void addPolyline(const DL_PolylineData& p) override {
        flushPolyline();
        const bool light = finishing == "LWPOLYLINE";
        if (!light && (p.flags & (16 | 64))) {
            notKept("POLYLINE(网格)");
            polylineSkipped_ = true;
            return;
        }
        polyline_ = start(light ? EntityKind::LwPolyline : EntityKind::Polyline);
        polyline_.closed = (p.flags & 1) != 0;
        polylineElevation_ = light ? Finite(p.elevation) : 0;
        havePolyline_ = true;
        polylineSkipped_ = false;
    }
    void addVertex(const DL_VertexData& v) override {
        if (!havePolyline_) return;
        const double z = polyline_.kind == EntityKind::LwPolyline ? polylineElevation_ : v.z;
        polyline_.points.push_back({Finite(v.x), Finite(v.y), Finite(z)});
        polyline_.bulges.push_back(Finite(v.bulge));
    }
    void endSequence() override { flushPolyline(); }

    void addHatch(const DL_HatchData& h) override {
        flushHatch();
        hatch_ = start(EntityKind::Hatch);
        haveHatch_ = true;
        hatchSolid_ = h.solid;
    }
    void addHatchLoop(const DL_HatchLoopData&) override {
        if (haveHatch_) hatch_.loops.emplace_back();
    }
    void addHatchEdge(const DL_HatchEdgeData& edge) override {
        if (!haveHatch_) return;
        if (hatch_.loops.empty()) hatch_.loops.emplace_back();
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
            h.startAngle = Finite(edge.angle1 * kRadToDeg);
            h.endAngle = Finite(edge.angle2 * kRadToDeg);
            h.ccw = edge.ccw;
            loop.push_back(h);
        } else if (!edge.vertices.empty()) {
            const auto& vs = edge.vertices;
            for (std::size_t i = 0; i < vs.size(); ++i) {
                const auto& p = vs[i];
                const auto& q = vs[(i + 1) % vs.size()];
                if (p.size() < 2 || q.size() < 2) continue;
                HatchEdge h;
                h.a = {Finite(p[0]), Finite(p[1]), 0};
                h.b = {Finite(q[0]), Finite(q[1]), 0};
                loop.push_back(h);
            }
        } else {
            notKept("HATCH(椭圆或样条边界)");
        }
    }

    void addSpline(const DL_SplineData&) override { notKept("SPLINE"); }
    void addEllipse(const DL_EllipseData&) override { notKept("ELLIPSE"); }
    void addXLine(const DL_XLineData&) override { notKept("XLINE"); }
    void addRay(const DL_RayData&) override { notKept("RAY"); }
    void addTrace(const DL_TraceData&) override { notKept("TRACE"); }
    void add3dFace(const DL_3dFaceData&) override { notKept("3DFACE"); }
    void addSolid(const DL_SolidData&) override { notKept("SOLID"); }
    void addArcAlignedText(const DL_ArcAlignedTextData&) override { notKept("ARCALIGNEDTEXT"); }
    void addAttribute(const DL_AttributeData&) override { notKept("ATTRIB"); }
    void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override { dim(); }
    void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override { dim(); }
    void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override { dim(); }
    void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override { dim(); }
    void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override { dim(); }
    void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override { dim(); }
    void addDimOrdinate(const DL_DimensionData&, const DL_DimOrdinateData&) override { dim(); }
    void addLeader(const DL_LeaderData&) override { notKept("LEADER"); }
    void addImage(const DL_ImageData&) override { notKept("IMAGE"); }

    // Ends what is still open at the end of the file.
    void finishAll() {
        flushPolyline();
        flushHatch();
    }

private:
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

    DL_Attributes attributes() const {
        return dxf ? const_cast<Builder*>(this)->getAttributes() : DL_Attributes();
    }

    std::string styleName(const std::string& raw) {
        const std::string name = decoder_.decode(raw);
        if (name.empty() || name == "STANDARD") return "Standard";
        d_.ensureStyle(name);
        return name;
    }

    void dim() { notKept("DIMENSION"); }

    Entity start(EntityKind kind) {
        Entity e;
        e.kind = kind;
        const DL_Attributes a = attributes();
        e.layer = decoder_.decode(a.getLayer());
        if (e.layer.empty()) e.layer = "0";
        e.color = a.getColor();
        if (e.color < 0 || e.color > 256) e.color = kColorByLayer;
        e.linetype = decoder_.decode(a.getLinetype());
        if (e.linetype.empty()) e.linetype = "BYLAYER";
        if (a.getColor24() >= 0) notKept(kTrueColor);
        paper_ = a.isInPaperSpace();
        const double* n = const_cast<Builder*>(this)->getExtrusion()->getDirection();
        mirrored_ = n && std::abs(n[0]) < 1e-9 && std::abs(n[1]) < 1e-9 && n[2] < 0;
        if (n && !mirrored_ && (std::abs(n[0]) > 1e-9 || std::abs(n[1]) > 1e-9)) notKept(kInclined);
        return e;
    }

    // Entities whose extrusion is -Z lie in a mirrored coordinate system
    // (x to the west); POINT, LINE and MTEXT are in world coordinates already.
    void unmirror(Entity& e) const {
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

    void finish(Entity e) {
        if (skippingBlock_ || (paper_ && !inBlock_)) {
            if (paper_ || skippingBlock_) notKept(kPaperSpace);
            return;
        }
        unmirror(e);
        if (!inBlock_ && !target_) d_.ensureLayer(e.layer);
        if (e.linetype != "BYLAYER" && e.linetype != "BYBLOCK") d_.ensureLinetype(e.linetype);
        if (inBlock_ && blockIndex_ < d_.blocks.size())
            d_.blocks[blockIndex_].entities.push_back(std::move(e));
        else
            d_.entities.push_back(std::move(e));
    }

    void flushPolyline() {
        if (!havePolyline_) return;
        havePolyline_ = false;
        if (polyline_.points.empty()) return;
        bool anyBulge = false;
        for (double b : polyline_.bulges)
            anyBulge = anyBulge || b != 0;
        if (!anyBulge) polyline_.bulges.clear();
        finish(std::move(polyline_));
        polyline_ = Entity();
    }

    void flushHatch() {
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

    Drawing& d_;
    DxfTextDecoder decoder_;
    std::vector<Entity>* target_ = nullptr;
    bool inBlock_ = false;
    bool skippingBlock_ = false;
    std::size_t blockIndex_ = 0;
    bool paper_ = false;
    bool mirrored_ = false;
    std::string mtextChunks_;
    Entity polyline_;
    bool havePolyline_ = false;
    bool polylineSkipped_ = false;
    double polylineElevation_ = 0;
    Entity hatch_;
    bool haveHatch_ = false;
    bool hatchSolid_ = false;
    bool pendingLinetype_ = false;
    std::size_t linetypeIndex_ = 0;
};

std::string_view TrimmedLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    return line;
}

bool ParseGroupCode(std::string_view s, int& code) {
    s = TrimmedLine(s);
    if (s.empty() || s.size() > 6) return false;
    bool negative = false;
    if (s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    code = negative ? -v : v;
    return true;
}

// String-valued group codes keep their blanks; all others are trimmed.
bool IsStringCode(int code) {
    return (code >= 1 && code <= 9) || code == 100 || code == 102 || code == 999 ||
           (code >= 300 && code <= 309) || (code >= 410 && code <= 419) ||
           (code >= 430 && code <= 439) || (code >= 470 && code <= 479) ||
           (code >= 1000 && code <= 1009);
}

// Counts that dxflib allocates arrays for.
bool IsCountCode(std::string_view entity, int code) {
    if (entity == "LWPOLYLINE") return code == 90;
    if (entity == "HATCH") return code == 91 || code == 93 || (code >= 94 && code <= 98);
    if (entity == "SPLINE") return code >= 72 && code <= 74;
    if (entity == "LEADER") return code == 76;
    return false;
}

} // namespace

Drawing ReadDxfBytes(std::string_view bytes) {
    if (bytes.starts_with("AutoCAD Binary DXF"))
        throw DxfError("不支持二进制DXF文件,请另存为ASCII格式的DXF。");
    if (bytes.starts_with("AC10")) throw DxfError("这是DWG图形文件,请在CAD中另存为DXF后再打开。");

    Drawing drawing;
    drawing.layers.clear(); // the file's own table, "0" added back below when missing
    Builder builder(drawing);
    DL_Dxf dxf;
    builder.dxf = &dxf;

    std::size_t pos = 0;
    long groups = 0;
    bool sawEof = false;
    bool expectSectionName = false;
    std::string section;
    std::string currentName;
    const auto nextLine = [&](std::string_view& line) {
        if (pos >= bytes.size()) return false;
        const std::size_t end = bytes.find('\n', pos);
        const std::size_t stop = end == std::string_view::npos ? bytes.size() : end;
        line = bytes.substr(pos, stop - pos);
        pos = stop == bytes.size() ? stop : stop + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    };

    // The groups are checked and normalised first (code and value on lines of
    // their own, values cut to what dxflib's buffers hold, counts bounded),
    // then handed to dxflib one by one, so that what it reports can be told
    // apart by the entity it belongs to.
    std::string normalised;
    std::size_t starts = 0;
    std::string entityName;
    normalised.reserve(bytes.size() + bytes.size() / 8);
    std::string_view codeLine, valueLine;
    while (nextLine(codeLine)) {
        if (TrimmedLine(codeLine).empty() && pos >= bytes.size()) break;
        int code = 0;
        if (!ParseGroupCode(codeLine, code) || code < 0 || code > 1071)
            throw DxfError("不是有效的DXF文件(第" + std::to_string(2 * groups + 1) + "行)。");
        if (!nextLine(valueLine)) break;
        std::string value(IsStringCode(code) ? valueLine : TrimmedLine(valueLine));
        if (value.size() > kMaxValue - 1) {
            value.resize(kMaxValue - 1);
            ++drawing.notKept[kTruncated];
        }
        if (code == 0) entityName = value;
        if (IsCountCode(entityName, code)) {
            const long n = std::strtol(value.c_str(), nullptr, 10);
            if (n < 0 || n > kMaxCount)
                throw DxfError("不是有效的DXF文件(第" + std::to_string(2 * groups + 2) + "行)。");
        }
        normalised += std::to_string(code);
        normalised += '\n';
        normalised += value;
        normalised += '\n';
        ++groups;
        if (code == 0) ++starts;
        if (code == 0 && value == "EOF") break;
    }
    drawing.entities.reserve(starts);

    std::istringstream stream(normalised);
    std::size_t cursor = 0;
    std::string value;
    for (long g = 0; g < groups; ++g) {
        // The same group again, from the normalised text.
        std::size_t eol = normalised.find('\n', cursor);
        const int code = std::atoi(normalised.c_str() + cursor);
        cursor = eol + 1;
        eol = normalised.find('\n', cursor);
        value.assign(normalised, cursor, eol - cursor);
        cursor = eol + 1;
        if (code == 0) {
            builder.finishing = currentName;
            if (value == "SECTION") expectSectionName = true;
            if (value == "ENDSEC") {
                section.clear();
                builder.inEntitiesOrBlocks = false;
            }
            if (value == "EOF") sawEof = true;
        }
        if (code == 1001 && builder.inEntitiesOrBlocks) builder.notKept(kExtendedData);
        if (code == 2 && expectSectionName) {
            section = value;
            expectSectionName = false;
            builder.inEntitiesOrBlocks = section == "ENTITIES" || section == "BLOCKS";
        }
        if (!dxf.readDxfGroups(stream, &builder) && !sawEof) break;
        if (code == 0) {
            // dxflib hands over a light-weight polyline or a hatch when the
            // next entity starts; nothing more comes for it.
            if (currentName == "LWPOLYLINE" || currentName == "HATCH") builder.finishAll();
            currentName = value;
            if (builder.inEntitiesOrBlocks && value != "SECTION" && value != "ENDSEC" &&
                value != "BLOCK" && value != "ENDBLK") {
                static const char* const known[] = {
                    "POINT",  "LINE",      "LWPOLYLINE", "POLYLINE", "VERTEX",
                    "SEQEND", "CIRCLE",    "ARC",        "TEXT",     "MTEXT",
                    "INSERT", "HATCH",     "SPLINE",     "ELLIPSE",  "XLINE",
                    "RAY",    "TRACE",     "3DFACE",     "SOLID",    "ARCALIGNEDTEXT",
                    "ATTRIB", "DIMENSION", "LEADER",     "IMAGE"};
                bool isKnown = false;
                for (const char* k : known)
                    isKnown = isKnown || value == k;
                if (!isKnown) builder.notKept(value);
            }
            if (section == "OBJECTS" && (value == "XRECORD" || value == "GROUP"))
                builder.notKept(value == "GROUP" ? "GROUP(编组)" : "XRECORD");
            if (sawEof) break;
        }
    }
    builder.finishAll();
    if (groups == 0 || (!sawEof && drawing.entities.empty() && drawing.blocks.empty()))
        throw DxfError("不是有效的DXF文件。");
    // The tables every drawing has.
    Drawing defaults;
    for (const Layer& l : defaults.layers)
        if (!drawing.findLayer(l.name)) drawing.layers.insert(drawing.layers.begin(), l);
    for (const Linetype& l : defaults.linetypes)
        drawing.ensureLinetype(l.name);
    drawing.ensureStyle("Standard");
    for (const Entity& e : drawing.entities)
        drawing.ensureLayer(e.layer);
    for (const Block& b : drawing.blocks)
        for (const Entity& e : b.entities)
            drawing.ensureLayer(e.layer);
    return drawing;
}

Drawing ReadDxf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError::fromErrno(errno);
    std::string bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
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
