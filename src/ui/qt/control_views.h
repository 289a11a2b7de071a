#pragma once

#include <QWidget>
#include <vector>

#include "ui/control.h"

// The generic renderer of the form layer: one Qt widget class per control
// kind, each kept in sync with its control both ways. A view is named after
// its control (QObject::objectName), so a form's views can be found by the
// names of its controls.
namespace ui::qt {

// The view of a control, not yet parented. Throws std::logic_error for a
// control kind the renderer does not know.
QWidget* CreateControlView(Control& control);

// Creates the views of the controls inside `host` and lays them out. Controls
// carry no geometry, so the layout goes by kind: the controls stand one under
// another in their order; text areas, lists, grids, pages and pictures share
// the height left by the one-line kinds (labels, edits, bars, buttons and
// status bars); consecutive text areas stand side by side, and so do
// consecutive buttons.
void LayOutControls(QWidget& host, const std::vector<Control*>& controls);

}  // namespace ui::qt
