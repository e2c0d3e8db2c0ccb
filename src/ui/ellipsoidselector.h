#pragma once
// The reference ellipsoid selector (EllipsoidList, grid/ellipsoidlist.h) on a
// window's QComboBox and its two QLineEdits "a=" and "b=".
//
//   SetUpEllipsoidList(ComboBox1, EditA, EditB, 0);  // item 0 selected at opening
//
// The combo is filled with the items, shows the window's default item, the
// edits get its a and b texts and are disabled. The change handler is
// connected to `activated`, so it runs on the user's choice only: an index set
// by the program (restored settings, defaults) never runs it. Tests emit
// combo->activated(i) after setCurrentIndex(i) to play the user.
//
// A window with the shorter list passes it:
//   SetUpEllipsoidList(ComboBox1, EditA, EditB, 0, kEllipsoidList4);
#include "grid/ellipsoidlist.h"

class QComboBox;
class QLineEdit;

void SetUpEllipsoidList(QComboBox* combo, QLineEdit* editA, QLineEdit* editB, int defaultItem,
                        EllipsoidItems items = kEllipsoidItems);

// ComboBoxChange: the listed ellipsoids set the a and b texts, "自定义" keeps
// them; the edits are enabled exactly while "自定义" is selected.
void EllipsoidComboChange(QComboBox* combo, QLineEdit* editA, QLineEdit* editB,
                          EllipsoidItems items = kEllipsoidItems);
