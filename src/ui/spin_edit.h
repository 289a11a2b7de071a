#pragma once

#include <string>

#include "ui/control.h"

namespace ui {

// A number field with arrows that step it, kept between a minimum and a
// maximum.
class SpinEdit : public Control {
  public:
    SpinEdit(std::string name, int min, int max, int value);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Value() const { return value_; }
    // A value outside the range becomes the nearer end. A renderer calls it
    // for the value the user types or steps to.
    void SetValue(int value);

  private:
    int min_, max_, value_;
};

}  // namespace ui
