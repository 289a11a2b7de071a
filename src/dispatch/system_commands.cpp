// Commands of the console itself: ending the program, performance
// statistics, console variables, the timer, the clock, waiting, and hiding
// the output.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <thread>

#include "console/failure.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"

namespace {

using Clock = std::chrono::system_clock;

// The current moment as local calendar time, with its milliseconds.
struct Moment {
    std::tm local{};
    int milliseconds = 0;
    std::int64_t millisecondsSinceEpoch = 0;
};

Moment Now() {
    const auto now = Clock::now();
    Moment moment;
    moment.millisecondsSinceEpoch =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    moment.milliseconds = static_cast<int>(moment.millisecondsSinceEpoch % 1000);
    const std::time_t seconds = Clock::to_time_t(now);
    localtime_r(&seconds, &moment.local);
    return moment;
}

// Sets a variable of one of the console's maps and says whether it was new.
template <class Map, class Value>
void SetVariable(CommandContext& command, Map& variables, const Value& value) {
    const auto [entry, created] = variables.insert_or_assign(command.texts[0], value);
    command.console().Print(created ? "новая переменная была создана"
                                    : "переменная существует и ее значение изменено");
}

// 3 "exit"
void Exit(CommandContext& command) {
    command.console().Print("приятно поработали!");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    command.workspace.application.Terminate();
}

// 165 "introduce" "algorithms"
void IntroduceAlgorithms(CommandContext& command) {
    std::vector<std::string> lines;
    if (command.workspace.progressController)
        command.workspace.progressController->ListAlgorithms(lines);
    for (const std::string& line : lines) command.console().Print(line);
}

// 166 "introduce" "hypothesys"
void IntroduceHypotheses(CommandContext& command) {
    if (!command.workspace.progressController) throw Failure("некорректный номер алгоритма");
    std::vector<std::string> lines;
    command.workspace.progressController->ListHypotheses(lines, command.integers[0]);
    for (const std::string& line : lines) command.console().Print(line);
}

// 308 "set" "var"
void SetIntVar(CommandContext& command) {
    SetVariable(command, command.console().IntVars, command.integers[0]);
}

// 311 "set" "floatvar"
void SetFloatVar(CommandContext& command) {
    SetVariable(command, command.console().FloatVars, command.floats[0]);
}

// 313 "set" "strvar"
void SetStrVar(CommandContext& command) {
    SetVariable(command, command.console().StrVars, command.texts[1]);
}

// 309 "explore" "var": integer variables only.
void ExploreVar(CommandContext& command) {
    const auto& variables = command.console().IntVars;
    const auto entry = variables.find(command.texts[0]);
    command.console().Print(entry == variables.end() ? std::string("переменная не существует")
                                                     : "переменная существует и ее значение - " +
                                                           std::to_string(entry->second));
}

// 310 "delete" "var": from the first map that holds the name.
void DeleteVar(CommandContext& command) {
    CommConsole& console = command.console();
    const std::string& name = command.texts[0];
    const bool deleted = console.IntVars.erase(name) > 0 || console.FloatVars.erase(name) > 0 ||
                         console.StrVars.erase(name) > 0;
    console.Print(deleted ? "переменная была удалена" : "переменная не существует");
}

// 312 "explore" "allvar"
void ExploreAllVars(CommandContext& command) {
    CommConsole& console = command.console();
    console.Print("целочисленные переменные:");
    for (const auto& [name, value] : console.IntVars)
        console.Print(name + " " + std::to_string(value));
    console.Print("переменные с плавающей точкой:");
    for (const auto& [name, value] : console.FloatVars) {
        char text[32];
        std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
        console.Print(name + " " + text);
    }
    console.Print("строковые переменные:");
    for (const auto& [name, value] : console.StrVars) console.Print(name + " " + value);
}

// 343 "start" "timer"
void StartTimer(CommandContext& command) {
    command.workspace.timerStart = {true, Now().millisecondsSinceEpoch};
}

// 344 "stop" "timer": "TIMER" becomes the milliseconds since "start timer".
// Without a start the count runs from midnight before the first day of the
// month. The difference of two moments is taken whole, so month ends and long
// gaps neither wrap nor overflow; beyond the integer range it stays at the
// largest value.
void StopTimer(CommandContext& command) {
    const Moment now = Now();
    std::int64_t start = command.workspace.timerStart.millisecondsSinceEpoch;
    if (!command.workspace.timerStart.started) {
        std::tm monthStart = now.local;
        monthStart.tm_mday = 0;
        monthStart.tm_hour = monthStart.tm_min = monthStart.tm_sec = 0;
        monthStart.tm_isdst = -1;
        start = static_cast<std::int64_t>(std::mktime(&monthStart)) * 1000;
    }
    const std::int64_t elapsed = std::clamp<std::int64_t>(now.millisecondsSinceEpoch - start,
                                                          std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max());
    command.console().IntVars["TIMER"] = static_cast<std::int32_t>(elapsed);
}

// 345 "define" "time": hours:minutes:seconds:milliseconds, no leading zeros.
void DefineTime(CommandContext& command) {
    const Moment now = Now();
    command.console().StrVars["TIME"] =
        std::to_string(now.local.tm_hour) + ":" + std::to_string(now.local.tm_min) + ":" +
        std::to_string(now.local.tm_sec) + ":" + std::to_string(now.milliseconds);
}

// 346 "define" "date": day.month.year, no leading zeros.
void DefineDate(CommandContext& command) {
    const Moment now = Now();
    command.console().StrVars["DATE"] = std::to_string(now.local.tm_mday) + "." +
                                        std::to_string(now.local.tm_mon + 1) + "." +
                                        std::to_string(now.local.tm_year + 1900);
}

// 501 "delay": waits while the flag is set. A negative time is refused.
void Delay(CommandContext& command) {
    if (command.integers[0] == 0) return;
    if (command.integers[1] < 0) throw Failure("время задержки не может быть отрицательным");
    std::this_thread::sleep_for(std::chrono::milliseconds(command.integers[1]));
}

// 600 "disableoutput", 601 "enableoutput"
void DisableOutput(CommandContext& command) { command.workspace.console.Console.SetVisible(false); }
void EnableOutput(CommandContext& command) { command.workspace.console.Console.SetVisible(true); }

// 433 "set" "dwt" "level", 434 "dwt" "image": accepted, with nothing to do.
void Nothing(CommandContext&) {}

}  // namespace

void RegisterSystemCommands(Dispatcher& dispatcher) {
    dispatcher.Register(3, Exit);
    dispatcher.Register(165, IntroduceAlgorithms);
    dispatcher.Register(166, IntroduceHypotheses);
    dispatcher.Register(308, SetIntVar);
    dispatcher.Register(309, ExploreVar);
    dispatcher.Register(310, DeleteVar);
    dispatcher.Register(311, SetFloatVar);
    dispatcher.Register(312, ExploreAllVars);
    dispatcher.Register(313, SetStrVar);
    dispatcher.Register(343, StartTimer);
    dispatcher.Register(344, StopTimer);
    dispatcher.Register(345, DefineTime);
    dispatcher.Register(346, DefineDate);
    dispatcher.Register(433, Nothing);
    dispatcher.Register(434, Nothing);
    dispatcher.Register(501, Delay);
    dispatcher.Register(600, DisableOutput);
    dispatcher.Register(601, EnableOutput);
}
