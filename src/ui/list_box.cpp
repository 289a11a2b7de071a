#include "ui/list_box.h"

namespace ui {

void ListBox::AddItem(std::string item) {
    items_.push_back(std::move(item));
    Notify(Change::Appended);
}

void ListBox::Clear() {
    items_.clear();
    Notify(Change::Content);
}

}  // namespace ui
