#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

class MainMenu;

// A window's place and size in pixels.
struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Bounds&) const = default;
};

// A window's stated bounds kept inside the screen area available to
// windows: no wider or taller than the area, moved in where it would stand
// partly outside (a window placed a few pixels left of the screen, say).
Bounds FittedBounds(const Bounds& stated, const Bounds& available);

// A window of the stated size in the middle of the area available to
// windows (an odd pixel left over goes to the right and the bottom).
Bounds CentredBounds(const Bounds& stated, const Bounds& available);

// Where a window stands: at its stated place, or in the middle of the
// screen the program runs on, which only the renderer knows.
enum class WindowPosition { Stated, ScreenCentre };

// The frame a window is drawn with.
enum class BorderStyle {
    Sizeable,    // caption bar, frame the user can drag
    Single,      // caption bar, fixed frame
    Dialog,      // caption bar, fixed frame, no minimise or maximise
    ToolWindow,  // thin caption bar, fixed frame
    None,        // neither caption bar nor frame
};

// A top-level window: caption, position, size and the controls it
// shows. Program forms derive from it, build their controls as members and
// list them in `Controls()` so that a renderer can show any form generically.
class Form : public Control {
  public:
    Form(std::string name, std::string caption, int left, int top, int width, int height);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetBounds(int left, int top, int width, int height);
    Bounds StatedBounds() const { return {left_, top_, width_, height_}; }

    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    // Asks the renderer to give this form the input focus.
    void TakeFocus() { Notify(Change::Focus); }
    // Asks the renderer to bring this form's window in front of the others.
    void BringToFront() { Notify(Change::Raise); }

    // The user closes the window. Without a handler the form hides; a
    // handler decides (and hides the form when it may close).
    std::function<void()> OnClose;
    // What a renderer calls when the user closes the window.
    void Close() {
        if (OnClose) {
            OnClose();
        } else {
            Hide();
        }
    }

    // A click on the form's surface outside its controls.
    std::function<void()> OnClick;
    // What a renderer calls for such a click.
    void Click() {
        if (OnClick) OnClick();
    }

    const std::vector<Control*>& Controls() const { return controls_; }

    // The window's frame; a form without caption bar still keeps its caption
    // as its name in the window list.
    BorderStyle Border = BorderStyle::Sizeable;
    // Whether the stated width and height are the client area's (below the
    // caption and menu bars) rather than the whole window's.
    bool ClientSized = false;
    // Whether the client area scrolls when its controls need more room than
    // the window has; otherwise they are cut at its edges.
    bool Scrollable = false;
    // A centred window ignores its stated left and top.
    WindowPosition Position = WindowPosition::Stated;
    // Whether the window stays in front of every window that does not.
    bool StaysOnTop = false;

    // The menu bar, or null for a form without one.
    MainMenu* Menu() const { return menu_; }

  protected:
    void SetMenu(MainMenu& menu) { menu_ = &menu; }
    void AddControl(Control& control) { controls_.push_back(&control); }
    void AddControls(std::initializer_list<Control*> controls) {
        controls_.insert(controls_.end(), controls);
    }

  private:
    std::string caption_;
    int left_, top_, width_, height_;
    std::vector<Control*> controls_;
    MainMenu* menu_ = nullptr;
};

}  // namespace ui
