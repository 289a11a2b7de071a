#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Control;
class Form;

// How a control claims room along its parent's edges; a control with no
// alignment stands at its stated place.
enum class Align { None, Top, Bottom, Left, Right, Client };

// A control's place and size in pixels, in the client coordinates of its
// parent (the form, a page of a page control or a group box). A width or a
// height of 0 is the control's natural size (an autosized label).
struct Geometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Align align = Align::None;
    bool operator==(const Geometry&) const = default;
};

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Colour&) const = default;
};

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kSilver{192, 192, 192};
inline constexpr Colour kGrey{128, 128, 128};
inline constexpr Colour kOlive{128, 128, 0};
// The system colours of the desktop the windows were drawn for.
inline constexpr Colour kButtonFace{212, 208, 200};
inline constexpr Colour kAppWorkspace{128, 128, 128};

// The character set a font was chosen for; it decides which code page the
// texts drawn in it use, which here is always 1251.
enum class Charset { Default, Western, Russian };

struct Font {
    std::string family;  // as stated: "Courier New", "Arial", "Fixedsys", "Garamond", ...
    int pixelSize = 0;   // character height in pixels; 0 keeps the parent's
    bool bold = false;
    Charset charset = Charset::Default;
    Colour colour = kBlack;
    bool operator==(const Font&) const = default;
};

// What a form states about a control's appearance; what it leaves unstated
// the control takes from its parent (the font) or from the desktop. Tables
// build looks with the functions below: At(8, 16, 761, 9).With(font).
struct Look {
    std::optional<Geometry> geometry;
    std::optional<Font> font;
    std::optional<Colour> background;
    bool operator==(const Look&) const = default;

    Look With(const Font& stated) const {
        Look look = *this;
        look.font = stated;
        return look;
    }
    Look On(Colour stated) const {
        Look look = *this;
        look.background = stated;
        return look;
    }
};

// A control at a stated place; 0 for a size is the natural one.
inline Look At(int left, int top, int width = 0, int height = 0) {
    Look look;
    look.geometry = Geometry{left, top, width, height, Align::None};
    return look;
}
// A control along an edge (or filling the rest, Align::Client) of its
// parent, with the stated width (left, right) or height (top, bottom).
inline Look Along(Align align, int width = 0, int height = 0) {
    Look look;
    look.geometry = Geometry{0, 0, width, height, align};
    return look;
}
// A control whose place is not stated (it keeps the default layout).
inline Look Unplaced() { return Look{}; }

// One row of a form's table of stated looks.
struct StatedLook {
    std::string_view control;
    Look look;
};

// Gives the controls of `form` (its own, those on its pages and in its
// group boxes) the looks of `table`, by control name. A name that no control
// of the form has throws std::logic_error, so a table cannot drift from the
// form it describes. A row naming the form itself sets the form's look,
// unless a control of the form has that name too: the control takes it.
void ApplyLooks(Form& form, std::span<const StatedLook> table);

// The controls that stand directly inside `parent`: a form's controls, a
// group box's, or those of every page of a page control.
std::vector<Control*> ChildrenOf(const Control& parent);

// Every control of the form, its pages' and group boxes' included, parents
// before their children.
std::vector<Control*> AllControls(const Form& form);

// The place of each of `controls` (siblings, in their order) inside a parent
// whose client area is `width` x `height`: aligned controls take their edge
// in order (top, bottom, left, right, then the client one the rest), the
// others stand at their stated place. A control with no stated geometry
// gets an empty rectangle.
std::vector<Geometry> Arrange(std::span<Control* const> controls, int width, int height);

}  // namespace ui
