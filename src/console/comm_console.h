#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "grammar/syntax.h"
#include "ui/form.h"
#include "ui/list_box.h"
#include "ui/memo.h"

class Workspace;

// The command-language object: the grammar, the index from a command's first
// word to its syntaxes, the console variables, and the console memo through
// which every part of the program prints and from which typed lines are read.
class CommConsole {
  public:
    // The windows the console object writes to besides its memo.
    struct HelpWindows {
        ui::Memo& hint;          // the hint window's memo
        ui::Form& commandsForm;  // the command list window
        ui::ListBox& commandList;
    };

    // Greets, registers the whole grammar in command-number order and says so.
    CommConsole(ui::Memo& memo, HelpWindows help);
    CommConsole(const CommConsole&) = delete;
    CommConsole& operator=(const CommConsole&) = delete;

    std::map<std::string, std::int32_t> IntVars;
    std::map<std::string, float> FloatVars;
    std::map<std::string, std::string> StrVars;

    // Appends the text to the memo, one line per piece between line feeds.
    void Print(std::string_view text);

    void RegisterSyntax(const Syntax& syntax);

    // Appends the words of the command line at the end of the memo.
    void TokenizeLine(std::vector<std::string>& words) const;

    // Identifies the command line at the end of the memo. Returns its command
    // number (1 to 603) with the parameter values in item order, or 0 for a
    // help request it has answered itself; throws a Failure otherwise.
    int ParseCommand(std::vector<std::string>& texts, std::vector<std::int32_t>& integers,
                     std::vector<float>& floats);

    void PrintHint(const std::string& text);
    void AddCommandName(const std::string& text);
    // Appends to the hint window what matches the line typed so far.
    void ShowSyntaxHint();

    // The script language. Splits a script line into words at blanks, CR and
    // LF dropped; appends to `words`.
    static void TokenizeScriptLine(std::vector<std::string>& words, std::string_view line);
    // Checks the form of every line; prints "синтаксис скрипта корректен" or
    // throws the first error.
    void CheckScript(const std::vector<std::string>& lines);
    // Checks the lines, then runs them: each command line typed into the
    // console as code issues a command, stopping at the first that fails.
    // The run works on its own copy, so a script changed or freed by its own
    // commands is never read; at most kMaxScriptNesting runs are active.
    void RunScript(std::vector<std::string> lines, Workspace& workspace);
    static constexpr int kMaxScriptNesting = 64;

    const std::vector<Syntax>& Syntaxes() const { return syntaxes_; }
    const std::unordered_map<std::string, std::vector<std::int32_t>>& FirstWordIndex() const {
        return firstWordIndex_;
    }

    ui::Memo& Memo() { return memo_; }

  private:
    // Where narrowing the candidates by the typed words ended.
    struct Narrowing {
        enum class Outcome { Found, NoMatch, WordsUsedUp } outcome;
        std::size_t depth;    // words compared so far
        std::int32_t syntax;  // the found syntax's position, when found
    };
    // Compares more and more leading words with the candidates (the
    // syntaxes indexed under the first word) until one is left. The parser lets a parameter take
    // any word where no candidate takes it by name; the hint compares names only.
    Narrowing Narrow(const std::vector<std::string>& words,
                     const std::vector<std::int32_t>& candidates, bool parameterTakesAnyWord) const;
    // Whether items 0 to `last` of the syntax are words 0 to `last`.
    bool Matches(const Syntax& syntax, const std::vector<std::string>& words,
                 std::size_t last) const;

    void ListCommandNames();
    void PrintCommandHelp(const std::string& firstWord,
                          const std::vector<std::int32_t>& candidates);
    void ConvertParameters(const Syntax& syntax, const std::vector<std::string>& words,
                           std::vector<std::string>& texts, std::vector<std::int32_t>& integers,
                           std::vector<float>& floats);

    // The text a script's command line types for the word: the value of the
    // variable it names, or the word itself.
    std::string Value(const std::string& word) const;
    // Defines the console variable `name` from a declaration's value word.
    void Declare(const std::string& name, std::string value, std::int32_t last);

    // The key of the two leading words in the second index.
    static std::string LeadingPair(std::string_view first, std::string_view second);

    ui::Memo& memo_;
    HelpWindows help_;
    int activeScripts_ = 0;
    std::vector<Syntax> syntaxes_;
    // Hashed: every typed line looks its words up here.
    std::unordered_map<std::string, std::vector<std::int32_t>> firstWordIndex_;
    // The syntaxes by their first two items' words, so that a line's second
    // word picks its candidates at once however many share its first.
    std::unordered_map<std::string, std::vector<std::int32_t>> leadingPairIndex_;
};
