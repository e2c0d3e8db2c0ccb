#pragma once
// Plane survey computations of the small tools: the coordinate inverse and
// forward problem ("坐标正反算") and the polar survey reduction ("极坐标测量计算").
// Grid bearings with x north and y east, clockwise from +x; angles at the
// interfaces are d.mmss texts.
//
//   const CoordinateInverseTexts r = CoordinateInverse("0", "0", "0", "100");  // "100.000",
//   "90.000000"
//
//   const PolarSurveyModes modes{.distance = PolarDistance::Slope, .vertical =
//   PolarVertical::Angle}; const PolarSetup setup = PolarSurveySetup(station, modes);   // may give
//   Edit6's new text PolarSurveyRows(setup, modes, grid);                          // columns 6-8
//   of every data row
//
// Every value is read with StrToNum (blank reads 0, other text raises
// ConversionError); a floating-point fault raises ArithmeticError. Nothing is
// written before the values it needs are known to be sound, and no NaN or
// infinity is ever returned or written.
#include "grid/grid.h"
#include "grid/rowcommands.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// ---------------------------------------------------------------- forward and inverse problem

struct CoordinateInverseTexts {
    std::string distance; // metres, 3 decimals
    std::string bearing;  // d.mmss, 6 decimals
};

// Distance and bearing from point 1 to point 2. Coincident points have no
// bearing: ArithmeticError "Invalid floating point operation".
CoordinateInverseTexts CoordinateInverse(std::string_view x1, std::string_view y1,
                                         std::string_view x2, std::string_view y2);

struct PlanePointTexts {
    std::string x; // 3 decimals
    std::string y;
};

// Point 2 from point 1, a distance (metres) and a bearing (d.mmss).
PlanePointTexts CoordinateForward(std::string_view x1, std::string_view y1,
                                  std::string_view distance, std::string_view bearing);

// ---------------------------------------------------------------- polar survey

// The item indexes of the three mode lists ("测距方式", "竖角方式", and the orientation).
enum class PolarDistance { Horizontal = 0, Slope = 1, Stadia = 2 };
enum class PolarVertical { Distance = 0, Angle = 1, Zenith = 2 };
enum class PolarOrientation { Bearing = 0, BacksightPoint = 1 };

// The item texts of the three lists, in index order.
inline constexpr std::array<const char*, 3> kPolarDistanceItems = {"水平距(全站仪)", "斜距(半站仪)",
                                                                   "视距(经纬仪)"};
inline constexpr std::array<const char*, 3> kPolarVerticalItems = {
    "垂直距(全站仪)", "垂直角(全站仪/半站仪)", "天顶角(经纬仪)"};
inline constexpr std::array<const char*, 2> kPolarOrientationItems = {"后视方位角", "后视点坐标"};

// Headings of the distance and vertical columns, per mode.
inline constexpr std::array<const char*, 3> kPolarDistanceHeadings = {"水平距(m)", "斜距(m)",
                                                                      "(视距m)"};
inline constexpr std::array<const char*, 3> kPolarVerticalHeadings = {"垂直距(m)", "垂直角(dms)",
                                                                      "天顶角(dms)"};

// The columns of the observation grid.
namespace PolarColumn {
enum : int { Name, Code, Reading, Distance, Vertical, Prism, X, Y, H, Count };
}
inline constexpr std::array<const char*, PolarColumn::Count> kPolarHeadings = {
    "点号",      "编码",    "水平角(dms)", "水平距(m)", "垂直距(m)",
    "棱镜高(m)", "纵坐标X", "横坐标Y",     "高程H"};

struct PolarSurveyModes {
    PolarDistance distance = PolarDistance::Horizontal;
    PolarVertical vertical = PolarVertical::Distance;
    PolarOrientation orientation = PolarOrientation::Bearing;
};

// The texts of the station block's edits.
struct PolarStationTexts {
    std::string stationX;                    // Edit1
    std::string stationY;                    // Edit2
    std::string stationH;                    // Edit5
    std::string instrumentHeight;            // Edit7
    std::string backsightX;                  // Edit3
    std::string backsightY;                  // Edit4
    std::string backsightBearing;            // Edit6, d.mmss
    std::string backsightReading = "0.0000"; // Edit8, d.mmss circle reading on the backsight
};

// The station and orientation of one "计算".
struct PolarSetup {
    long double stationX = 0;
    long double stationY = 0;
    long double stationH = 0;
    long double instrumentHeight = 0;
    long double orientation = 0; // circle zero's bearing, radians in [0, 2π)
    // With the backsight point: the bearing to it (d.mmss, 6 decimals), for Edit6.
    std::optional<std::string> backsightBearing;
};

// Reads the station, the instrument height and the circle reading, and forms
// the orientation from the typed bearing or from the backsight point (which
// must differ from the station: ArithmeticError otherwise). A stadia distance
// cannot be reduced with a vertical distance: that pair of modes is refused
// first (AppError), before anything is read.
PolarSetup PolarSurveySetup(const PolarStationTexts& station, const PolarSurveyModes& modes);

// Row by row (ComputeRows): X, Y, H of every data row into columns 6-8 with 3
// decimals, from the circle reading, distance, vertical value and prism height
// in columns 2-5. A slope distance with a vertical distance reduces to
// √(d² − v²) (a vertical distance longer than the slope distance is an error
// naming the row); a horizontal distance with a vertical sight (no height
// difference can follow from it) is an error naming the row. An error ends
// the run at its row; the rows before it keep their results.
void PolarSurveyRows(const PolarSetup& setup, const PolarSurveyModes& modes, Grid& grid);

// The polar survey's extras of the row commands (RowCommandVariant hooks):
// " 追加 " copies the prism height of the row above into the new row;
// " 插入 " puts "90.0000" (a level sight) into the vertical cell of the new
// row in the angle modes (empty with a vertical distance) and copies the
// prism height of the row below, the row that was current.
void PolarAfterAppend(Grid& grid, int row);
void PolarAfterInsert(Grid& grid, int row, PolarVertical vertical);

// The polar survey grid's row commands; the window sets afterAppend and
// afterInsert on its copy (prism height, vertical angle).
inline const RowCommandVariant kPolarSurveyRows{};
