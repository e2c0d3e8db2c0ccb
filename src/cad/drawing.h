#pragma once
// The drawing model of the CAD layer: model-space entities, blocks and the
// tables a survey drawing uses. Coordinates are drawing units; CAD x is the
// surveying Y (east), CAD y the surveying X (north). Texts are UTF-8.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // A block attribute: the text of an insertion (ATTRIB, in Entity::attributes
    // of its insert) or its definition in a block (ATTDEF, prompt and default).
    Attribute,
    AttributeDefinition,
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
    // Text and MText, attributes (their value; an ATTDEF's default).
    std::string text;
    double height = 0;
    double rotation = 0;    // degrees (also Insert)
    double widthFactor = 1; // Text; MText: the reference width (0: none)
    std::string style = "Standard";
    int hAlign = 0; // Text 72; MText: the attachment point (1..9)
    int vAlign = 0; // Text 73, attributes 74
    // Attributes: the tag, an ATTDEF's prompt and the flags (1 invisible,
    // 2 constant, 4 verify, 8 preset).
    std::string tag;
    std::string prompt;
    int attributeFlags = 0;
    // Insert.
    std::string block;
    double scaleX = 1, scaleY = 1, scaleZ = 1;
    std::vector<Entity> attributes; // in the coordinates the insert is in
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

    // Linear in the blocks: a pass over many inserts uses a BlockNames.
    const Block* findBlock(const std::string& name) const;
    Block* findBlock(const std::string& name);
    const Layer* findLayer(const std::string& name) const;
    // Adds the layer, linetype or style when the drawing has none of that name.
    void ensureLayer(const std::string& name);
    void ensureLinetype(const std::string& name);
    void ensureStyle(const std::string& name);

    // The extents of the model space (blocks expanded at their insertions).
    Extents extents() const;
    // The same of the model-space entities from `first` on (what a command drew).
    Extents extentsFrom(std::size_t first) const;
};

// The blocks of a drawing by name, found in constant time; made for a pass
// over the drawing during which its block list does not change. Where two
// blocks share a name the first counts, as in Drawing::findBlock.
class BlockNames {
public:
    explicit BlockNames(const std::vector<Block>& blocks);
    const Block* find(const std::string& name) const;

private:
    std::unordered_map<std::string_view, const Block*> byName_;
};

// The first and last point of an arc.
CadPoint ArcStart(const Entity& arc);
CadPoint ArcEnd(const Entity& arc);

// Points of an entity a click snaps to: the point, line ends, polyline
// vertices, circle and arc centres (and arc ends), text and block insertions
// and the insertion points of a block's visible attributes.
template <typename Sink> void ForEachSnapPoint(const Entity& e, Sink&& sink) {
    switch (e.kind) {
    case EntityKind::Arc:
        sink(e.points.front());
        sink(ArcStart(e));
        sink(ArcEnd(e));
        break;
    case EntityKind::Text:
    case EntityKind::MText:
    case EntityKind::AttributeDefinition:
        if (!e.points.empty()) sink(e.points.front());
        break;
    case EntityKind::Attribute:
        if (!e.points.empty() && !(e.attributeFlags & 1)) sink(e.points.front());
        break;
    case EntityKind::Insert:
        for (const CadPoint& p : e.points)
            sink(p);
        // The visible attributes snap like texts.
        for (const Entity& a : e.attributes)
            ForEachSnapPoint(a, sink);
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

// The arc a polyline segment from p to q with this bulge (the tangent of a
// quarter of its angle, negative clockwise) follows; sweep is in degrees,
// negative clockwise. A zero bulge or a zero chord gives none.
struct BulgeArc {
    CadPoint centre;
    double radius = 0;
    double startAngle = 0;
    double sweep = 0;
};
std::optional<BulgeArc> ArcOfBulge(const CadPoint& p, const CadPoint& q, double bulge);

// The text a TEXT or an attribute shows: the special codes %%d (degree),
// %%c (diameter), %%p (plus-minus), %%% (percent) and %%nnn (character nnn)
// as their characters, the %%u and %%o switches (underline, overline) removed.
std::string TextPlain(const std::string& text);

// The text an MTEXT shows: paragraph breaks as line feeds, format codes
// removed, ^I as a tab, ^J as a line feed and the %% codes as in TextPlain.
std::string MTextPlain(const std::string& content);

// The text an entity shows (TEXT, MTEXT, an attribute: its value, an
// attribute definition: its tag).
std::string ShownText(const Entity& e);
