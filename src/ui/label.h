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

}  // namespace ui
