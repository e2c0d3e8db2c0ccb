#pragma once
// The drawing model of the CAD layer: model-space entities, blocks and the
// tables a survey drawing uses. Coordinates are drawing units; CAD x is the
// surveying Y (east), CAD y the surveying X (north). Texts are UTF-8.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct CadPoint {
    double x = 0;
    double y = 0;
    double z = 0;
    bool operator==(const CadPoint&) const = default;
};

enum class EntityKind : std::uint8_t {
    Point,
    Line,
    LwPolyline, // light-weight polyline: 2D vertices at one elevation (points[i].z)
    Polyline,   // old-style POLYLINE with VERTEX entities (2D or 3D)
    Circle,
    Arc,
    Text,
    MText,
    Insert,
    Hatch,
};

// One edge of a hatch boundary: a straight segment (a to b) or a circular
// arc (centre, radius, start and end angle in degrees, counter-clockwise or not).
struct HatchEdge {
    bool arc = false;
    CadPoint a, b;
    CadPoint centre;
    double radius = 0;
    double startAngle = 0;
    double endAngle = 360;
    bool ccw = true;
    bool operator==(const HatchEdge&) const = default;
};
using HatchLoop = std::vector<HatchEdge>;

// Colour 256 is BYLAYER, 0 BYBLOCK; 1..255 the ACI colours.
inline constexpr int kColorByLayer = 256;

struct Entity {
    EntityKind kind = EntityKind::Point;
    std::string layer = "0";
    std::string linetype = "BYLAYER";
    int color = kColorByLayer;
    // Point: 1; Line: 2; polylines: the vertices; Circle, Arc: the centre;
    // Text, MText: the insertion point (Text: [1] the alignment point when
    // aligned); Insert: the insertion point; Hatch: none.
    std::vector<CadPoint> points;
    std::vector<double> bulges; // polylines: one per vertex (or empty: all straight)
    bool closed = false;
    double radius = 0;
    double startAngle = 0; // arcs, degrees counter-clockwise from east
    double endAngle = 0;
    // Text and MText.
    std::string text;
    double height = 0;
    double rotation = 0;    // degrees (also Insert)
    double widthFactor = 1; // Text; MText: the reference width (0: none)
    std::string style = "Standard";
    int hAlign = 0; // Text 72; MText: the attachment point (1..9)
    int vAlign = 0; // Text 73
    // Insert.
    std::string block;
    double scaleX = 1, scaleY = 1, scaleZ = 1;
    // Hatch (solid fill).
    std::vector<HatchLoop> loops;
    bool operator==(const Entity&) const = default;
};

struct Layer {
    std::string name;
    int color = 7;
    std::string linetype = "CONTINUOUS";
    bool off = false;
    bool frozen = false;
    bool locked = false;
};

struct Linetype {
    std::string name;
    std::string description;
    std::vector<double> dashes; // positive dash, negative gap, 0 dot
};

struct TextStyle {
    std::string name;
    double height = 0;
    double widthFactor = 1;
    double oblique = 0;
    std::string font = "txt";
    std::string bigFont;
};

struct Block {
    std::string name;
    CadPoint base;
    std::vector<Entity> entities;
};

struct Extents {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;
    void add(double x, double y);
    void add(const Extents& other);
};

class Drawing {
public:
    Drawing();

    std::vector<Entity> entities; // model space, in drawing order
    std::vector<Block> blocks;
    std::vector<Layer> layers;
    std::vector<Linetype> linetypes;
    std::vector<TextStyle> styles;
    double ltscale = 1;
    CadPoint insbase;
    // What a file read into this drawing held that the model does not keep,
    // by kind ("SPLINE", "extended data", ...) with a count.
    std::map<std::string, long long> notKept;

    const Block* findBlock(const std::string& name) const;
    Block* findBlock(const std::string& name);
    const Layer* findLayer(const std::string& name) const;
    // Adds the layer, linetype or style when the drawing has none of that name.
    void ensureLayer(const std::string& name);
    void ensureLinetype(const std::string& name);
    void ensureStyle(const std::string& name);

    // The extents of the model space (blocks expanded at their insertions).
    Extents extents() const;
};

// The first and last point of an arc.
CadPoint ArcStart(const Entity& arc);
CadPoint ArcEnd(const Entity& arc);

// Points of an entity a click snaps to: the point, line ends, polyline
// vertices, circle and arc centres (and arc ends), text and block insertions.
template <typename Sink> void ForEachSnapPoint(const Entity& e, Sink&& sink) {
    switch (e.kind) {
    case EntityKind::Arc:
        sink(e.points.front());
        sink(ArcStart(e));
        sink(ArcEnd(e));
        break;
    case EntityKind::Text:
    case EntityKind::MText:
        if (!e.points.empty()) sink(e.points.front());
        break;
    case EntityKind::Hatch:
        break;
    default:
        for (const CadPoint& p : e.points)
            sink(p);
        break;
    }
}

// Counter-clockwise sweep of an arc in degrees, in (0, 360].
double ArcSweep(double startAngle, double endAngle);

// The text an MTEXT shows: paragraph breaks as line feeds, format codes removed.
std::string MTextPlain(const std::string& content);
