#include "speechbase/stepping_starter.h"

#include <limits>
#include <vector>

#include "console/failure.h"
#include "console/script.h"
#include "console/workspace.h"
#include "speech/number_text.h"

namespace {

constexpr const char* kBadRange = "SteppingStarter: неправильные настройки диапазона";

// Whether the console has a variable of the kind that `variable` sets.
bool Defined(const CommConsole& console, const std::string& name, const VaryType& variable) {
    switch (variable.kind) {
        case 1:
        case 4:
            return console.FloatVars.count(name) > 0;
        case 2:
            return console.StrVars.count(name) > 0;
        default:
            return console.IntVars.count(name) > 0;
    }
}

// The next value of a float range, when it does not pass stop: the sum is
// compared at double precision and kept at single.
bool NextFloat(const VaryType& v, float& next) {
    const double sum = static_cast<double>(v.floatCurrent) + static_cast<double>(v.floatStep);
    if (sum > static_cast<double>(v.floatStop)) return false;
    next = static_cast<float>(sum);
    return true;
}

// Throws the first reason why the sweep cannot run over `variable`.
void Check(const CommConsole& console, const std::string& name, VaryType variable) {
    if (variable.kind < 1 || variable.kind > 5)
        throw Failure("SteppingStarter: не поддерживаемый тип переменной");
    if (!Defined(console, name, variable)) throw Failure("SteppingStarter: переменная не найдена");
    switch (variable.kind) {
        case 1: {
            if (variable.floatStart > variable.floatStop || !(variable.floatStep > 0.0f))
                throw Failure(kBadRange);
            // A step too small to change the value would never reach stop.
            variable.floatCurrent = variable.floatStart;
            for (float next = 0.0f; NextFloat(variable, next); variable.floatCurrent = next)
                if (next <= variable.floatCurrent)
                    throw Failure(std::string(kBadRange) + "\nшаг " +
                                  GeneralText(variable.floatStep, 7) + " не меняет значение " +
                                  GeneralText(variable.floatCurrent, 7));
            break;
        }
        case 3:
            if (variable.intStart > variable.intStop || variable.intStep <= 0)
                throw Failure(kBadRange);
            // Past the largest integer the sum would wrap before passing stop.
            if (std::int64_t{variable.intStop} + variable.intStep >
                std::numeric_limits<std::int32_t>::max())
                throw Failure(std::string(kBadRange) +
                              "\nконец и шаг диапазона выходят за пределы целых чисел");
            break;
        case 2:
            if (variable.strValues.empty())
                throw Failure("SteppingStarter: незаполненный список значений");
            break;
        case 4:
            if (variable.floatValues.empty())
                throw Failure("SteppingStarter: незаполненный список значений");
            break;
        case 5:
            if (variable.intValues.empty())
                throw Failure("SteppingStarter: незаполненный список значений");
            break;
    }
}

// Whether the script would change the sweep's variables or start a sweep.
void CheckScript(const Script& script) {
    std::vector<std::string> words;
    for (const std::string& line : script.Lines) {
        words.clear();
        CommConsole::TokenizeScriptLine(words, line);
        if (words.empty()) continue;
        if (words[0] == "vary" ||
            (words[0] == "compare" && words.size() > 1 && words[1] == "param"))
            throw Failure("SteppingStarter: скрипт сам меняет перебор параметров\n" + line);
    }
}

// Moves the variable to its next value; false when it went back to its
// first one.
bool Advance(VaryType& v) {
    switch (v.kind) {
        case 1: {
            float next = 0.0f;
            if (NextFloat(v, next)) {
                v.floatCurrent = next;
                return true;
            }
            v.floatCurrent = v.floatStart;
            return false;
        }
        case 3:
            if (v.intCurrent + v.intStep <= v.intStop) {
                v.intCurrent += v.intStep;
                return true;
            }
            v.intCurrent = v.intStart;
            return false;
        default: {
            std::int32_t& index = v.kind == 2   ? v.strIndex
                                  : v.kind == 4 ? v.floatIndex
                                                : v.intIndex;
            const std::size_t size = v.kind == 2   ? v.strValues.size()
                                     : v.kind == 4 ? v.floatValues.size()
                                                   : v.intValues.size();
            if (static_cast<std::size_t>(index) + 1 < size) {
                ++index;
                return true;
            }
            index = 0;
            return false;
        }
    }
}

// The "set" line that gives the console variable its current value.
std::string SetLine(const std::string& name, const VaryType& v) {
    const auto index = [](std::int32_t i) { return static_cast<std::size_t>(i); };
    switch (v.kind) {
        case 1:
            return ">set floatvar " + name + " " + GeneralText(v.floatCurrent, 7);
        case 2:
            return ">set strvar " + name + " " + v.strValues[index(v.strIndex)];
        case 3:
            return ">set var " + name + " " + std::to_string(v.intCurrent);
        case 4:
            return ">set floatvar " + name + " " +
                   GeneralText(v.floatValues[index(v.floatIndex)], 7);
        default:
            return ">set var " + name + " " + std::to_string(v.intValues[index(v.intIndex)]);
    }
}

}  // namespace

void SteppingStarter::RefuseWhileRunning() const {
    if (running_) throw Failure("SteppingStarter: перебор параметров уже идет");
}

void SteppingStarter::Vary(const std::string& name, VaryType variable) {
    RefuseWhileRunning();
    variables[name] = std::move(variable);
}

void SteppingStarter::Clear() {
    RefuseWhileRunning();
    variables.clear();
}

void SteppingStarter::Run(Workspace& workspace, std::int32_t scriptIndex) {
    RefuseWhileRunning();
    if (variables.empty()) throw Failure("SteppingStarter: карта переменных пуста");
    if (scriptIndex < 0 || static_cast<std::size_t>(scriptIndex) >= workspace.scripts.size())
        throw Failure("SteppingStarter: неверный индекс");
    for (const auto& [name, variable] : variables) Check(*workspace.commConsole, name, variable);
    CheckScript(*workspace.scripts[static_cast<std::size_t>(scriptIndex)]);

    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(running_);
    // The run line has no prompt of its own: the console reads it together
    // with the prompt that the command before it left.
    const std::string runLine = "run script  " + std::to_string(scriptIndex);
    bool finished = false;
    while (!finished && !workspace.console.StopRequested()) {
        finished = true;
        for (auto& entry : variables)
            if (Advance(entry.second)) {
                finished = false;
                break;
            }
        for (const auto& [name, variable] : variables)
            IssueCommand(workspace, SetLine(name, variable));
        IssueCommand(workspace, runLine);
    }
}
