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

    // A memo with protected output takes the user's edits only in the typed
    // line: its last line after the text the program wrote there (the
    // prompt). A renderer ignores keys that would change anything before it
    // and moves the caret back to the end before a key inserts text there.
    bool ProtectedOutput() const { return protectedOutput_; }
    void SetProtectedOutput(bool on) { protectedOutput_ = on; }
    // Where the typed line begins: the last line, after the program's text.
    Caret InputStart() const;
    // Whether the user may change the text between the two places (in
    // order); always so without protected output.
    bool MayEdit(Caret from, Caret to) const;
    std::string TypedText() const;
    // The user's edit of the typed line: the last line becomes the
    // program's text followed by `typed`.
    void SetTypedText(const std::string& typed);

    // Text of several lines that the user pastes; without a handler the
    // renderer inserts it as it stands.
    std::function<void(const std::string& text)> OnPasteLines;

  private:
    std::vector<std::string> lines_;
    bool readOnly_ = false;
    bool wantReturns_ = true;
    bool protectedOutput_ = false;
    std::size_t inputColumn_ = 0;  // of the last line: what the program wrote
    Caret caret_;
};

}  // namespace ui
