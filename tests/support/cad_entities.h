#pragma once
// The entities a scripted CAD recorded, as one line of text each with every
// value that matters, so a test compares a whole drawing at once:
//   POINT 500123.4567,3401234.5,12
//   CIRCLE 500123.4567,3401234.5,12 r=1
//   TEXT "J1" 500125.4567,3401236.5,12 h=6
//   LINE 1,2,0 3,4,0
//   LWPOLYLINE 1,2 3,4 5,4
//   HATCH solid loops=1 circle 1,2 r=2.4
#include "cad/drawing.h"

#include <cstdio>
#include <string>
#include <vector>

namespace cad_test {

inline std::string Num(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", v);
    return buffer;
}

inline std::string Xyz(const CadPoint& p) {
    return Num(p.x) + "," + Num(p.y) + "," + Num(p.z);
}

inline std::string EntityText(const Entity& e) {
    switch (e.kind) {
    case EntityKind::Point:
        return "POINT " + Xyz(e.points.at(0));
    case EntityKind::Circle:
        return "CIRCLE " + Xyz(e.points.at(0)) + " r=" + Num(e.radius);
    case EntityKind::Text:
        return "TEXT \"" + e.text + "\" " + Xyz(e.points.at(0)) + " h=" + Num(e.height);
    case EntityKind::Line:
        return "LINE " + Xyz(e.points.at(0)) + " " + Xyz(e.points.at(1));
    case EntityKind::LwPolyline: {
        std::string s = "LWPOLYLINE";
        for (const CadPoint& p : e.points)
            s += " " + Num(p.x) + "," + Num(p.y);
        return s;
    }
    case EntityKind::Hatch: {
        std::string s = "HATCH solid loops=" + std::to_string(e.loops.size());
        for (const HatchLoop& loop : e.loops)
            for (const HatchEdge& edge : loop)
                s += edge.arc ? " circle " + Num(edge.centre.x) + "," + Num(edge.centre.y) +
                                    " r=" + Num(edge.radius)
                              : " edge";
        return s;
    }
    default:
        return "OTHER";
    }
}

inline std::vector<std::string> EntityTexts(const Drawing& d) {
    std::vector<std::string> texts;
    for (const Entity& e : d.entities)
        texts.push_back(EntityText(e));
    return texts;
}

} // namespace cad_test
