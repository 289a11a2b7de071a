// The live syntax hint and the command list.

#include "console/comm_console.h"

namespace {

// Gives the label that a hint line shows for an item's kind; a value outside the enumerators falls
// through the switch to "unknown".
const char* KindName(SyntaxItemKind kind) {
    switch (kind) {
        case SyntaxItemKind::Keyword:
            return "токен";
        case SyntaxItemKind::Integer:
            return "числовой параметр";
        case SyntaxItemKind::String:
            return "строковой параметр";
        case SyntaxItemKind::IntegerList:
            return "список числовых параметров";
        case SyntaxItemKind::StringList:
            return "список строковых параметров";
        case SyntaxItemKind::Float:
            return "число с плавающей запятой";
        case SyntaxItemKind::FloatList:
            return "список чисел с плавающей запятой";
    }
    return "unknown";
}

}  // namespace

void CommConsole::PrintHint(const std::string& text) { help_.hint.AppendLine(text); }

void CommConsole::AddCommandName(const std::string& text) { help_.commandList.AddItem(text); }

void CommConsole::ShowSyntaxHint() {
    std::vector<std::string> words;
    TokenizeLine(words);
    // An empty line and an unknown first word take the same path through the end iterator, and
    // both get only the request to type a command.
    const auto entry = words.empty() ? firstWordIndex_.end() : firstWordIndex_.find(words[0]);
    if (entry == firstWordIndex_.end()) {
        PrintHint("введите команду");
        return;
    }
    const std::vector<std::int32_t>& candidates = entry->second;
    const Narrowing narrowing = Narrow(words, candidates, false);

    if (narrowing.outcome == Narrowing::Outcome::Found) {
        // What is still to be typed; the command itself while only its first
        // word stands.
        const Syntax& syntax = syntaxes_[narrowing.syntax];
        for (std::size_t i = 0; i < syntax.size(); ++i) {
            // With a three-item syntax and two typed words, only item 2 is printed; with one typed
            // word all three are printed, since the i == 0 test adds the command word to the items
            // not yet typed.
            if (i >= words.size() || (i == 0 && words.size() == 1)) {
                PrintHint(syntax[i].Word + " [" + KindName(syntax[i].Kind) + "] " +
                          syntax[i].Description);
            }
        }
        return;
    }

    // The candidates left before the last compared word, each with the word
    // that tells it apart.
    const std::size_t depth = narrowing.depth - 1;
    // Each candidate that Matches accepts up to depth is listed by its words 0 to depth + 1,
    // stopping at its last item; with depth 1 that is three words, then " - " and the first item's
    // description.
    for (std::int32_t candidate : candidates) {
        const Syntax& syntax = syntaxes_[candidate];
        if (!Matches(syntax, words, depth)) continue;
        std::string line;
        for (std::size_t k = 0; k <= depth + 1 && k < syntax.size(); ++k)
            line += syntax[k].Word + ' ';
        PrintHint(line + " - " + syntax[0].Description);
    }
}
