#include "ui/spin_edit.h"

#include <algorithm>

namespace ui {

SpinEdit::SpinEdit(std::string name, int min, int max, int value)
    : Control(std::move(name)), min_(min), max_(max), value_(std::clamp(value, min, max)) {}

void SpinEdit::SetValue(int value) {
    value = std::clamp(value, min_, max_);
    if (value == value_) return;
    value_ = value;
    Notify(Change::Content);
}

}  // namespace ui
