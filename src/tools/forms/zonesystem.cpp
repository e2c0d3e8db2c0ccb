/*
 * Creates the ellipsoid list with its two semi-axis edits and the zone-width list. The members of
 * ZoneSystemControls are references to pointers, so each new control is stored straight into the
 * calling window's own members.
 */
#include "tools/forms/zonesystem.h"

#include "grid/ellipsoidlist.h"
#include "tools/zonewidth.h"
#include "ui/controls.h"
#include "ui/ellipsoidselector.h"

#include <QComboBox>
#include <QLineEdit>

void NewZoneSystemControls(QWidget* box, const ZoneSystemControls& c) {
    c.ellipsoid = NewComboBox(box, "ComboBox1");
    // The semi-axes show their 18 digits whole.
    c.a = NewValueEdit(box, "EditA", "6356863.0187730473");
    c.b = NewValueEdit(box, "EditB", "6356863.0187730473");
    SetUpEllipsoidList(c.ellipsoid, c.a, c.b, 0, kEllipsoidList4);
    c.zoneWidth = NewComboBox(box, "ComboBox2");
    for (const char* item : kZoneWidthItems)
        c.zoneWidth->addItem(QString::fromUtf8(item));
    c.zoneWidth->setCurrentIndex(0);
}
