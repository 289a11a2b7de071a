#include "console/terminal_console.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>

#include "platform/cp1251.h"

namespace {

constexpr std::size_t kListWidth = 79;

// Output held for a file or a pipe goes to the stream in pieces of this size
// at least, unless it is flushed first.
constexpr std::size_t kHandedBytes = 1 << 16;

// The time of a write to a file or a pipe, read at every write: the coarse
// clock costs a fraction of the precise one and is precise enough for 0.1 s.
std::chrono::nanoseconds CoarseNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Why a typed line cannot become code page 1251 byte for byte, in UTF-8;
// empty when it can. A character the code page lacks is named by its code
// point and shown as typed, a malformed byte by its value and place.
std::string Refusal(std::string_view typed) {
    const std::optional<Utf8Obstacle> obstacle = FirstUnconvertible(typed);
    if (!obstacle) return {};
    char code[16];
    if (obstacle->malformed) {
        std::snprintf(code, sizeof code, "0x%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(typed[obstacle->offset])));
        return Cp1251ToUtf8("строка не выполнена: байт " + std::string(code) + " (" +
                            std::to_string(obstacle->offset + 1) +
                            "-й байт строки) не образует символа UTF-8");
    }
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(obstacle->codePoint));
    return Cp1251ToUtf8("строка не выполнена: символа " + std::string(code) + " «") +
           std::string(typed.substr(obstacle->offset, obstacle->length)) +
           Cp1251ToUtf8("» нет в кодовой странице 1251");
}

}  // namespace

TerminalConsole::TerminalConsole(Workspace& workspace, std::istream& in, std::ostream& out,
                                 bool inputEchoed, bool outputWatched)
    : workspace_(workspace),
      in_(in),
      out_(out),
      inputEchoed_(inputEchoed),
      outputWatched_(outputWatched),
      flushed_(CoarseNow()) {
    // The terminal shows the console and the command list only; no window
    // shows the object tree, so no command rebuilds it.
    workspace_.treeForm.Hide();
    memoToken_ = workspace_.console.Console.Subscribe([this](ui::Control&, ui::Change change) {
        // The caret shows nowhere here; the prompt moves it after every command.
        if (change == ui::Change::Caret) return;
        if (change == ui::Change::Content) {
            linesStarted_ = 0;
            columnWritten_ = 0;
        }
        if (change == ui::Change::Visibility) WriteHiddenEntry();
        WriteMemo();
    });
    listToken_ = workspace_.commands.CList.Subscribe(
        [this](ui::Control&, ui::Change) { listPending_ = true; });
    WriteMemo();
}

TerminalConsole::~TerminalConsole() {
    workspace_.console.Console.Unsubscribe(memoToken_);
    workspace_.commands.CList.Unsubscribe(listToken_);
    HandOver();
}

void TerminalConsole::Run() {
    ui::Memo& memo = workspace_.console.Console;
    std::string line;
    while (!workspace_.application.TerminateRequested()) {
        // Whoever feeds the input sees all output before the program waits
        // for more of it; lines already read in need no flush, so the input
        // is untied from the output while this line is read.
        if (in_.rdbuf()->in_avail() <= 0) FlushNow();
        std::ostream* const tied = in_.tie(nullptr);
        const bool read = static_cast<bool>(std::getline(in_, line));
        in_.tie(tied);
        if (!read) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Checked before the line reaches the console, typed or read from a
        // script: a name or path must not change on the way.
        if (const std::string refusal = Refusal(line); !refusal.empty()) {
            Refuse(line, refusal);
            continue;
        }
        ConvertUtf8ToCp1251(line);
        if (inputEchoed_) {
            // The terminal shows the typed line and has moved to the next.
            typedByUser_ = true;
            memo.SetLastLine(memo.LastLine() + line);
            typedByUser_ = false;
            workspace_.console.EnterLine({});
        } else {
            // Echoed when the console shows again during this line's command.
            hiddenEntry_ =
                memo.Visible() ? kNoLine : std::max<std::size_t>(memo.LineCount(), 1) - 1;
            workspace_.console.EnterLine(line);
            hiddenEntry_ = kNoLine;
        }
        WriteCommandList();
    }
    if (lineOpen_) pending_ += '\n';
    FlushNow();
}

void TerminalConsole::Refuse(const std::string& typed, const std::string& reason) {
    const ui::Memo& memo = workspace_.console.Console;
    if (inputEchoed_) {
        lineOpen_ = false;  // the user's Enter moved to the next line
    } else {
        // The prompt stands open on the terminal unless output is hidden.
        if (!memo.Visible()) WriteLine(memo.LastLine());
        pending_ += typed;
    }
    // A refusal is shown even while the console's output is hidden.
    WriteUtf8Line(reason);
    if (memo.Visible()) WriteLine(memo.LastLine());  // the prompt again
    FlushNow();
}

void TerminalConsole::WriteUtf8Line(const std::string& text) {
    if (lineOpen_) pending_ += '\n';
    pending_ += text;
    lineOpen_ = true;
}

void TerminalConsole::WriteLine(std::string_view text) {
    if (lineOpen_) pending_ += '\n';
    WriteText(text);
    lineOpen_ = true;
}

void TerminalConsole::WriteText(std::string_view text) { AppendCp1251AsUtf8(pending_, text); }

void TerminalConsole::WriteHiddenEntry() {
    const auto& lines = workspace_.console.Console.Lines();
    if (!workspace_.console.Console.Visible() || hiddenEntry_ >= lines.size()) return;
    WriteLine(lines[hiddenEntry_]);
    hiddenEntry_ = kNoLine;
}

void TerminalConsole::WriteMemo() {
    WriteCommandList();
    const ui::Memo& memo = workspace_.console.Console;
    const auto& lines = memo.Lines();
    if (linesStarted_ > lines.size()) linesStarted_ = lines.size();
    if (typedByUser_ || !memo.Visible()) {
        // The terminal shows this typing already; a hidden memo shows
        // nothing of what it gains meanwhile.
        linesStarted_ = lines.size();
        columnWritten_ = memo.LastLine().size();
        if (typedByUser_) lineOpen_ = false;
        return;
    }
    if (linesStarted_ > 0) {
        // Typing extends the last line begun.
        const std::string_view open = lines[linesStarted_ - 1];
        if (open.size() > columnWritten_) {
            WriteText(open.substr(columnWritten_));
            columnWritten_ = open.size();
            lineOpen_ = true;
        }
    }
    for (; linesStarted_ < lines.size(); ++linesStarted_) {
        WriteLine(lines[linesStarted_]);
        columnWritten_ = lines[linesStarted_].size();
    }
    Flush();
}

void TerminalConsole::Flush() {
    using namespace std::chrono_literals;
    if (!outputWatched_) {
        const auto now = CoarseNow();
        if (now - flushed_ < 100ms) {
            if (pending_.size() >= kHandedBytes) HandOver();
            return;
        }
        flushed_ = now;
    }
    FlushNow();
}

void TerminalConsole::FlushNow() {
    HandOver();
    out_.flush();
}

void TerminalConsole::HandOver() {
    out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    pending_.clear();
}

void TerminalConsole::WriteCommandList() {
    if (!listPending_ || !workspace_.commands.Visible()) return;
    listPending_ = false;
    std::string row;
    for (const std::string& item : workspace_.commands.CList.Items()) {
        if (!row.empty() && row.size() + 1 + item.size() > kListWidth) {
            WriteLine(row);
            row.clear();
        }
        row += (row.empty() ? "" : " ") + item;
    }
    if (!row.empty()) WriteLine(row);
}
