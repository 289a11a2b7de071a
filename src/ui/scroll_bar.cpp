#include "ui/scroll_bar.h"

#include <algorithm>

namespace ui {

void ScrollBar::SetPosition(int position) {
    position = std::clamp(position, min_, max_);
    if (position_ == position) return;
    position_ = position;
    Notify(Change::Content);
}

void ScrollBar::SetPageSize(int pageSize) {
    if (pageSize_ == pageSize) return;
    pageSize_ = pageSize;
    Notify(Change::Content);
}

}  // namespace ui
