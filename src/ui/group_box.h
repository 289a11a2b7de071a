#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

class GroupBox;

// A radio button; of the buttons of one group box at most one is checked.
class RadioButton : public Control {
  public:
    RadioButton(std::string name, std::string caption)
        : Control(std::move(name)), caption_(std::move(caption)) {}

    const std::string& Caption() const { return caption_; }
    bool Checked() const { return checked_; }
    // Checking a button unchecks the others of its group. From code: tells
    // no handler.
    void SetChecked(bool checked);

    std::function<void()> OnClick;
    // What a renderer calls for the user's click: the button becomes checked.
    void UserClick() {
        SetChecked(true);
        if (OnClick) OnClick();
    }

  private:
    friend class GroupBox;
    std::string caption_;
    bool checked_ = false;
    GroupBox* group_ = nullptr;
};

// A captioned frame around controls; the radio buttons among them form one
// group.
class GroupBox : public Control {
  public:
    GroupBox(std::string name, std::string caption, std::vector<Control*> controls);

    const std::string& Caption() const { return caption_; }
    const std::vector<Control*>& Controls() const { return controls_; }

  private:
    friend class RadioButton;
    void Checked(const RadioButton& button);

    std::string caption_;
    std::vector<Control*> controls_;
};

}  // namespace ui
