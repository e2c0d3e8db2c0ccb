#pragma once
// What the parts of the DXF reader share inside: how long a group's code and
// value can be. The parts: cad/dxfnumbers.h (the numbers of a value),
// cad/dxfgroups.h (the group pairs of a file and the groups of an object),
// cad/dxfkinds.h (what a group 0 starts); cad/dxfreader.cpp turns what they
// read into the drawing model.
#include <cstddef>

namespace dxf_detail {

// A value (other than a string: kDxfMaxString) longer than this is cut and
// counted as not kept.
constexpr std::size_t kMaxValue = 1023;
// Group codes that can hold a value; 1000 and up are extended data.
constexpr int kGroupCodes = 1100;

} // namespace dxf_detail
