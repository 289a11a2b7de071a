// Parameter sweeps typed into the console: the vary commands record the
// values, "compare param" types one set line per variable and the run line
// for every combination, and refuses a sweep that could not end.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/script.h"
#include "console_session.h"
#include "speechbase/speech_base.h"
#include "speechbase/stepping_starter.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

class SweepTest : public ConsoleSessionTest {
  protected:
    // Appends a script of these lines; its index as typed.
    std::string Add(Lines lines) {
        auto script = MakeOwned<Script>();
        script->Lines = std::move(lines);
        bench.workspace.scripts.push_back(std::move(script));
        return std::to_string(bench.workspace.scripts.size() - 1);
    }

    // The lines that the sweep typed: its set lines and run lines.
    static Lines Typed(const Lines& printed) {
        Lines typed;
        for (const std::string& line : printed)
            if (line.rfind(">set ", 0) == 0 || line.rfind("run script", 0) == 0)
                typed.push_back(line);
        return typed;
    }

    // The names of the dictionary lists that the script made, one per run.
    Lines Made() {
        Lines names;
        for (const auto& list : bench.workspace.speechDictLists) names.push_back(list->name);
        return names;
    }

    CommConsole& console() { return *bench.workspace.commConsole; }
};

TEST_F(SweepTest, RunsEveryCombinationFirstVariableFastest) {
    const std::string script = Add({"description sweep", "create sdictlist a b"});
    Run("set var a 0");
    Run("set strvar b none");
    Run("vary var range a 1 2 1");
    Run("vary strvar set b x y");
    const Lines printed = Run("compare param " + script);
    EXPECT_EQ(Typed(printed),
              (Lines{">set var a 2", ">set strvar b x", "run script  0", ">set var a 1",
                     ">set strvar b y", "run script  0", ">set var a 2", ">set strvar b y",
                     "run script  0", ">set var a 1", ">set strvar b x", "run script  0"}));
    EXPECT_EQ(Made(), (Lines{"2 x", "1 y", "2 y", "1 x"}));
    EXPECT_EQ(console().IntVars["a"], 1);
    EXPECT_EQ(console().StrVars["b"], "x");
    // Back at the first values, a second sweep repeats the sequence.
    EXPECT_EQ(Typed(Run("compare param " + script)), Typed(printed));
}

// The values each run sets, as the set lines write them.
TEST_F(SweepTest, RangesAndSets) {
    const std::string script = Add({"description sweep", "echo run"});
    Run("set var n 0");
    Run("set floatvar x 0");
    struct Case {
        const char* vary;
        Lines values;
    };
    const std::vector<Case> cases = {
        {"vary var range n 1 3 1", {"2", "3", "1"}},
        {"vary var range n 0 10 4", {"4", "8", "0"}},
        {"vary var range n 5 5 1", {"5"}},
        {"vary var set n 7 -1", {"-1", "7"}},
        // Single-precision sums, as float32 printed by printf("%.7g") shows.
        {"vary fvar range x 0 0.3 0.1", {"0.1", "0.2", "0.3", "0"}},
        {"vary fvar range x 0.1 0.9 0.1",
         {"0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8000001", "0.1"}},
        {"vary fvar set x 2.5 0.00001", {"1e-05", "2.5"}},
    };
    for (const Case& c : cases) {
        Run("vary clear");
        Run(c.vary);
        Lines values;
        for (const std::string& line : Typed(Run("compare param " + script)))
            if (line[0] == '>') values.push_back(line.substr(line.rfind(' ') + 1));
        EXPECT_EQ(values, c.values) << c.vary;
    }
}

TEST_F(SweepTest, RefusesBeforeTypingAnything) {
    const std::string script = Add({"description sweep", "create sdictlist v"});
    const std::string varying = Add({"description bad", "vary clear"});
    const std::string sweeping = Add({"description bad", "compare param 0"});
    Run("set var i 0");
    Run("set floatvar f 0");
    Run("set strvar s a");
    struct Case {
        const char* vary;
        std::string compare;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"vary clear", script, "SteppingStarter: карта переменных пуста"},
        {"vary var range i 1 2 1", "7", "SteppingStarter: неверный индекс"},
        {"vary var range never 1 2 1", script, "SteppingStarter: переменная не найдена"},
        {"vary var range f 1 2 1", script, "SteppingStarter: переменная не найдена"},
        {"vary var range i 3 2 1", script, "SteppingStarter: неправильные настройки диапазона"},
        {"vary var range i 1 2 0", script, "SteppingStarter: неправильные настройки диапазона"},
        {"vary fvar range f 0 1 0", script, "SteppingStarter: неправильные настройки диапазона"},
        {"vary var range i 0 2147483647 1", script,
         "SteppingStarter: неправильные настройки диапазона"},
        {"vary fvar range f 1 2 0.00000001", script,
         "SteppingStarter: неправильные настройки диапазона"},
        {"vary var range i 1 2 1", varying,
         "SteppingStarter: скрипт сам меняет перебор параметров"},
        {"vary var range i 1 2 1", sweeping,
         "SteppingStarter: скрипт сам меняет перебор параметров"},
    };
    for (const Case& c : cases) {
        Run("vary clear");
        Run(c.vary);
        const Lines printed = Enter("compare param " + c.compare);
        ASSERT_GE(printed.size(), 2u) << c.vary;
        // The first line of the failure is the stated text.
        const auto failed = std::find(printed.begin(), printed.end(), AsUtf8("что-то не вышло"));
        ASSERT_NE(failed + 1, printed.end()) << c.vary;
        EXPECT_EQ(*(failed + 1), AsUtf8(c.text)) << c.vary;
        EXPECT_EQ(Typed(printed), Lines{}) << c.vary;
        EXPECT_TRUE(bench.workspace.speechDictLists.empty()) << c.vary;
    }
}

// The console cannot type an empty list; a recorded one is refused all the
// same.
TEST_F(SweepTest, AnEmptyListIsRefused) {
    const std::string script = Add({"description sweep", "create sdictlist s"});
    Run("set strvar s a");
    VaryType empty;
    empty.kind = 2;
    bench.workspace.steppingStarter->Vary("s", empty);
    EXPECT_EQ(Fail("compare param " + script),
              AsUtf8("SteppingStarter: незаполненный список значений"));
    EXPECT_TRUE(bench.workspace.speechDictLists.empty());
}

TEST_F(SweepTest, ASweepInsideASweepIsRefusedAndTheOuterGoesOn) {
    // The inner script reaches "compare param" only through another script.
    const std::string inner = Add({"description inner", "compare param 2"});
    const std::string outer = Add({"description outer", "create sdictlist i", "run script 0"});
    Add({"description target", "create sdictlist never"});
    Run("set var i 0");
    Run("vary var range i 1 2 1");
    const Lines printed = Run("compare param " + outer);
    EXPECT_EQ(std::count(printed.begin(), printed.end(),
                         AsUtf8("SteppingStarter: перебор параметров уже идет")),
              2);
    EXPECT_EQ(Made(), (Lines{"2", "1"}));
    (void)inner;
}

}  // namespace
