#include "ui/list_box.h"

namespace ui {

void ListBox::AddItem(std::string item) {
    items_.push_back(std::move(item));
    Notify(Change::Appended);
}

void ListBox::Clear() {
    items_.clear();
    itemIndex_ = -1;
    Notify(Change::Content);
}

void ListBox::SetItemIndex(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) index = -1;
    if (itemIndex_ == index) return;
    itemIndex_ = index;
    Notify(Change::Caret);
}

}  // namespace ui
