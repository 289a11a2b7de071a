#include "ui/combo_box.h"

namespace ui {

void ComboBox::SetItems(std::vector<std::string> items) {
    items_ = std::move(items);
    itemIndex_ = -1;
    Notify(Change::Content);
}

void ComboBox::AddItem(std::string item) {
    items_.push_back(std::move(item));
    Notify(Change::Content);
}

void ComboBox::Clear() { SetItems({}); }

void ComboBox::SetItemIndex(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) index = -1;
    if (itemIndex_ == index) return;
    itemIndex_ = index;
    Notify(Change::Content);
}

std::string ComboBox::Text() const {
    return itemIndex_ < 0 ? typed_ : items_[static_cast<std::size_t>(itemIndex_)];
}

void ComboBox::UserType(std::string text) {
    if (!editable_) return;
    typed_ = std::move(text);
    itemIndex_ = -1;
    Notify(Change::Content);
}

}  // namespace ui
