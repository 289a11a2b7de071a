#pragma once

#include "ui/control.h"

namespace ui::qt {

// Keeps an observer subscribed to a control for as long as this lives; views
// hold one, so a deleted view is never told of a change.
class Subscription {
  public:
    Subscription(Control& control, Control::Observer observer)
        : control_(control), token_(control.Subscribe(std::move(observer))) {}
    ~Subscription() { control_.Unsubscribe(token_); }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

  private:
    Control& control_;
    int token_;
};

// Sets a flag for the life of a scope: what a view sets while it writes one
// side of a binding, so that the echo from the other side is ignored.
class FlagScope {
  public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& flag_;
};

}  // namespace ui::qt
