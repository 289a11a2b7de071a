#pragma once

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"

namespace ui {

// A memo's lines. All but the last stand in blocks of memory: a long console
// session holds hundreds of thousands of lines, and a string apiece would
// cost an allocation and several times the memory. A block holds the bytes
// of its lines one after another from its start and where each line ends
// from its end backwards, so that a line costs its bytes and four more.
// Blocks are never moved as they grow, since touching fresh memory is what a
// long session pays most for; past the first, they are asked to lie on huge
// pages. The last line, which typing edits, is a string of its own.
class MemoLines {
  public:
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const MemoLines* lines, std::size_t at) : lines_(lines), at_(at) {}
        std::string_view operator*() const { return (*lines_)[at_]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++at_;
            return was;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

      private:
        const MemoLines* lines_ = nullptr;
        std::size_t at_ = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;

    std::size_t size() const { return stored_ + (hasLast_ ? 1 : 0); }
    bool empty() const { return !hasLast_; }
    std::string_view operator[](std::size_t i) const;
    const std::string& back() const { return last_; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // A copy, for a caller that keeps the lines or hands them on.
    operator std::vector<std::string>() const;
    bool operator==(const std::vector<std::string>& other) const;

  private:
    friend class Memo;
    void Append(std::string_view line);
    void Clear();
    // Moves the last line into the blocks.
    void Store();

    struct Free {
        void operator()(char* memory) const { std::free(memory); }
    };
    struct Block {
        std::unique_ptr<char[], Free> memory;
        std::size_t capacity = 0;
        std::size_t bytes = 0;      // of lines, from the start
        std::size_t lines = 0;      // whose ends stand at the end
        std::size_t firstLine = 0;  // the index of the first of them
        // Where line `k` of the block ends, 4 bytes each from the end back.
        char* EndPlace(std::size_t k) const { return memory.get() + capacity - 4 * (k + 1); }
        std::size_t End(std::size_t k) const;
    };
    std::vector<Block> blocks_;
    std::size_t stored_ = 0;  // lines in the blocks
    std::string last_;
    bool hasLast_ = false;
};

// A multi-line text control. It keeps whole logical lines: wrapping is only
// what a window shows, so a long line is never split into two.
class Memo : public Control {
  public:
    struct Caret {
        std::size_t line = 0;
        std::size_t column = 0;
    };

    using Control::Control;

    // Whether a window wraps a line longer than the memo is wide; a memo that
    // does not scrolls sideways to it.
    bool WordWrap = true;

    const MemoLines& Lines() const { return lines_; }
    std::size_t LineCount() const { return lines_.size(); }
    // The empty text when the memo is empty.
    const std::string& LastLine() const;

    void AppendLine(std::string_view line);
    // Replaces the last line (typing edits it); appends one when empty.
    void SetLastLine(std::string_view line);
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
    void SetTypedText(std::string_view typed);
    // Text typed at the end of the typed line.
    void Type(std::string_view text);

    // Text of several lines that the user pastes; without a handler the
    // renderer inserts it as it stands.
    std::function<void(const std::string& text)> OnPasteLines;

  private:
    MemoLines lines_;
    bool readOnly_ = false;
    bool wantReturns_ = true;
    bool protectedOutput_ = false;
    std::size_t inputColumn_ = 0;  // of the last line: what the program wrote
    Caret caret_;
};

}  // namespace ui
