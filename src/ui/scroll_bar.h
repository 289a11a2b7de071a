#pragma once

#include <functional>

#include "ui/control.h"

namespace ui {

// A horizontal scroll bar: a position between the minimum and the maximum
// and the size of the page its thumb stands for.
class ScrollBar : public Control {
  public:
    ScrollBar(std::string name, int min, int max, int pageSize)
        : Control(std::move(name)), min_(min), max_(max), pageSize_(pageSize) {}

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    int PageSize() const { return pageSize_; }
    // From code: tells no handler. The position is held in min .. max.
    void SetPosition(int position);
    void SetPageSize(int pageSize);

    // The user moved the bar.
    std::function<void()> OnScroll;
    // What a renderer calls when the user moves the thumb to `position`.
    void UserScroll(int position) {
        SetPosition(position);
        if (OnScroll) OnScroll();
    }

  private:
    int min_, max_;
    int position_ = 0;
    int pageSize_;
};

}  // namespace ui
