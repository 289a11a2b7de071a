#include "console/terminal_console.h"

#include <istream>
#include <ostream>

#include "platform/cp1251.h"

namespace {
constexpr std::size_t kListWidth = 79;
}

TerminalConsole::TerminalConsole(Workspace& workspace, std::istream& in, std::ostream& out,
                                 bool inputEchoed)
    : workspace_(workspace), in_(in), out_(out), inputEchoed_(inputEchoed) {
    memoToken_ = workspace_.console.Console.Subscribe([this](ui::Control&, ui::Change change) {
        if (change == ui::Change::Content) {
            linesStarted_ = 0;
            columnWritten_ = 0;
        }
        WriteMemo();
    });
    listToken_ = workspace_.commands.CList.Subscribe(
        [this](ui::Control&, ui::Change) { listPending_ = true; });
    WriteMemo();
}

TerminalConsole::~TerminalConsole() {
    workspace_.console.Console.Unsubscribe(memoToken_);
    workspace_.commands.CList.Unsubscribe(listToken_);
}

void TerminalConsole::Run() {
    ui::Memo& memo = workspace_.console.Console;
    std::string line;
    while (!workspace_.application.TerminateRequested() && std::getline(in_, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (inputEchoed_) {
            // The terminal shows the typed line and has moved to the next.
            typedByUser_ = true;
            memo.SetLastLine(memo.LastLine() + Utf8ToCp1251(line));
            typedByUser_ = false;
            workspace_.console.EnterLine({});
        } else {
            workspace_.console.EnterLine(Utf8ToCp1251(line));
        }
        WriteCommandList();
    }
    if (lineOpen_) out_ << '\n';
    out_.flush();
}

void TerminalConsole::WriteLine(const std::string& text) {
    if (lineOpen_) out_ << '\n';
    out_ << Cp1251ToUtf8(text);
    lineOpen_ = true;
}

void TerminalConsole::WriteMemo() {
    WriteCommandList();
    const auto& lines = workspace_.console.Console.Lines();
    if (linesStarted_ > lines.size()) linesStarted_ = lines.size();
    if (typedByUser_) {
        linesStarted_ = lines.size();
        columnWritten_ = workspace_.console.Console.LastLine().size();
        lineOpen_ = false;
        return;
    }
    if (linesStarted_ > 0) {
        // Typing extends the last line begun.
        const std::string& open = lines[linesStarted_ - 1];
        if (open.size() > columnWritten_) {
            out_ << Cp1251ToUtf8(std::string_view(open).substr(columnWritten_));
            columnWritten_ = open.size();
            lineOpen_ = true;
        }
    }
    for (; linesStarted_ < lines.size(); ++linesStarted_) {
        WriteLine(lines[linesStarted_]);
        columnWritten_ = lines[linesStarted_].size();
    }
    out_.flush();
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
