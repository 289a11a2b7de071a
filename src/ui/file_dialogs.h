#pragma once

#include <string>
#include <vector>

namespace ui {

// An open-file dialog as a form declares it: one filter entry (the text the
// dialog shows and the mask of the files it lists) and its options. Forms
// keep their dialogs as members and hand them to `FileDialogs::Open`.
struct OpenFileDialog {
    std::string name;
    std::string filterText;
    std::string mask;
    bool multiSelect = false;
    // Only an existing file in an existing directory may be chosen; without
    // it a typed name of a missing file is handed on like any other.
    bool mustExist = false;
};

// A save-file dialog: its filter entry and the extension added to a typed
// name that has none (empty for none).
struct SaveFileDialog {
    std::string name;
    std::string filterText;
    std::string mask;
    std::string defaultExtension;
};

// Runs the file dialogs of the forms. A front end that shows windows
// implements it with its toolkit's dialogs (a dialog that does not come on
// screen fails with NotOnScreen); tests answer from a script. Paths
// are full paths in code page 1251, like every text of the programs.
class FileDialogs {
  public:
    virtual ~FileDialogs() = default;

    // The chosen files in the dialog's order (one at most unless the dialog
    // allows several), or none when the user cancels.
    virtual std::vector<std::string> Open(const OpenFileDialog& dialog) = 0;
    // The chosen file, or the empty text when the user cancels.
    virtual std::string Save(const SaveFileDialog& dialog) = 0;
    // An existing folder chosen in a dialog that starts at the current
    // directory, or the empty text when the user cancels. `caption` names
    // what the folder is for.
    virtual std::string ChooseFolder(const std::string& caption) = 0;
};

}  // namespace ui
