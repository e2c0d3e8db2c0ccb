#pragma once
// The kinds of object of a DXF file the reader tells apart, by the name a
// group 0 (or 9) gives.
#include <string_view>

namespace dxf_detail {

// What a group 0 (or 9) starts.
enum class Kind {
    Unknown,
    Setting,
    Layer,
    Linetype,
    Block,
    EndBlock,
    Style,
    Point,
    Line,
    XLine,
    Ray,
    Polyline,
    LwPolyline,
    Vertex,
    Spline,
    Arc,
    Ellipse,
    Circle,
    Insert,
    Text,
    MText,
    ArcAlignedText,
    Attrib,
    AttDef,
    Dimension,
    Leader,
    Hatch,
    Image,
    ImageDef,
    Trace,
    Solid,
    Face3d,
    SeqEnd,
    XRecord,
    Dictionary,
};

// The kind of the object a group 0 (or 9) names; Kind::Unknown for any other.
Kind KindOf(std::string_view name);
// Entities that are no model entity and are counted by their own name.
bool IsKnownEntity(std::string_view name);

} // namespace dxf_detail
