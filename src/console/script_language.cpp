// The script language of the console: checking a script's lines and running
// them, each command line typed into the console as code issues a command.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "console/comm_console.h"
#include "console/failure.h"
#include "console/workspace.h"

namespace {

constexpr const char* kAborted = "выполнение скрипта завершено из-за аварийной ситуации";

// The value with eight significant digits, as the C library's "%.8g" writes
// it in the C locale, whatever the program's locale.
std::string EightDigits(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                   std::chars_format::general, 8);
    return std::string(text, end.ptr);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number the word begins with (a sign, then decimal digits), 0 when it
// begins with none; beyond the integer range it stays at the range's end.
std::int32_t LeadingInteger(const std::string& word) {
    std::size_t i = 0;
    const bool negative = i < word.size() && word[i] == '-';
    if (i < word.size() && (word[i] == '-' || word[i] == '+')) ++i;
    std::int64_t value = 0;
    for (; i < word.size() && IsDigit(word[i]); ++i)
        value = std::min<std::int64_t>(value * 10 + (word[i] - '0'),
                                       std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1);
    if (negative) value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The longest decimal number the word begins with, 0 when it begins with none.
float LeadingFloat(const std::string& word) {
    double value = 0;
    const char* first = word.data();
    if (!word.empty() && word.front() == '+') ++first;
    if (std::from_chars(first, word.data() + word.size(), value, std::chars_format::general).ec !=
        std::errc())
        return 0;
    return static_cast<float>(value);
}

}  // namespace

void CommConsole::CheckScript(const std::vector<std::string>& lines) {
    if (lines.empty())
        throw Failure("ошибка интерпретатора 1: скрипт пуст и интереса не представляет");
    if (lines[0].compare(0, 11, "description") != 0)
        throw Failure("ошибка интерпретатора 2: не ясно, что этот скрипт делает");
    std::vector<std::string> words;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        words.clear();
        TokenizeScriptLine(words, lines[i]);
        if (words.empty()) continue;
        const std::string& first = words[0];
        if (first == "description")
            throw Failure("ошибка интерпретатора 4: описаний несколько. какое выбрать?");
        if (first == "echo" || first == "//" || firstWordIndex_.count(first) > 0) continue;
        if (words.size() != 2)
            throw Failure("ошибка интерпретатора 6: некорректное объявление переменной " + first);
    }
    Print("синтаксис скрипта корректен");
}

void CommConsole::RunScript(std::vector<std::string> lines, Workspace& workspace) {
    // A script that runs itself, directly or through others, would nest
    // without end; the levels below then stop with the abort text.
    if (activeScripts_ >= kMaxScriptNesting)
        throw Failure("выполнение скрипта прервано: вложенность скриптов больше 64");
    CheckScript(lines);
    struct Active {
        int& count;
        explicit Active(int& c) : count(++c) {}
        ~Active() { --count; }
    } active(activeScripts_);

    ResultIndexStack& stack = workspace.resultIndexStack;
    stack.Push();  // the run's own entry, which "LAST" reads
    std::vector<std::string> words;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        words.clear();
        TokenizeScriptLine(words, lines[i]);
        if (words.empty() || words[0] == "//") continue;
        if (words[0] == "echo") {
            std::string text;
            for (std::size_t w = 1; w < words.size(); ++w) text += words[w] + ' ';
            Print(text);
        } else if (firstWordIndex_.count(words[0]) > 0) {
            // Every word naming a variable is replaced, keywords too; the
            // sweep's "vary" lines keep their variable names.
            const bool substitute = words[0] != "vary";
            std::string command = ">";
            for (const std::string& word : words)
                command += (substitute ? Value(word) : word) + ' ';
            const std::optional<std::int32_t> created = IssueCommand(workspace, command);
            if (!created) throw Failure(kAborted);
            // What the command created becomes the run's "LAST".
            if (*created != -1) stack.ReportCreated(static_cast<std::size_t>(*created) + 1);
        } else {
            Declare(words[0], words[1], stack.Top());
        }
    }
    Print("скрипт успешно выполнен! мои поздравления!");
    stack.Pop();
}

std::string CommConsole::Value(const std::string& word) const {
    if (const auto integer = IntVars.find(word); integer != IntVars.end())
        return std::to_string(integer->second);
    if (const auto real = FloatVars.find(word); real != FloatVars.end())
        return EightDigits(real->second);
    if (const auto text = StrVars.find(word); text != StrVars.end()) return text->second;
    return word;
}

void CommConsole::Declare(const std::string& name, std::string value, std::int32_t last) {
    std::int32_t integer = -1;
    float real = -1.0f;
    std::string text;
    bool isText = false;
    bool isFloat = false;
    if (value == "LAST") {
        integer = last;
    } else if (const auto i = IntVars.find(value); i != IntVars.end()) {
        integer = i->second;
        value = std::to_string(integer);
    } else if (const auto f = FloatVars.find(value); f != FloatVars.end()) {
        real = f->second;
        value = EightDigits(real);
        isFloat = true;
    } else if (const auto s = StrVars.find(value); s != StrVars.end()) {
        text = s->second;
        value = text;
        isText = true;
    } else {
        integer = LeadingInteger(value);
        for (char c : value) {
            if (c == '.') {
                isFloat = true;
            } else if (!IsDigit(c) && c != '-') {
                isFloat = false;
                isText = true;
                break;
            }
        }
    }
    if (!isText && !isFloat) IntVars[name] = integer;
    if (value == "LAST") {
        isText = isFloat = false;
        IntVars[name] = integer;
    }
    if (isFloat && !isText) {
        if (real == -1.0f) real = LeadingFloat(value);
        // Kept as the language has it: 0 and -1 never become float variables.
        if (real == 0.0f || real == -1.0f)
            StrVars[name] = value;
        else
            FloatVars[name] = real;
    }
    if (isText) StrVars[name] = text.empty() ? value : text;
}
