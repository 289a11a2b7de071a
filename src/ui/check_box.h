#pragma once

#include <functional>
#include <string>

#include "ui/control.h"

namespace ui {

// A box the user ticks and unticks, with its caption.
class CheckBox : public Control {
  public:
    CheckBox(std::string name, std::string caption, bool checked = false)
        : Control(std::move(name)), caption_(std::move(caption)), checked_(checked) {}

    const std::string& Caption() const { return caption_; }
    bool Checked() const { return checked_; }
    // From code: tells no handler.
    void SetChecked(bool checked);

    // After the user's click has changed the tick.
    std::function<void()> OnClick;
    // What a renderer calls for the user's click.
    void UserClick() {
        SetChecked(!checked_);
        if (OnClick) OnClick();
    }

  private:
    std::string caption_;
    bool checked_;
};

}  // namespace ui
