#pragma once

#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

// A list of text items in the order they were added.
class ListBox : public Control {
  public:
    using Control::Control;

    const std::vector<std::string>& Items() const { return items_; }
    void AddItem(std::string item);
    void Clear();

  private:
    std::vector<std::string> items_;
};

}  // namespace ui
