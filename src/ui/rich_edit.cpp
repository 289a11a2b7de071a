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
    for (const std::string& text : texts) lines_.push_back({text});
    Notify(Change::Content);
}

void RichEdit::SetLines(std::vector<Line> lines) {
    lines_ = std::move(lines);
    Notify(Change::Content);
}

void RichEdit::Clear() {
    lines_.clear();
    Notify(Change::Content);
}

}  // namespace ui
