#pragma once

#include <functional>
#include <string>

#include "ui/control.h"

namespace ui {

// A one-line text field; a read-only one shows its text without taking keys.
class Edit : public Control {
  public:
    using Control::Control;

    const std::string& Text() const { return text_; }
    void SetText(std::string text);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

    // Every character key the user types, by reference, before the field
    // applies it (Enter is 13). A handler that sets the key to 0 refuses it.
    std::function<void(char& key)> OnKeyPress;
    // What a renderer calls for each such key.
    void KeyPress(char& key) {
        if (OnKeyPress) OnKeyPress(key);
    }

    // The user has finished editing (Enter, or the focus left the field): the
    // text is to be committed.
    std::function<void()> OnExit;
    // What a renderer calls then.
    void Exit() {
        if (OnExit) OnExit();
    }

  private:
    std::string text_;
    bool readOnly_ = false;
};

}  // namespace ui
