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

}  // namespace ui::qt
