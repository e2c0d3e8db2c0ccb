#include "grid/ellipsoidlist.h"

bool EllipsoidListChange(int index, std::string& a, std::string& b) {
    if (index >= 0 && index < static_cast<int>(kEllipsoidItems.size()) &&
        kEllipsoidItems[index].a) {
        a = kEllipsoidItems[index].a;
        b = kEllipsoidItems[index].b;
    }
    return index == kCustomEllipsoid;
}
