#include "ui/memo.h"

#include <algorithm>

namespace ui {

const std::string& Memo::LastLine() const {
    static const std::string empty;
    return lines_.empty() ? empty : lines_.back();
}

void Memo::AppendLine(std::string line) {
    inputColumn_ = line.size();
    lines_.push_back(std::move(line));
    Notify(Change::Appended);
}

void Memo::SetLastLine(std::string line) {
    if (lines_.empty()) {
        AppendLine(std::move(line));
        return;
    }
    inputColumn_ = line.size();
    lines_.back() = std::move(line);
    Notify(Change::LastLine);
}

void Memo::Clear() {
    lines_.clear();
    inputColumn_ = 0;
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

Memo::Caret Memo::InputStart() const {
    return {lines_.empty() ? 0 : lines_.size() - 1, inputColumn_};
}

bool Memo::MayEdit(Caret from, Caret to) const {
    if (!protectedOutput_) return true;
    const Caret start = InputStart();
    return from.line == start.line && to.line == start.line && from.column >= start.column;
}

std::string Memo::TypedText() const {
    return LastLine().substr(std::min(inputColumn_, LastLine().size()));
}

void Memo::SetTypedText(const std::string& typed) {
    std::string line = LastLine().substr(0, std::min(inputColumn_, LastLine().size())) + typed;
    if (lines_.empty()) {
        lines_.push_back(std::move(line));
        Notify(Change::Appended);
        return;
    }
    lines_.back() = std::move(line);
    Notify(Change::LastLine);
}

}  // namespace ui
