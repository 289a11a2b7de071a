#pragma once

#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

// A list of text items in the order they were added, of which the user may
// select one.
class ListBox : public Control {
  public:
    using Control::Control;

    const std::vector<std::string>& Items() const { return items_; }
    void AddItem(std::string item);
    // Also selects none.
    void Clear();

    // The selected item, -1 for none.
    int ItemIndex() const { return itemIndex_; }
    // An index that names no item selects none.
    void SetItemIndex(int index);

  private:
    std::vector<std::string> items_;
    int itemIndex_ = -1;
};

}  // namespace ui
