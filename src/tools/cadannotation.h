#pragma once
// The two annotation commands in the CAD: "CAD标注地理坐标" labels each picked
// point with its latitude and longitude (the drawing in plane coordinates of
// a Gauss-Krueger zone, shifted by two constants), "CAD标注平面坐标" with its
// drawing coordinates. Both pick until a prompt is cancelled; what was drawn
// stays.
#include "cad/autocad.h"

#include <functional>
#include <string>

// The numbers of "CAD标注地理坐标", read from the window before the first prompt.
struct GeographicAnnotation {
    long double a = 0, b = 0; // semi-axes of the ellipsoid
    long double dX = 0;       // added to the drawing's y to give the northing
    long double dY = 0;       // added to the drawing's x to give the easting (with zone number)
    int zoneWidth = 3;        // 3 or 6
    long double textHeight = 0;
    long double dotRadius = 0;
    int decimals = 0; // of the seconds, 0..6
};

// Refuses numbers that cannot annotate (semi-axes, text height and, with the
// dot ticked, its radius must be above 0), with a message naming the field.
void CheckGeographicAnnotation(const GeographicAnnotation& settings, bool dot);

struct GeographicLabels {
    std::string north; // "N" + latitude as d°mm′ss″
    std::string east;  // "E" + longitude
};

// The labels of a drawing point (x east, y north) on the current ellipsoid.
GeographicLabels GeographicLabelsOf(const GeographicAnnotation& settings, double x, double y);

// The label's length in GBK bytes (°, ′ and ″ count two each), as the
// underline is measured.
std::size_t GbkLength(const std::string& text);

// The loop of "开始标注": sets the current ellipsoid, then per point a solid
// dot of the radius when dot() says so, the labels at the label point picked
// from it, and the leader and underline when leader() says so. The check
// boxes are asked at each pass.
void AnnotateGeographicCoordinates(CadDocument& document, const GeographicAnnotation& settings,
                                   const std::function<bool()>& dot,
                                   const std::function<bool()>& leader);

// The loop of "CAD标注平面坐标": "X=" north and "Y=" east with 3 decimals, 4·LtScale
// high, above and below an underline of (longer label) · 2.8·LtScale, with a leader.
void AnnotatePlaneCoordinates(CadDocument& document);
