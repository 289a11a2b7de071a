// Commands of the console itself.

#include <chrono>
#include <thread>

#include "dispatch/dispatcher.h"
#include "dispatch/families.h"

namespace {

// 3 "exit"
void Exit(CommandContext& command) {
    command.console().Print("приятно поработали!");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    command.workspace.application.Terminate();
}

}  // namespace

void RegisterSystemCommands(Dispatcher& dispatcher) { dispatcher.Register(3, Exit); }
