#include "ui/group_box.h"

namespace ui {

void RadioButton::SetChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    Notify(Change::Content);
    if (checked && group_) group_->Checked(*this);
}

GroupBox::GroupBox(std::string name, std::string caption, std::vector<Control*> controls)
    : Control(std::move(name)), caption_(std::move(caption)), controls_(std::move(controls)) {
    for (Control* control : controls_)
        if (auto* button = dynamic_cast<RadioButton*>(control)) button->group_ = this;
}

void GroupBox::Checked(const RadioButton& checked) {
    for (Control* control : controls_) {
        auto* button = dynamic_cast<RadioButton*>(control);
        if (button && button != &checked) button->SetChecked(false);
    }
}

}  // namespace ui
