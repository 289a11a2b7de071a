#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

// An entry of a menu: a caption, a click handler and the entries of its
// submenu in order. Entries are members of their form, like controls, and
// are linked into their menu when the form is built.
class MenuItem : public Control {
  public:
    MenuItem(std::string name, std::string caption)
        : Control(std::move(name)), caption_(std::move(caption)) {}

    const std::string& Caption() const { return caption_; }

    const std::vector<MenuItem*>& Items() const { return items_; }
    // Appends an entry to the submenu; the entry must outlive this one.
    void Add(MenuItem& item);

    std::function<void()> OnClick;
    // What a renderer calls when the user chooses the entry.
    void Click() {
        if (OnClick) OnClick();
    }

  private:
    std::string caption_;
    std::vector<MenuItem*> items_;
};

// A form's menu bar: its items are the menus shown along the bar.
class MainMenu : public MenuItem {
  public:
    explicit MainMenu(std::string name) : MenuItem(std::move(name), "") {}
};

}  // namespace ui
