#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/canvas.h"
#include "ui/control.h"

namespace ui {

// A picture that code draws on through its canvas; every drawing operation
// tells the observers that the content changed.
class Image : public Control {
  public:
    Image(std::string name, int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Made by the installed toolkit on first use, so that forms holding
    // images can be built before the toolkit starts.
    Canvas& Picture();
    bool HasPicture() const { return canvas_ != nullptr; }

    // A mouse button pressed on the picture, at (x, y) in its pixels.
    std::function<void(int x, int y)> OnMouseDown;
    // What a renderer calls for such a press.
    void MouseDown(int x, int y) {
        if (OnMouseDown) OnMouseDown(x, y);
    }

  private:
    int width_, height_;
    std::unique_ptr<Canvas> canvas_;
};

}  // namespace ui
