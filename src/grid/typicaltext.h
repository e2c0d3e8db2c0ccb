#pragma once
// The widest texts the columns and edits of the windows typically hold, so
// that each is made wide enough to show its value whole in the window's own
// font (ui/textwidth.h measures them). Widths in pixels alone fit only the
// font they were chosen for.
namespace TypicalText {
// A point name of 8 Chinese characters.
inline constexpr const char* kName = "北京西山控制点一";
// A 7-digit coordinate with its decimals, as typed or written (1 mm and 0.1 mm).
inline constexpr const char* kCoordinate = "3697379.6463";
// An easting that carries its zone number in the millions.
inline constexpr const char* kZoneEasting = "39431086.2563";
// A latitude or longitude in d.mmss with the 10 decimals the windows write.
inline constexpr const char* kDms = "-116.1530000007";
// An angle or bearing in d.mmss, with the 6 decimals the tools write.
inline constexpr const char* kAngle = "359.595959";
// A height, a distance or a height difference.
inline constexpr const char* kHeight = "-1234.5678";
// A residual in metres (4 decimals) and in arc seconds (6 decimals).
inline constexpr const char* kResidual = "-0.1234";
inline constexpr const char* kResidualSeconds = "-0.123456";
} // namespace TypicalText
