#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

// A pick-only drop-down list: the user chooses one of the items and types
// nothing. Filling it or choosing an item from code tells no handler; only
// the user's choice does.
class ComboBox : public Control {
  public:
    using Control::Control;

    const std::vector<std::string>& Items() const { return items_; }
    void SetItems(std::vector<std::string> items);
    void AddItem(std::string item);
    void Clear();

    // -1 when no item is chosen.
    int ItemIndex() const { return itemIndex_; }
    // An index that names no item chooses none.
    void SetItemIndex(int index);
    // The chosen item's text; empty when none is chosen.
    std::string Text() const;

    std::function<void()> OnSelect;
    // What a renderer calls when the user chooses the item at `index`.
    void UserSelect(int index) {
        SetItemIndex(index);
        if (OnSelect) OnSelect();
    }

  private:
    std::vector<std::string> items_;
    int itemIndex_ = -1;
};

}  // namespace ui
