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

// 433 "set" "dwt" "level", 434 "dwt" "image": accepted, with nothing to do.
void Nothing(CommandContext&) {}

}  // namespace

void RegisterSystemCommands(Dispatcher& dispatcher) {
    dispatcher.Register(3, Exit);
    dispatcher.Register(433, Nothing);
    dispatcher.Register(434, Nothing);
}
