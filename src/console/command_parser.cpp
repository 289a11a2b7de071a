// Identification of a typed command line and conversion of its parameters.

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include "console/comm_console.h"
#include "console/failure.h"

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Leading blanks, an optional sign, then decimal digits up to the first other
// character; the rest of the word is ignored ("12ab" is 12). A zero from any
// word but "0" is no number, and neither is a value beyond 32 bits.
std::optional<std::int32_t> ReadInteger(const std::string& word) {
    std::size_t i = 0;
    while (i < word.size() && IsSpace(word[i])) ++i;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    std::int64_t magnitude = 0;
    for (; i < word.size() && IsDigit(word[i]); ++i) {
        magnitude = magnitude * 10 + (word[i] - '0');
        if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    if (value == 0 && word != "0") return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// The longest leading decimal number of the word (digits with at most one
// point, an optional exponent), read in double precision and narrowed to a
// float. A zero from any word but "0" and "0.0" is no number, and neither is
// a value beyond the float range.
std::optional<float> ReadFloat(const std::string& word) {
    std::size_t i = 0;
    while (i < word.size() && IsSpace(word[i])) ++i;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    const std::size_t start = i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < word.size(); ++i) {
        if (IsDigit(word[i])) {
            ++digits;
        } else if (word[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    double value = 0.0;
    if (digits > 0) {
        std::size_t end = i;
        if (end < word.size() && (word[end] == 'e' || word[end] == 'E')) {
            std::size_t k = end + 1;
            if (k < word.size() && (word[k] == '+' || word[k] == '-')) ++k;
            if (k < word.size() && IsDigit(word[k])) {
                while (k < word.size() && IsDigit(word[k])) ++k;
                end = k;
            }
        }
        // Beyond the double range either way is no number: an overflow is
        // none, and an underflow would read as zero.
        const auto [ptr, error] = std::from_chars(word.data() + start, word.data() + end, value);
        if (error != std::errc()) return std::nullopt;
        if (negative) value = -value;
    }
    if (std::abs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    const auto narrowed = static_cast<float>(value);
    if (narrowed == 0.0f && word != "0" && word != "0.0") return std::nullopt;
    return narrowed;
}

[[noreturn]] void FailConversion(CommConsole& console, const std::string& word, const char* advice,
                                 const std::string& description) {
    console.Print("числовой параметр  " + word + " числом не является");
    console.Print(advice);
    console.Print("Совет: команда <имя_команды ?> уточнит список параметров");
    throw Failure("Кстати, судя по описанию, на этом месте принято печатать - " + description);
}

}  // namespace

bool CommConsole::Matches(const Syntax& syntax, const std::vector<std::string>& words,
                          std::size_t last) const {
    if (syntax.size() <= last) return false;
    for (std::size_t k = 0; k <= last; ++k) {
        if (syntax[k].Word != words[k]) return false;
    }
    return true;
}

CommConsole::Narrowing CommConsole::Narrow(const std::vector<std::string>& words,
                                           const std::vector<std::int32_t>& candidates,
                                           bool parameterTakesAnyWord) const {
    // The candidates come from the first word's index: they all take it.
    if (words.empty()) return {Narrowing::Outcome::WordsUsedUp, 0, -1};
    if (candidates.size() == 1) return {Narrowing::Outcome::Found, 1, candidates.front()};
    const std::vector<std::int32_t>* left = &candidates;
    std::vector<std::int32_t> kept;
    std::vector<std::int32_t> scanned;
    for (std::size_t depth = 1;; ++depth) {
        if (words.size() <= depth) return {Narrowing::Outcome::WordsUsedUp, depth, -1};
        // Keywords and parameter names are compared with the word, the
        // second through the index of the leading pairs. Only when no
        // candidate takes it that way may a parameter take any word, so that
        // "load" followed by a path is the text loader's line.
        const std::vector<std::int32_t>* taking = &scanned;
        scanned.clear();
        if (depth == 1) {
            const auto pair = leadingPairIndex_.find(LeadingPair(words[0], words[1]));
            if (pair != leadingPairIndex_.end()) taking = &pair->second;
        } else {
            for (std::int32_t candidate : *left) {
                const Syntax& syntax = syntaxes_[candidate];
                if (syntax.size() > depth && syntax[depth].Word == words[depth])
                    scanned.push_back(candidate);
            }
        }
        if (taking->empty() && parameterTakesAnyWord) {
            for (std::int32_t candidate : *left) {
                const Syntax& syntax = syntaxes_[candidate];
                if (syntax.size() > depth && IsParameter(syntax[depth].Kind))
                    scanned.push_back(candidate);
            }
        }
        if (taking->empty()) return {Narrowing::Outcome::NoMatch, depth, -1};
        if (taking->size() == 1) return {Narrowing::Outcome::Found, depth + 1, taking->front()};
        // An index entry stays put; the scanned candidates move, uncopied.
        if (taking == &scanned) {
            kept.swap(scanned);
            left = &kept;
        } else {
            left = taking;
        }
    }
}

int CommConsole::ParseCommand(std::vector<std::string>& texts, std::vector<std::int32_t>& integers,
                              std::vector<float>& floats) {
    texts.clear();
    integers.clear();
    floats.clear();
    std::vector<std::string> words;
    words.reserve(8);
    TokenizeLine(words);
    const std::string first = words.empty() ? std::string() : words[0];

    if (first == "help") {
        if (words.size() == 1) {
            ListCommandNames();
            return 0;
        }
        if (words[1] == "?") throw Failure("команда help выведет список всех доступных команд");
        Print("неправильный синтаксис команды");
        throw Failure("после help только вопрос ? может стоять.Попробуйте еще раз.");
    }

    const auto entry = firstWordIndex_.find(first);
    if (entry == firstWordIndex_.end()) {
        throw Failure("такой команды еще нет :( Будем стараться и сделаем!");
    }
    const std::vector<std::int32_t>& candidates = entry->second;

    if (words.size() > 1 && words[1] == "?") {
        PrintCommandHelp(first, candidates);
        return 0;
    }

    const Narrowing narrowing = Narrow(words, candidates, true);
    if (narrowing.outcome == Narrowing::Outcome::WordsUsedUp) {
        Print("не хватает дополнительных параметров для идентификации");
        Print(
            "Получаются двусмысленные команды? команда <имя_команды ?> расскажет как сделать их "
            "однозначными");
        throw Failure(
            "А вообще просто тут некоторые команды поначалу совпадают. Вот и путаюсь я :(");
    }
    if (narrowing.outcome == Narrowing::Outcome::NoMatch) {
        Print("неправильный синтаксис команды");
        throw Failure("Не утруждайтесь заучиванием синтаксиса! команда <имя_команды ?> все знает");
    }

    const Syntax& syntax = syntaxes_[narrowing.syntax];
    if (words.size() < syntax.size()) {
        Print("маловато будет параметров у команды");
        throw Failure("Не хватает параметров? команда <имя_команды ?> уточнит сколько надо!");
    }
    ConvertParameters(syntax, words, texts, integers, floats);
    Print("параметры корректны.");
    return narrowing.syntax + 1;
}

// Every parameter item gives its values, also one that stood among the
// identifying words, so a command never receives fewer values than its
// syntax has parameters. Keyword positions after the identifying words take
// any word.
void CommConsole::ConvertParameters(const Syntax& syntax, const std::vector<std::string>& words,
                                    std::vector<std::string>& texts,
                                    std::vector<std::int32_t>& integers,
                                    std::vector<float>& floats) {
    const auto integer = [&](const std::string& word, const CSyntax& item) {
        const auto value = ReadInteger(word);
        if (!value) {
            FailConversion(*this, word,
                           "Эта *** консоль не понимает римские цифры? Простите, в этой версии "
                           "поддерживаются только арабские.",
                           item.Description);
        }
        integers.push_back(*value);
    };
    const auto real = [&](const std::string& word, const CSyntax& item) {
        const auto value = ReadFloat(word);
        if (!value) {
            FailConversion(*this, word,
                           "Будьте добры, вводите число с плавающей точкой как xxx.yyy",
                           item.Description);
        }
        floats.push_back(*value);
    };

    for (std::size_t p = 1; p < syntax.size(); ++p) {
        const CSyntax& item = syntax[p];
        const bool lastItem = p + 1 == syntax.size();
        switch (item.Kind) {
            case SyntaxItemKind::Integer:
                integer(words[p], item);
                break;
            case SyntaxItemKind::String: {
                std::string text = words[p];
                for (std::size_t k = p + 1; lastItem && k < words.size(); ++k)
                    text += ' ' + words[k];
                texts.push_back(std::move(text));
                break;
            }
            case SyntaxItemKind::IntegerList:
                for (std::size_t k = p; k < words.size(); ++k) integer(words[k], item);
                break;
            case SyntaxItemKind::StringList:
                for (std::size_t k = p; k < words.size(); ++k) texts.push_back(words[k]);
                break;
            case SyntaxItemKind::Float:
                real(words[p], item);
                break;
            case SyntaxItemKind::FloatList:
                for (std::size_t k = p; k < words.size(); ++k) real(words[k], item);
                break;
            case SyntaxItemKind::Keyword:
                break;
        }
    }
}

void CommConsole::ListCommandNames() {
    // In front also when it is open already, under a window shown since.
    help_.commandsForm.Show();
    help_.commandsForm.BringToFront();
    help_.commandList.Clear();
    std::set<std::string> listed;
    for (const Syntax& syntax : syntaxes_) {
        if (listed.insert(syntax.front().Word).second) AddCommandName(syntax.front().Word);
    }
}

void CommConsole::PrintCommandHelp(const std::string& firstWord,
                                   const std::vector<std::int32_t>& candidates) {
    Print("синтаксис команды " + firstWord);
    Print("возможные реализации:");
    for (std::int32_t candidate : candidates) {
        const Syntax& syntax = syntaxes_[candidate];
        Print("     " + syntax[0].Word + " - " + syntax[0].Description);
        for (std::size_t k = 1; k < syntax.size(); ++k) {
            Print("          " + syntax[k].Word + " - " + syntax[k].Description);
        }
    }
    Print("спасибо за внимание");
}
