#pragma once
// DXF files of the drawing model.
//
// Reading: ASCII DXF of any release. Kept: POINT, LINE,
// LWPOLYLINE, POLYLINE (2D and 3D), CIRCLE, ARC, TEXT, MTEXT, INSERT with the
// blocks, solid HATCH; the layers, linetypes and text styles; $LTSCALE and
// $INSBASE. Everything else the file holds is counted in Drawing::notKept, so
// that a save over the file can say what it would lose. Strings are decoded
// by $DWGCODEPAGE (UTF-8 from AC1021 on) and their \U+ and \M+ escapes.
//
// Writing: DXF R2000 (AC1015) under ANSI_936 that AutoCAD, LibreCAD and ezdxf
// open without repair; Chinese texts are GBK. The file is written beside the
// target and renamed over it, so a failed save leaves the old file whole.
#include "cad/drawing.h"
#include "core/errors.h"

#include <cstddef>
#include <string>
#include <string_view>

// A file that is not a DXF drawing the reader understands.
class DxfError : public AppError {
public:
    using AppError::AppError;
};

// The longest string value (a text, a name) read whole; longer ones are cut
// and counted as not kept, and a save refuses a text that would be longer.
inline constexpr std::size_t kDxfMaxString = 65535;

// Throws FileError when the file cannot be read, DxfError when it is no DXF.
Drawing ReadDxf(const std::string& path);
Drawing ReadDxfBytes(std::string_view bytes);

// Throws DxfError, before anything is written, for a text longer than
// kDxfMaxString bytes in the file.
void WriteDxf(const Drawing& drawing, const std::string& path);
std::string DxfBytes(const Drawing& drawing);

// The lines of what a drawing read from a file does not keep, e.g.
// "SPLINE: 3", "扩展数据: 12"; empty when it keeps everything.
std::string NotKeptSummary(const Drawing& drawing);
