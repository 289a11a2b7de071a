#pragma once

#include <string>

#include "ui/control.h"

namespace ui {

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

}  // namespace ui
