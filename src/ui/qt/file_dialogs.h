#pragma once

#include <string>
#include <vector>

#include "ui/file_dialogs.h"

namespace ui::qt {

// The forms' file dialogs as Qt's own (not the desktop's native ones, so
// that they look and behave alike everywhere). The filter shows the form's
// filter text with its mask; the chosen paths come back in code page 1251.
class QtFileDialogs : public FileDialogs {
  public:
    std::vector<std::string> Open(const OpenFileDialog& dialog) override;
    std::string Save(const SaveFileDialog& dialog) override;
    std::string ChooseFolder(const std::string& caption) override;
};

}  // namespace ui::qt
