#include "ui/control.h"

#include <algorithm>

namespace ui {

void Control::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    Notify(Change::Visibility);
}

int Control::Subscribe(Observer observer) {
    observers_.emplace_back(nextToken_, std::move(observer));
    return nextToken_++;
}

void Control::Unsubscribe(int token) {
    std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

void Control::Notify(Change change) {
    // Copied so that an observer may unsubscribe while being told.
    const auto observers = observers_;
    for (const auto& entry : observers) entry.second(*this, change);
}

}  // namespace ui
