/*
 * Sets the a and b texts from the chosen item; the text-less item returns true and leaves them
 * unchanged.
 */
#include "grid/ellipsoidlist.h"

bool EllipsoidListChange(EllipsoidItems items, int index, std::string& a, std::string& b) {
    if (index < 0 || index >= static_cast<int>(items.size())) return false;
    const EllipsoidItem& item = items[static_cast<std::size_t>(index)];
    if (!item.a) return true;
    a = item.a;
    b = item.b;
    return false;
}
