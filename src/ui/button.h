#pragma once

#include <functional>
#include <string>

#include "ui/control.h"

namespace ui {

// A push button, or a speed button with a picture, with a caption and a
// click handler.
class Button : public Control {
  public:
    Button(std::string name, std::string caption)
        : Control(std::move(name)), caption_(std::move(caption)) {}

    const std::string& Caption() const { return caption_; }
    std::function<void()> OnClick;
    // What a renderer calls when the user clicks.
    void Click() {
        if (OnClick) OnClick();
    }

  private:
    std::string caption_;
};

}  // namespace ui
