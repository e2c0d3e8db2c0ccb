#pragma once
// The plane four-parameter similarity with a height shift, its least-squares
// estimation from common points, and its application to a point grid.
//
//   x = Dx + K cos T · x′ − K sin T · y′
//   y = Dy + K sin T · x′ + K cos T · y′
//   H = H′ + Dh
//
// T is the angle added to every grid bearing (x north, y east, bearings
// clockwise from +x). The windows keep a set only as the texts of their five
// parameter edits and read it back from them, so the rounded values shown are
// the ones applied:
//
//   FourParameterTexts shown = EstimatePlaneSimilarity(commonPoints);  // "解算四参数"
//   TransformPoints(ParseFourParameters(shown, kPlaneSimilarityDisplay), in, out);
#include "grid/grid.h"
#include "grid/pointfile.h"
#include "grid/rowcommands.h"

#include <string>
#include <vector>

struct FourParameterSet {
    long double Dx = 0; // m
    long double Dy = 0; // m
    long double T = 0;  // radians
    long double K = 1;
    long double Dh = 0; // m
};

// The five texts in the order of the edits and of the four-parameter file:
// Dx, Dy, T, K, Dh.
using FourParameterTexts = std::vector<std::string>;

enum class RotationUnit {
    ArcSeconds, // the similarity window and the four-parameter file
    Dms,        // the two-point window: a d.mmss angle
};

// How a window writes and reads its parameter edits (scaleDecimals 0 writes K = 1 as "1").
struct FourParameterDisplay {
    int shiftDecimals;
    RotationUnit rotation;
    int rotationDecimals;
    int scaleDecimals;
    int heightDecimals;
};

inline constexpr FourParameterDisplay kPlaneSimilarityDisplay{6, RotationUnit::ArcSeconds, 10, 10,
                                                              4};
inline constexpr FourParameterDisplay kTwoPointDisplay{6, RotationUnit::Dms, 10, 12, 4};
// The two-point set recomputed with K = 1 (the double-click on K).
inline constexpr FourParameterDisplay kTwoPointUnitScaleDisplay{4, RotationUnit::Dms, 10, 0, 4};

// The edit texts of a set (ArithmeticError for a value that is not finite).
FourParameterTexts FormatFourParameters(const FourParameterSet& set,
                                        const FourParameterDisplay& display);
// The set from the edit texts, read in the order Dx, Dy, T, K, Dh (StrToNum:
// blank reads 0; ConversionError for text that is not a number).
FourParameterSet ParseFourParameters(const FourParameterTexts& texts,
                                     const FourParameterDisplay& display);

// "转换计算": the output grid gets the input's row count; every data row gets
// the name (column 0 as text) and x, y, H of columns 1-3 (blank as 0)
// transformed, with 4 decimals. A bad cell or a floating-point fault ends the
// command at its row with the rows before it written.
void TransformPoints(const FourParameterSet& set, const Grid& in, Grid& out);

// The closed-form least-squares fit of the common-point grid (columns 1-3 old
// x′ y′ H′, columns 4-6 new x y H; every data row is a point, blank cells 0).
struct PlaneSimilarityFit {
    long double a = 0; // K cos T
    long double b = 0; // K sin T
    FourParameterSet set;
    // Computed minus given, x, y and H of each data row in turn.
    std::vector<long double> residuals;
};

// Writes nothing. ConversionError for a cell that is not a number;
// ArithmeticError when the old points do not span a line (S0 = 0) or the new
// points all coincide (a = b = 0: no rotation).
PlaneSimilarityFit FitPlaneSimilarity(const Grid& commonPoints);

// "解算四参数": the fit, its residuals written with 4 decimals into columns
// 7-9, and the texts of the parameter edits. On an error nothing is written.
FourParameterTexts EstimatePlaneSimilarity(Grid& commonPoints);

// Both grids of the window (common points StringGrid1, points StringGrid2),
// each on its own; results in StringGrid3.
inline const RowCommandVariant kPlaneSimilarityRows{};
inline const PointFileReader kPlaneSimilarityPointReader{.grid = "StringGrid2",
                                                         .columns = {0, 1, 2, 3}};
inline const PointFileWriter kPlaneSimilarityPointWriter{.grid = "StringGrid3",
                                                         .columns = {0, 1, 2, 3}};
