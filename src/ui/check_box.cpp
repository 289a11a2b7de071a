#include "ui/check_box.h"

namespace ui {

void CheckBox::SetChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    Notify(Change::Content);
}

}  // namespace ui
