#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

// A drop-down list. A pick-only one lets the user choose one of the items
// and type nothing; an editable one also takes a typed text, which chooses
// no item. Filling it or choosing an item from code tells no handler; only
// the user's choice does.
class ComboBox : public Control {
  public:
    explicit ComboBox(std::string name, bool editable = false)
        : Control(std::move(name)), editable_(editable) {}

    bool Editable() const { return editable_; }

    const std::vector<std::string>& Items() const { return items_; }
    void SetItems(std::vector<std::string> items);
    void AddItem(std::string item);
    void Clear();

    // -1 when no item is chosen.
    int ItemIndex() const { return itemIndex_; }
    // An index that names no item chooses none.
    void SetItemIndex(int index);
    // The chosen item's text; when none is chosen, the typed text (always
    // empty in a pick-only list).
    std::string Text() const;
    // What the user typed last; typing chooses no item.
    const std::string& TypedText() const { return typed_; }
    // What a renderer calls when the user edits the text of an editable list.
    void UserType(std::string text);

    std::function<void()> OnSelect;
    // What a renderer calls when the user chooses the item at `index`.
    void UserSelect(int index) {
        SetItemIndex(index);
        if (OnSelect) OnSelect();
    }

  private:
    bool editable_;
    std::vector<std::string> items_;
    int itemIndex_ = -1;
    std::string typed_;
};

}  // namespace ui
