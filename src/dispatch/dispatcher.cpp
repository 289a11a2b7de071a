#include "dispatch/dispatcher.h"

#include <exception>

#include "console/failure.h"

Dispatcher::Dispatcher(Workspace& workspace) : workspace_(workspace) {
    workspace_.console.SetKeyHandler([this](char& key) { HandleConsoleKey(key); });
}

Dispatcher::~Dispatcher() { workspace_.console.SetKeyHandler(nullptr); }

void Dispatcher::Register(int number, CommandHandler handler) {
    handlers_.at(static_cast<std::size_t>(number)) = handler;
}

bool Dispatcher::Registered(int number) const {
    return number >= 1 && number <= kCommandCount && handlers_[number] != nullptr;
}

void Dispatcher::HandleConsoleKey(const char& key) {
    if (!workspace_.commConsole) return;  // keys before the console window exists
    if (key == TConsole::kEnter) {
        RunCommandLine();
    } else if ((key == TConsole::kBlank || key == TConsole::kBackspace) &&
               workspace_.helpForm.Visible()) {
        // The key has not reached the memo yet: the hint describes the line
        // as it stood before it.
        workspace_.helpForm.Out.Clear();
        workspace_.commConsole->ShowSyntaxHint();
        workspace_.helpForm.Out.MoveCaretToStart();
    }
    workspace_.console.TakeFocus();
}

void Dispatcher::RunCommandLine() {
    std::vector<std::string> texts;
    std::vector<std::int32_t> integers;
    std::vector<float> floats;
    CommConsole& console = *workspace_.commConsole;
    // The views show what the outermost command made. Once the console has
    // been closed the program is ending and they are not shown again, so
    // they are not rebuilt for the thousands of files a batch may have made.
    const bool refreshViews =
        workspace_.console.RunningCommands() <= 1 && !workspace_.console.Closing();
    try {
        const int number = console.ParseCommand(texts, integers, floats);
        const bool ran = number >= 1 && number <= kCommandCount;
        if (ran) {
            CommandContext command{workspace_, texts, integers, floats};
            RunCommand(number, command);
        }
        // Help requests (number 0) too; never after a failure. A hidden tree
        // window is not rebuilt: showing it rebuilds it.
        if (refreshViews) {
            workspace_.treeForm.RebuildTree();
            treeStale_ = false;
        } else {
            treeStale_ = true;
        }
        if (ran) console.Print("команда выполнена");
    } catch (const std::exception& failure) {
        // Failures of every kind end here, so nothing a command does ends
        // the program.
        ReportFailure(failure.what());
    }
    // A run that failed after commands inside it completed shows what they
    // made, as a rebuild after each of them would have.
    if (refreshViews && treeStale_) {
        workspace_.treeForm.RebuildTree();
        treeStale_ = false;
    }
    // The objects window's page, whose refills waited for the end of the
    // command, after a failure too.
    if (refreshViews) workspace_.fileListForm.RefillShownPage();
    PrintPrompt(workspace_);
}

void Dispatcher::RunCommand(int number, CommandContext& command) {
    if (!handlers_[number]) {
        std::string words;
        for (const CSyntax& item : workspace_.commConsole->Syntaxes()[number - 1]) {
            if (item.Kind != SyntaxItemKind::Keyword) break;
            words += (words.empty() ? "" : " ") + item.Word;
        }
        throw Failure("команда " + std::to_string(number) + " (" + words +
                      ") в этой версии еще не реализована");
    }
    handlers_[number](command);
}

void Dispatcher::ReportFailure(const std::string& text) {
    // Output hidden by "disableoutput" shows again before the report, so
    // that a front end which shows only what a visible memo gains shows it.
    workspace_.console.Console.SetVisible(true);
    CommConsole& console = *workspace_.commConsole;
    console.Print("что-то не вышло");
    console.Print(text);
    workspace_.resultIndexStack.Clear();
}
