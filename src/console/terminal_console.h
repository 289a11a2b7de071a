#pragma once

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "console/workspace.h"

// The console on a terminal: lines read from the input are typed into the
// console memo and entered; what the memo gains is written to the output in
// UTF-8, while the memo is visible. The command list window, which "help"
// fills, is shown as a block of words in the same stream. A line that would
// not convert to code page 1251 exactly is refused and never entered.
class TerminalConsole {
  public:
    // `inputEchoed`: the terminal itself shows what the user types (a tty);
    // otherwise typed lines are echoed here, so the output reads as a session.
    // `outputWatched`: the output is a terminal, where every write shows at
    // once; otherwise (a file or a pipe) output is held and flushed before
    // the program waits for input, and while a command writes, every 0.1 s.
    TerminalConsole(Workspace& workspace, std::istream& in, std::ostream& out, bool inputEchoed,
                    bool outputWatched = true);
    ~TerminalConsole();
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    // Until the input ends or a command asks the program to end.
    void Run();

  private:
    void Refuse(const std::string& typed, const std::string& reason);
    void WriteMemo();
    void WriteHiddenEntry();
    void WriteCommandList();
    void WriteLine(std::string_view text);  // code page 1251
    void WriteText(std::string_view text);  // code page 1251, no line break
    void WriteUtf8Line(const std::string& text);
    // After a write: flushes on a terminal, or when 0.1 s has passed since
    // the last flush; otherwise hands a large held piece to the stream.
    void Flush();
    void FlushNow();
    void HandOver();  // the held output to the stream, unflushed

    Workspace& workspace_;
    std::istream& in_;
    std::ostream& out_;
    bool inputEchoed_;
    bool outputWatched_;
    std::chrono::nanoseconds flushed_;
    int memoToken_ = 0;
    int listToken_ = 0;

    std::size_t linesStarted_ = 0;   // memo lines begun on the terminal
    std::size_t columnWritten_ = 0;  // bytes written of the last of them
    bool lineOpen_ = false;          // the cursor stands after written text
    // Output converted to UTF-8 and not yet handed to the stream, which
    // takes it in large pieces.
    std::string pending_;
    bool listPending_ = false;
    bool typedByUser_ = false;  // the terminal shows this typing already
    // The memo line of a line entered while output was hidden, for its echo
    // when the memo shows again during its command.
    static constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);
    std::size_t hiddenEntry_ = kNoLine;
};
