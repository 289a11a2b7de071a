#include "ui/control.h"

#include <algorithm>

namespace ui {

void Control::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    Notify(Change::Visibility);
}

int Control::Subscribe(Observer observer) {
    observers_.push_back(
        std::make_unique<Subscription>(Subscription{nextToken_, std::move(observer)}));
    return nextToken_++;
}

void Control::Unsubscribe(int token) {
    for (const auto& subscription : observers_) {
        if (subscription->token == token) subscription->token = 0;
    }
    if (notifying_ == 0) std::erase_if(observers_, [](const auto& s) { return s->token == 0; });
}

void Control::Notify(Change change) {
    // Those subscribed meanwhile are not told, nor those unsubscribed
    // meanwhile by an observer told before them.
    struct Telling {
        Control& control;
        explicit Telling(Control& c) : control(c) { ++control.notifying_; }
        ~Telling() {
            if (--control.notifying_ == 0) {
                std::erase_if(control.observers_, [](const auto& s) { return s->token == 0; });
            }
        }
    };
    const Telling telling(*this);
    const std::size_t count = observers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Subscription& subscription = *observers_[i];
        if (subscription.token != 0) subscription.observer(*this, change);
    }
}

}  // namespace ui
