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
    // A disabled button takes no clicks.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) {
        enabled_ = enabled;
        Notify(Change::Content);
    }
    std::function<void()> OnClick;
    // What a renderer calls when the user clicks.
    void Click() {
        if (enabled_ && OnClick) OnClick();
    }

  private:
    std::string caption_;
    bool enabled_ = true;
};

}  // namespace ui
