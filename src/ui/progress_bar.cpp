#include "ui/progress_bar.h"

namespace ui {

void ProgressBar::SetPosition(int position) {
    if (position_ == position) return;
    position_ = position;
    Notify(Change::Content);
}

void ProgressBar::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Notify(Change::Content);
}

}  // namespace ui
