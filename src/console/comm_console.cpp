#include "console/comm_console.h"

#include <algorithm>

#include "grammar/command_table.h"

namespace {

void SplitWords(std::string_view line, std::vector<std::string>& words) {
    for (std::size_t start = 0; start < line.size();) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        if (end > start) words.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

CommConsole::CommConsole(ui::Memo& memo, HelpWindows help) : memo_(memo), help_(help) {
    Print("Привет, мир!");
    Syntax syntax;
    for (std::size_t i = 0; i < kGrammarItemCount; ++i) {
        const GrammarItem& item = kGrammarItems[i];
        syntax.push_back(CSyntax{item.kind, item.word, item.description});
        if (i + 1 == kGrammarItemCount || kGrammarItems[i + 1].command != item.command) {
            RegisterSyntax(syntax);
            syntax.clear();
        }
    }
    Print("Команды тщательно заучены");
}

void CommConsole::Print(std::string_view text) {
    // A line break ends a line; the empty lines between breaks are dropped,
    // the last piece is printed even when empty.
    std::size_t end = text.find('\n');
    while (end != std::string_view::npos) {
        if (end > 0) memo_.AppendLine(text.substr(0, end));
        text.remove_prefix(end + 1);
        end = text.find('\n');
    }
    memo_.AppendLine(text);
}

void CommConsole::RegisterSyntax(const Syntax& syntax) {
    if (syntax.empty()) return;
    syntaxes_.push_back(syntax);
    const auto position = static_cast<std::int32_t>(syntaxes_.size() - 1);
    firstWordIndex_[syntax.front().Word].push_back(position);
    if (syntax.size() > 1)
        leadingPairIndex_[LeadingPair(syntax[0].Word, syntax[1].Word)].push_back(position);
}

std::string CommConsole::LeadingPair(std::string_view first, std::string_view second) {
    // No word of the grammar holds a zero byte, so no two pairs share a key.
    std::string key;
    key.reserve(first.size() + 1 + second.size());
    key.append(first).append(1, '\0').append(second);
    return key;
}

void CommConsole::TokenizeScriptLine(std::vector<std::string>& words, std::string_view line) {
    // Line breaks end no word: they are dropped wherever they stand.
    std::string kept;
    kept.reserve(line.size());
    for (char c : line)
        if (c != '\r' && c != '\n') kept += c;
    SplitWords(kept, words);
}

void CommConsole::TokenizeLine(std::vector<std::string>& words) const {
    const auto& lines = memo_.Lines();
    if (lines.empty() || lines.back().empty()) return;
    const std::string& last = lines.back();
    // A command that the memo wrapped stands on two lines; only the first
    // begins with the prompt.
    if (last.front() != '>' && lines.size() >= 2) {
        const std::string_view before = lines[lines.size() - 2];
        if (!before.empty() && before.front() == '>') {
            SplitWords(before.substr(1), words);
            SplitWords(last, words);
            return;
        }
    }
    SplitWords(std::string_view(last).substr(1), words);
}
