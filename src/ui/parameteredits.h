#pragma once
// The read-only parameter edits of the transformation windows: a column of
// label/edit rows whose edits the user cannot type into (only the window's
// estimation and parameter import change them), shown as blue text without a
// border on the window colour or the button face.
//
//   auto edits = AddParameterEdits(form, {{"EditDX", "DX=", "0"}, {"EditK", "K=", "1"}});
//   EditDX = edits[0];
#include <QPalette>

#include <vector>

class QFormLayout;
class QLineEdit;

struct ParameterEditSpec {
    const char* name;  // objectName: the designer's name
    const char* label; // text of the label before it
    const char* text;  // initial text
};

// Adds one row per spec to the layout (whose parent widget owns the edits).
std::vector<QLineEdit*> AddParameterEdits(QFormLayout* layout,
                                          const std::vector<ParameterEditSpec>& edits,
                                          QPalette::ColorRole background = QPalette::Window);
