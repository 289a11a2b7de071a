#include "ui/memo.h"

namespace ui {

const std::string& Memo::LastLine() const {
    static const std::string empty;
    return lines_.empty() ? empty : lines_.back();
}

void Memo::AppendLine(std::string line) {
    lines_.push_back(std::move(line));
    Notify(Change::Appended);
}

void Memo::SetLastLine(std::string line) {
    if (lines_.empty()) {
        AppendLine(std::move(line));
        return;
    }
    lines_.back() = std::move(line);
    Notify(Change::LastLine);
}

void Memo::Clear() {
    lines_.clear();
    caret_ = {};
    Notify(Change::Content);
}

void Memo::MoveCaretToEnd() {
    caret_.line = lines_.empty() ? 0 : lines_.size() - 1;
    caret_.column = LastLine().size();
    Notify(Change::Caret);
}

void Memo::MoveCaretToStart() {
    caret_ = {};
    Notify(Change::Caret);
}

}  // namespace ui
