#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <string_view>
#include <vector>

#include "ui/control.h"

// Where the views of a form stand and how they look: the places, fonts and
// colours that a form states for its controls, shown with the faces Debian
// ships.
namespace ui::qt {

// The face a stated font family is drawn with: a metric-compatible one
// where Debian has it ("Courier New" is "Liberation Mono"), a fixed-pitch
// face with Cyrillic for "Fixedsys"; any other family as stated.
QString ScreenFamily(std::string_view stated);

// A stated colour as the screen draws it.
QColor ScreenColour(Colour colour);

// The stated family, pixel size (0 keeps the parent's) and weight; what a
// view given it takes from its parent.
QFont ScreenFont(const Font& stated);

// Gives the view the stated font and colours; what the look leaves unstated
// the view inherits from its parent. `container` is a view whose children
// stand on its background (a form, a group box): it colours only that
// background, not the fields of its children.
void ShowLook(QWidget& view, const Look& look, bool container = false);

// Whether any of the controls states its place.
bool HasStatedPlaces(const std::vector<Control*>& controls);

// Creates the views of the controls inside `host` and places them. Where a
// control states its place, each stands at its stated geometry inside the
// host (ui::Arrange), again whenever the host changes size. Otherwise the
// layout goes by kind: the controls stand one under another in their order;
// text areas, lists, grids, pages and pictures share the height left by the
// one-line kinds (labels, edits, bars, buttons and status bars);
// consecutive text areas stand side by side, and so do consecutive buttons.
void LayOutControls(QWidget& host, const std::vector<Control*>& controls);

}  // namespace ui::qt
