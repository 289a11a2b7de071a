#pragma once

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

  private:
    std::string text_;
    bool readOnly_ = false;
};

}  // namespace ui
