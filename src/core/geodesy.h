#pragma once
// The geodetic routines and the process-wide current ellipsoid.
// All arithmetic in 80-bit long double. Angles are decimal degrees at the
// interfaces unless a name says d.mmss; radians only inside.
#include "core/angles.h"
#include "core/azimuth.h"
#include "core/cartesian.h"
#include "core/dms.h"
#include "core/ellipsoid.h"
#include "core/gausskruger.h"
