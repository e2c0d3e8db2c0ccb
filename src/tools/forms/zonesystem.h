#pragma once
// The coordinate-system controls the CAD tool windows share: the ellipsoid
// list EllipsoidList4 with its two semi-axes, and the zone width list.
class QComboBox;
class QLineEdit;
class QWidget;

// The window's members for them.
struct ZoneSystemControls {
    QComboBox*& ellipsoid; // ComboBox1
    QLineEdit*& a;         // EditA
    QLineEdit*& b;         // EditB
    QComboBox*& zoneWidth; // ComboBox2
};

// Creates them in `box` under their designer names, item 0 of each selected.
void NewZoneSystemControls(QWidget* box, const ZoneSystemControls& c);
