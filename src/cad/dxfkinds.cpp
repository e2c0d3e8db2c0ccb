/*
 * Maps the name that a DXF group 0 or 9 gives to the kind of object the reader tells apart, and
 * says which entity names the reader already handles.
 */
#include "cad/dxfkinds.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace dxf_detail {

Kind KindOf(std::string_view name) {
    // Any name starting with '$' is a header setting, whatever follows, so it is caught before the
    // table: "$LTSCALE" gives Kind::Setting.
    if (!name.empty() && name.front() == '$') return Kind::Setting;
    static constexpr std::pair<std::string_view, Kind> kinds[] = {
        {"LAYER", Kind::Layer},
        {"LTYPE", Kind::Linetype},
        {"BLOCK", Kind::Block},
        {"ENDBLK", Kind::EndBlock},
        {"STYLE", Kind::Style},
        {"POINT", Kind::Point},
        {"LINE", Kind::Line},
        {"XLINE", Kind::XLine},
        {"RAY", Kind::Ray},
        {"POLYLINE", Kind::Polyline},
        {"LWPOLYLINE", Kind::LwPolyline},
        {"VERTEX", Kind::Vertex},
        {"SPLINE", Kind::Spline},
        {"ARC", Kind::Arc},
        {"ELLIPSE", Kind::Ellipse},
        {"CIRCLE", Kind::Circle},
        {"INSERT", Kind::Insert},
        {"TEXT", Kind::Text},
        {"MTEXT", Kind::MText},
        {"ARCALIGNEDTEXT", Kind::ArcAlignedText},
        {"ATTRIB", Kind::Attrib},
        {"ATTDEF", Kind::AttDef},
        {"DIMENSION", Kind::Dimension},
        {"LEADER", Kind::Leader},
        {"HATCH", Kind::Hatch},
        {"IMAGE", Kind::Image},
        {"IMAGEDEF", Kind::ImageDef},
        {"TRACE", Kind::Trace},
        {"SOLID", Kind::Solid},
        {"3DFACE", Kind::Face3d},
        {"SEQEND", Kind::SeqEnd},
        {"XRECORD", Kind::XRecord},
        {"DICTIONARY", Kind::Dictionary},
    };
    // A linear, exact and case-sensitive match: "line" or " LINE" finds nothing.
    for (const auto& [text, kind] : kinds)
        if (name == text) return kind;
    // An empty name also ends here.
    return Kind::Unknown;
}

bool IsKnownEntity(std::string_view name) {
    static constexpr std::string_view known[] = {
        "POINT",     "LINE",   "LWPOLYLINE", "POLYLINE", "VERTEX", "SEQEND",         "CIRCLE",
        "ARC",       "TEXT",   "MTEXT",      "INSERT",   "HATCH",  "SPLINE",         "ELLIPSE",
        "XLINE",     "RAY",    "TRACE",      "3DFACE",   "SOLID",  "ARCALIGNEDTEXT", "ATTRIB",
        "DIMENSION", "LEADER", "IMAGE",      "ATTDEF"};
    // Also exact and case-sensitive. The reader counts any name outside this list that it meets in
    // the ENTITIES or BLOCKS section as not kept, so the kept kinds are listed here too.
    return std::find(std::begin(known), std::end(known), name) != std::end(known);
}

} // namespace dxf_detail
