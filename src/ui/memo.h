#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

// A multi-line text control. It keeps whole logical lines: wrapping is only
// what a window shows, so a long line is never split into two.
class Memo : public Control {
  public:
    struct Caret {
        std::size_t line = 0;
        std::size_t column = 0;
    };

    using Control::Control;

    const std::vector<std::string>& Lines() const { return lines_; }
    std::size_t LineCount() const { return lines_.size(); }
    // The empty text when the memo is empty.
    const std::string& LastLine() const;

    void AppendLine(std::string line);
    // Replaces the last line (typing edits it); appends one when empty.
    void SetLastLine(std::string line);
    void Clear();

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

    // Whether Enter typed by the user breaks the line; a memo whose Enter
    // runs a command has it off.
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool wantReturns) { wantReturns_ = wantReturns; }

    // Every character key the user types, by reference, before the memo
    // applies it (Enter is 13, backspace 8). A handler that sets the key to 0
    // refuses it: the memo then applies nothing.
    std::function<void(char& key)> OnKeyPress;
    // What a renderer calls for each such key.
    void KeyPress(char& key) {
        if (OnKeyPress) OnKeyPress(key);
    }

    Caret CaretPosition() const { return caret_; }
    void MoveCaretToEnd();
    void MoveCaretToStart();

  private:
    std::vector<std::string> lines_;
    bool readOnly_ = false;
    bool wantReturns_ = true;
    Caret caret_;
};

}  // namespace ui
