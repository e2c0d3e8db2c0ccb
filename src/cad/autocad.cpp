/*
 * Backs the CAD interfaces with an in-memory Drawing, through one process-wide slot for the
 * installed CadService and through DrawingModelSpace. Each Add method validates its arguments and
 * builds an Entity for add, which appends it, calls changed when set and returns the entity's list
 * position as its CadObject. object turns such a handle back into the entity. InsertBlock reads a
 * drawing file once per block name and merges its tables before placing the Insert entity.
 */
#include "cad/autocad.h"

#include "cad/dxf.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sys/stat.h>

namespace {

// A function-local static, so the slot exists on first use and instance and install always share
// it; it stays empty until install is called.
std::unique_ptr<CadService>& Installed() {
    static std::unique_ptr<CadService> service;
    return service;
}

// Keeps the index order x, y, z; a NaN or infinite coordinate throws, so no such value reaches the
// drawing.
CadPoint ToPoint(const CadPoint3& p) {
    for (double v : p)
        if (!std::isfinite(v)) throw CadError("无效的点坐标");
    return {p[0], p[1], p[2]};
}

void CheckPositive(double v, const char* what) {
    if (!std::isfinite(v) || v <= 0) throw CadError(std::string("无效的") + what);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The DXF of the same name beside a ".dwg" (any case); other names as they are.
std::string DxfBeside(const std::string& file) {
    // Example: "a/Plan.DWG" becomes "a/Plan.dxf"; a bare ".dwg" fails n > 4 and is returned
    // unchanged.
    const std::size_t n = file.size();
    if (n > 4 && file[n - 4] == '.' &&
        std::tolower(static_cast<unsigned char>(file[n - 3])) == 'd' &&
        std::tolower(static_cast<unsigned char>(file[n - 2])) == 'w' &&
        std::tolower(static_cast<unsigned char>(file[n - 1])) == 'g')
        return file.substr(0, n - 4) + ".dxf";
    return file;
}

template <typename T> bool HasName(const std::vector<T>& items, const std::string& name) {
    return std::any_of(items.begin(), items.end(), [&](const T& i) { return i.name == name; });
}

} // namespace

CadError CadError::cancelled() {
    return CadError(kCadCancelText);
}

CadService* CadService::instance() {
    return Installed().get();
}

// Hands back the previous service, possibly null, so a test can put it back afterwards; installing
// nullptr empties the slot.
std::unique_ptr<CadService> CadService::install(std::unique_ptr<CadService> service) {
    std::swap(Installed(), service);
    return service;
}

// Only AppError and its subclasses end the loop; any other exception propagates, and a pass that
// never throws loops forever.
void RepeatUntilError(const std::function<void()>& pass) {
    try {
        for (;;)
            pass();
    } catch (const AppError&) {
    }
}

// Example: "d:/lib/well.v2.dxf" gives "well.v2"; the dot > 0 test keeps a name whose only dot is
// its first character, so ".dxf" stays ".dxf".
std::string BlockNameOfFile(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// The handle is the entity's position in the list; changed runs after the push, so the listener
// already sees the new entity.
CadObject DrawingModelSpace::add(Entity e) {
    drawing_->entities.push_back(std::move(e));
    if (changed) changed();
    return {drawing_->entities.size() - 1};
}

// An index past the end, such as a handle kept across setDrawing, throws instead of reading out of
// range.
Entity& DrawingModelSpace::object(CadObject o) {
    if (o.index >= drawing_->entities.size()) throw CadError("对象不存在");
    return drawing_->entities[o.index];
}

CadObject DrawingModelSpace::AddPoint(const CadPoint3& point) {
    Entity e;
    e.kind = EntityKind::Point;
    e.points = {ToPoint(point)};
    return add(std::move(e));
}

CadObject DrawingModelSpace::AddCircle(const CadPoint3& centre, double radius) {
    CheckPositive(radius, "半径");
    Entity e;
    e.kind = EntityKind::Circle;
    e.points = {ToPoint(centre)};
    e.radius = radius;
    return add(std::move(e));
}

CadObject DrawingModelSpace::AddText(const std::string& text, const CadPoint3& insertion,
                                     double height) {
    CheckPositive(height, "字高");
    Entity e;
    e.kind = EntityKind::Text;
    e.points = {ToPoint(insertion)};
    e.text = text;
    e.height = height;
    return add(std::move(e));
}

CadObject DrawingModelSpace::AddLine(const CadPoint3& from, const CadPoint3& to) {
    Entity e;
    e.kind = EntityKind::Line;
    e.points = {ToPoint(from), ToPoint(to)};
    return add(std::move(e));
}

// Example: {0,0,10,0,10,5} gives the vertices (0,0), (10,0) and (10,5), each at z 0.
CadObject DrawingModelSpace::AddLightWeightPolyLine(const std::vector<double>& vertices) {
    if (vertices.size() < 4 || vertices.size() % 2 != 0) throw CadError("无效的顶点数组");
    Entity e;
    e.kind = EntityKind::LwPolyline;
    for (std::size_t i = 0; i + 1 < vertices.size(); i += 2)
        e.points.push_back(ToPoint({vertices[i], vertices[i + 1], 0}));
    return add(std::move(e));
}

CadObject DrawingModelSpace::AddHatch(int patternType, const std::string& patternName,
                                      bool associativity) {
    (void)patternType;
    (void)associativity;
    // Upper-cased, so "solid" and "Solid" pass too; the hatch has no loops until AppendOuterLoop.
    std::string upper;
    for (char c : patternName)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper != "SOLID") throw CadError("无效的填充图案: " + patternName);
    Entity e;
    e.kind = EntityKind::Hatch;
    return add(std::move(e));
}

void DrawingModelSpace::AppendOuterLoop(CadObject hatch, const std::vector<CadObject>& loop) {
    if (object(hatch).kind != EntityKind::Hatch) throw CadError("对象不是填充");
    // Edges go into a local loop that is appended only once every boundary object has converted,
    // so a bad object leaves the hatch unchanged.
    HatchLoop edges;
    for (const CadObject& o : loop) {
        const Entity& b = object(o);
        HatchEdge edge;
        switch (b.kind) {
        case EntityKind::Circle:
            edge.arc = true;
            edge.centre = b.points.front();
            edge.radius = b.radius;
            edge.startAngle = 0;
            edge.endAngle = 360;
            edges.push_back(edge);
            break;
        case EntityKind::Arc:
            edge.arc = true;
            edge.centre = b.points.front();
            edge.radius = b.radius;
            edge.startAngle = b.startAngle;
            edge.endAngle = b.endAngle;
            edges.push_back(edge);
            break;
        case EntityKind::Line:
            edge.a = b.points[0];
            edge.b = b.points[1];
            edges.push_back(edge);
            break;
        case EntityKind::LwPolyline:
        case EntityKind::Polyline:
            // An open polyline of n vertices gives n-1 edges and a closed one n; the modulo wraps
            // the last edge, so a closed square gives 0-1, 1-2, 2-3, 3-0.
            for (std::size_t i = 0; i + 1 < b.points.size() + (b.closed ? 1 : 0); ++i) {
                edge.a = b.points[i];
                edge.b = b.points[(i + 1) % b.points.size()];
                edges.push_back(edge);
            }
            break;
        default:
            throw CadError("无效的填充边界");
        }
    }
    // An empty object list, or only open one-vertex polylines, yields no edge.
    if (edges.empty()) throw CadError("无效的填充边界");
    object(hatch).loops.push_back(std::move(edges));
    if (changed) changed();
}

CadObject DrawingModelSpace::InsertBlock(const CadPoint3& at, const std::string& file,
                                         double xScale, double yScale, double zScale,
                                         double rotation) {
    const CadPoint point = ToPoint(at);
    // A negative scale passes; only zero and non-finite values are rejected.
    for (double s : {xScale, yScale, zScale})
        if (!std::isfinite(s) || s == 0) throw CadError("无效的比例");
    if (!std::isfinite(rotation)) throw CadError("无效的旋转角");
    const std::string name = BlockNameOfFile(file);
    // The file is read only when its base name is new; a later insert of any file with the same
    // base name reuses that block.
    if (!drawing_->findBlock(name)) {
        // A DWG is not readable here; the drawing ships beside it as DXF, and
        // that is the file a missing drawing is reported by.
        std::string path = file;
        // The given path is tried first, then the .dxf beside a .dwg, and the error names the last
        // path tried.
        if (!FileExists(path)) path = DxfBeside(file);
        if (!FileExists(path)) throw CadError("找不到图形文件: " + path);
        Drawing source;
        try {
            source = ReadDxf(path);
        } catch (const AppError& e) {
            // Rethrown as CadError with the requested file name appended.
            throw CadError(std::string(e.what()) + " " + file);
        }
        // On a name clash the current drawing's block, layer, linetype or style wins; the file's
        // model space becomes the new block, with its insertion base as the block base.
        for (Block& b : source.blocks)
            if (!drawing_->findBlock(b.name)) drawing_->blocks.push_back(std::move(b));
        for (Layer& l : source.layers)
            if (!HasName(drawing_->layers, l.name)) drawing_->layers.push_back(std::move(l));
        for (Linetype& l : source.linetypes)
            if (!HasName(drawing_->linetypes, l.name)) drawing_->linetypes.push_back(std::move(l));
        for (TextStyle& s : source.styles)
            if (!HasName(drawing_->styles, s.name)) drawing_->styles.push_back(std::move(s));
        drawing_->blocks.push_back({name, source.insbase, std::move(source.entities)});
    }
    Entity e;
    e.kind = EntityKind::Insert;
    e.block = name;
    e.points = {point};
    e.scaleX = xScale;
    e.scaleY = yScale;
    e.scaleZ = zScale;
    // Example: a rotation of π/2 is stored as 90 degrees.
    e.rotation = rotation * 180.0 / 3.14159265358979323846; // radians, as AutoCAD takes them
    return add(std::move(e));
}

void DrawingModelSpace::Update(CadObject o) {
    // Called only for its check: a bad handle throws before changed is told.
    object(o);
    if (changed) changed();
}
