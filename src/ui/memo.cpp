#include "ui/memo.h"

#include <algorithm>

namespace ui {

std::string_view MemoLines::operator[](std::size_t i) const {
    if (i == places_.size()) return last_;
    const Place& place = places_[i];
    return std::string_view(blocks_[place.block]).substr(place.start, place.size);
}

MemoLines::operator std::vector<std::string>() const {
    return std::vector<std::string>(begin(), end());
}

bool MemoLines::operator==(const std::vector<std::string>& other) const {
    return size() == other.size() && std::equal(begin(), end(), other.begin());
}

void MemoLines::Append(std::string line) {
    if (hasLast_) {
        constexpr std::size_t kBlockBytes = 1 << 16;
        if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < last_.size()) {
            blocks_.emplace_back().reserve(std::max(kBlockBytes, last_.size()));
        }
        std::string& block = blocks_.back();
        places_.push_back({blocks_.size() - 1, block.size(), last_.size()});
        block += last_;
    }
    last_ = std::move(line);
    hasLast_ = true;
}

void MemoLines::Clear() {
    blocks_.clear();
    places_.clear();
    last_.clear();
    hasLast_ = false;
}

const std::string& Memo::LastLine() const { return lines_.back(); }

void Memo::AppendLine(std::string line) {
    inputColumn_ = line.size();
    lines_.Append(std::move(line));
    Notify(Change::Appended);
}

void Memo::SetLastLine(std::string line) {
    if (lines_.empty()) {
        AppendLine(std::move(line));
        return;
    }
    inputColumn_ = line.size();
    lines_.last_ = std::move(line);
    Notify(Change::LastLine);
}

void Memo::Clear() {
    lines_.Clear();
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
        lines_.Append(std::move(line));
        Notify(Change::Appended);
        return;
    }
    lines_.last_ = std::move(line);
    Notify(Change::LastLine);
}

}  // namespace ui
