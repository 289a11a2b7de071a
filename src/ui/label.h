#pragma once

#include <string>

#include "ui/control.h"

namespace ui {

// A line of text; disabled labels show greyed.
class Label : public Control {
  public:
    using Control::Control;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

  private:
    std::string caption_;
    bool enabled_ = true;
};

// A bar filled to a position between 0 and 100.
class ProgressBar : public Control {
  public:
    using Control::Control;

    int Position() const { return position_; }
    void SetPosition(int position);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

  private:
    int position_ = 0;
    bool enabled_ = true;
};

// A push button with a caption and a click handler.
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
