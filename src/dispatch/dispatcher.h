#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/workspace.h"
#include "grammar/command_table.h"

// What a command handler receives: the workspace and the parameter values of
// the typed line, each kind in item order (the first integer, the second
// string, ...). The parser guarantees the count of each kind.
struct CommandContext {
    Workspace& workspace;
    const std::vector<std::string>& texts;
    const std::vector<std::int32_t>& integers;
    const std::vector<float>& floats;

    CommConsole& console() const { return *workspace.commConsole; }
    // Where the command's algorithms report their progress.
    ProgressController* progress() const { return workspace.progressController.get(); }
};

// Every handler has this one signature and fails by throwing a Failure.
using CommandHandler = void (*)(CommandContext& command);

// Runs every command of the console language: it receives each key of the
// console memo and, on Enter, has the typed line parsed and runs the handler
// of its number. Families register their handlers by number.
class Dispatcher {
  public:
    // Becomes the console window's key handler.
    explicit Dispatcher(Workspace& workspace);
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    void Register(int number, CommandHandler handler);
    bool Registered(int number) const;

    void HandleConsoleKey(const char& key);

  private:
    void RunCommandLine();
    void RunCommand(int number, CommandContext& command);
    void ReportFailure(const std::string& text);

    Workspace& workspace_;
    std::array<CommandHandler, kCommandCount + 1> handlers_{};
    // Commands run inside a running one (batches, scripts) leave the tree to
    // the outermost, so that a long run does not rebuild it once per line.
    bool treeStale_ = false;
};
