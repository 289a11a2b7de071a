#include "ui/memo.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace ui {

namespace {

// The first block holds a short session. The later ones are huge pages,
// which cost about as much to touch the first time as a few small pages do:
// worth it only once the memo has grown.
constexpr std::size_t kFirstBlockBytes = std::size_t{1} << 16;
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

}  // namespace

std::size_t MemoLines::Block::End(std::size_t k) const {
    std::uint32_t end;
    std::memcpy(&end, EndPlace(k), sizeof end);
    return end;
}

std::string_view MemoLines::operator[](std::size_t i) const {
    if (i == stored_) return last_;
    // Mostly one of the latest lines is asked for.
    auto block = blocks_.end() - 1;
    if (i < block->firstLine) {
        block =
            std::upper_bound(blocks_.begin(), blocks_.end(), i,
                             [](std::size_t line, const Block& b) { return line < b.firstLine; }) -
            1;
    }
    const std::size_t k = i - block->firstLine;
    const std::size_t start = k == 0 ? 0 : block->End(k - 1);
    return {block->memory.get() + start, block->End(k) - start};
}

MemoLines::operator std::vector<std::string>() const {
    return std::vector<std::string>(begin(), end());
}

bool MemoLines::operator==(const std::vector<std::string>& other) const {
    return size() == other.size() && std::equal(begin(), end(), other.begin());
}

void MemoLines::Store() {
    const std::size_t room = last_.size() + 4;
    if (room > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("memo line");
    if (blocks_.empty() ||
        blocks_.back().capacity - blocks_.back().bytes - 4 * blocks_.back().lines < room) {
        const bool huge = !blocks_.empty();
        const std::size_t unit = huge ? kHugePageBytes : kFirstBlockBytes;
        const std::size_t capacity = (room + unit - 1) / unit * unit;
        std::unique_ptr<char[], Free> memory(
            static_cast<char*>(std::aligned_alloc(huge ? kHugePageBytes : 4, capacity)));
        if (!memory) throw std::bad_alloc();
        // Only advice: without huge pages the block is touched a small page
        // at a time.
        if (huge) madvise(memory.get(), capacity, MADV_HUGEPAGE);
        Block& block = blocks_.emplace_back();
        block.memory = std::move(memory);
        block.capacity = capacity;
        block.firstLine = stored_;
    }
    Block& block = blocks_.back();
    std::memcpy(block.memory.get() + block.bytes, last_.data(), last_.size());
    block.bytes += last_.size();
    const auto end = static_cast<std::uint32_t>(block.bytes);
    std::memcpy(block.EndPlace(block.lines), &end, sizeof end);
    ++block.lines;
    ++stored_;
}

void MemoLines::Append(std::string_view line) {
    if (hasLast_) Store();
    last_.assign(line);
    hasLast_ = true;
}

void MemoLines::Clear() {
    blocks_.clear();
    stored_ = 0;
    last_.clear();
    hasLast_ = false;
}

const std::string& Memo::LastLine() const { return lines_.back(); }

void Memo::AppendLine(std::string_view line) {
    inputColumn_ = line.size();
    lines_.Append(line);
    Notify(Change::Appended);
}

void Memo::SetLastLine(std::string_view line) {
    if (lines_.empty()) {
        AppendLine(line);
        return;
    }
    inputColumn_ = line.size();
    lines_.last_.assign(line);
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

void Memo::SetTypedText(std::string_view typed) {
    if (lines_.empty()) {
        lines_.Append(typed);
        Notify(Change::Appended);
        return;
    }
    std::string& last = lines_.last_;
    last.replace(std::min(inputColumn_, last.size()), std::string::npos, typed);
    Notify(Change::LastLine);
}

void Memo::Type(std::string_view text) {
    if (lines_.empty()) {
        lines_.Append(text);
        Notify(Change::Appended);
        return;
    }
    lines_.last_.append(text);
    Notify(Change::LastLine);
}

}  // namespace ui
