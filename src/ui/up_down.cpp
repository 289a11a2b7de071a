#include "ui/up_down.h"

namespace ui {

void UpDown::UserClick(Arrow arrow) {
    const int position = arrow == Arrow::Up ? position_ + 1 : position_ - 1;
    if (position >= min_ && position <= max_) {
        position_ = position;
        Notify(Change::Content);
    }
    if (OnClick) OnClick(arrow);
}

}  // namespace ui
