/*
 * Takes the zone number from the easting's millions and turns it into a central meridian for the
 * width: 38500123 in 3° zones gives zone 38, meridian 114°.
 */
#include "tools/zonewidth.h"

#include "core/gausskruger.h"

#include <cmath>

ZoneEasting SplitZoneEasting(long double easting, int zoneWidth) {
    const long double zone = std::trunc(easting / 1000000.0L);
    const long double meridian = zoneWidth == 3 ? zone * 3 : zone * zoneWidth - 3;
    return {meridian, StripZoneNumber(easting) - 500000.0L};
}
