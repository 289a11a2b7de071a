#pragma once

#include <functional>

#include "ui/control.h"

namespace ui {

// A pair of arrow buttons that step a position between a minimum and a
// maximum; without wrap the position stops at the ends, and every press is
// still reported.
class UpDown : public Control {
  public:
    enum class Arrow { Up, Down };

    UpDown(std::string name, int min, int max, int position)
        : Control(std::move(name)), min_(min), max_(max), position_(position) {}

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }

    // After the user pressed an arrow; the arrow pressed.
    std::function<void(Arrow)> OnClick;
    // What a renderer calls for a press of an arrow.
    void UserClick(Arrow arrow);

  private:
    int min_, max_, position_;
};

}  // namespace ui
