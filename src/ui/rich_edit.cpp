#include "ui/rich_edit.h"

namespace ui {

std::vector<std::string> RichEdit::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(lines_.size());
    for (const Line& line : lines_) texts.push_back(line.text);
    return texts;
}

void RichEdit::AppendLine(std::string text, std::uint32_t colour, bool bold, bool italic) {
    lines_.push_back({std::move(text), colour, bold, italic});
    Notify(Change::Appended);
}

void RichEdit::SetTexts(const std::vector<std::string>& texts) {
    lines_.clear();
    ranges_.clear();
    for (const std::string& text : texts) lines_.push_back({text});
    Notify(Change::Content);
}

void RichEdit::SetLines(std::vector<Line> lines) {
    lines_ = std::move(lines);
    ranges_.clear();
    Notify(Change::Content);
}

void RichEdit::Clear() {
    lines_.clear();
    ranges_.clear();
    Notify(Change::Content);
}

void RichEdit::FormatRange(std::size_t line, std::size_t start, std::size_t length,
                           std::uint32_t colour, bool bold) {
    ranges_.push_back({line, start, length, colour, bold});
    Notify(Change::Style);
}

RichEdit::Look RichEdit::LookAt(std::size_t line, std::size_t column) const {
    Look look;
    if (line < lines_.size()) look = {lines_[line].colour, lines_[line].bold};
    for (const Range& range : ranges_) {
        if (range.line != line || column < range.start || column - range.start >= range.length)
            continue;
        look.colour = range.colour;
        look.bold = look.bold || range.bold;
    }
    return look;
}

}  // namespace ui
