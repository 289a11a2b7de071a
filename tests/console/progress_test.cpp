/*
 * Tests ProgressController, which turns AProgress reports into the TProgress window. On each
 * report it shows the window, writes the name, the stage and sub-stage lines and the two bar
 * positions, and calls the application's event pump once. On the Done report it hides the window
 * and empties its lines. While a console command runs, it turns a Stop click into a Failure on the
 * next report that is not Done. The file also covers the starting state of an AProgress record and
 * FinishRun adding a run's cost to int32 totals that stop at their ends.
 */
#include "console/progress.h"

#include <gtest/gtest.h>

#include <limits>

#include "console/console_window.h"
#include "console/failure.h"
#include "console/progress_window.h"
#include "support/text.h"
#include "ui/application.h"

namespace {

class ProgressTest : public ::testing::Test {
  protected:
    ProgressTest() {
        // Every report calls the pump, so pumped counts how often windows got to run.
        application.SetEventPump([this] { ++pumped; });
        record.StageNames = {"этап"};
        record.StageUnits = {"отсчет"};
        // A record built with one stage starts Done; the fixture clears Done so that reports count
        // as a running job.
        record.Done = false;
    }

    std::string Stage() const { return AsUtf8(window.AStage.Caption()); }
    std::string SubStage() const { return AsUtf8(window.AUStage.Caption()); }

    ui::Application application;
    TProgress window;
    TConsole console;
    // Declared after the window, the application and the console it refers to, so members
    // initialised in declaration order already exist when it is built.
    ProgressController controller{window, application, console};
    // The name and one stage; StageNames and StageUnits start empty, so the fixture's constructor
    // fills entry 0.
    AProgress record{"расчет энергии РС", 1};
    int pumped = 0;
};

TEST_F(ProgressTest, ShowsTheStageAndLetsWindowsRun) {
    record.Current = 37;
    record.Total = 200;
    controller.Update(record);
    EXPECT_TRUE(window.Visible());
    EXPECT_EQ(AsUtf8(window.AName.Caption()), AsUtf8("расчет энергии РС"));
    EXPECT_EQ(Stage(), AsUtf8("этап, отсчет 37 из 200"));
    // The bar shows a percentage with the fraction dropped: 37 * 100 / 200 is 18.5, shown as 18.
    EXPECT_EQ(window.SProgress.Position(), 18);
    // The stage has no sub-stage name or unit, so the sub-stage line is greyed.
    EXPECT_FALSE(window.AUStage.Enabled());
    // One report, one call of the event pump.
    EXPECT_EQ(pumped, 1);

    record.Current = 200;
    controller.Update(record);
    EXPECT_EQ(window.SProgress.Position(), 100);
}

TEST_F(ProgressTest, SubStagesShowTheirCountRightAfterTheUnit) {
    // SubStageNames already holds one entry per stage from the constructor, so index 0 can be
    // assigned without growing the vector.
    record.SubStageNames[0] = {"слово"};
    record.SubStageUnits[0] = {"кадр"};
    record.Total = 10;
    record.SubCurrent = 3;
    record.SubTotal = 10;
    controller.Update(record);
    EXPECT_TRUE(window.AUStage.Enabled());
    // Unlike the stage line, where a space follows the unit, the sub-stage count follows the unit
    // directly.
    EXPECT_EQ(SubStage(), AsUtf8("слово, кадр3 из 10"));
    // 3 of 10 sub-steps puts the sub-stage bar at 30.
    EXPECT_EQ(window.USProgress.Position(), 30);

    // A later stage without sub-stages greys the line and keeps its text.
    record.StageNames.push_back("второй");
    record.StageUnits.push_back("спектр");
    // Stage 1 gets empty name and unit lists, so it has no sub-stages.
    record.SubStageNames.emplace_back();
    record.SubStageUnits.emplace_back();
    record.Stage = 1;
    controller.Update(record);
    EXPECT_FALSE(window.AUStage.Enabled());
    EXPECT_FALSE(window.USProgress.Enabled());
    EXPECT_EQ(SubStage(), AsUtf8("слово, кадр3 из 10"));
}

TEST_F(ProgressTest, TheLastReportHidesTheWindowAndEmptiesTheLines) {
    record.Total = 4;
    record.Current = 4;
    controller.Update(record);
    record.Done = true;
    // The first report leaves the window shown; only the Done report hides it.
    controller.Update(record);
    EXPECT_FALSE(window.Visible());
    for (const ui::Label* label :
         {&window.AName, &window.AStage, &window.AUStage, &window.Prediction}) {
        EXPECT_EQ(label->Caption(), "") << label->Name();
    }
    // Hiding leaves the bar where the last running report put it.
    EXPECT_EQ(window.SProgress.Position(), 100);
}

TEST_F(ProgressTest, ReportsThatBreakTheRulesDoNotCrash) {
    record.Total = 0;
    record.Stage = 5;
    record.SubTotal = 0;
    controller.Update(record);
    // A zero Total gives position 0 instead of a division by zero.
    EXPECT_EQ(window.SProgress.Position(), 0);
    // Stage 5 has no entry in the one-element name and unit lists, so both print as empty text
    // around the counts.
    EXPECT_EQ(Stage(), AsUtf8(",  0 из 0"));
    // A negative stage index is out of range as well, and leaves the sub-stage line greyed.
    record.Stage = -1;
    controller.Update(record);
    EXPECT_FALSE(window.AUStage.Enabled());
}

TEST_F(ProgressTest, StopButtonIsRecorded) {
    EXPECT_FALSE(controller.StopRequested);
    window.StopB.Click();
    // The click only sets the controller's flag.
    EXPECT_TRUE(controller.StopRequested);
    // With no command running there is nothing to stop: reports go on.
    record.Total = 4;
    controller.Update(record);
    // The report neither throws nor hides the window.
    EXPECT_TRUE(window.Visible());
}

// Inside a command: the report after the click fails with the stop text,
// the final report does not; the request ends with the command.
TEST_F(ProgressTest, StopFailsTheNextReportOfTheRunningCommand) {
    record.Total = 4;
    std::vector<std::string> failures;
    bool finalReported = false;
    // The key handler runs as the console command, so all of these reports happen inside it.
    console.SetKeyHandler([&](char&) {
        controller.Update(record);
        window.StopB.Click();
        try {
            // The first report after the click throws the stop Failure.
            controller.Update(record);
        } catch (const Failure& failure) {
            failures.push_back(AsUtf8(failure.what()));
        }
        record.Done = true;
        // The Done report goes through even though the stop is pending.
        controller.Update(record);
        finalReported = true;
    });
    char enter = TConsole::kEnter;
    // Enter runs the key handler as a command; the checks below run once the handler has returned.
    console.ConsoleKeyPress(enter);
    EXPECT_EQ(failures, std::vector<std::string>{AsUtf8("выполнение остановлено пользователем")});
    EXPECT_TRUE(finalReported);
    EXPECT_FALSE(window.Visible());
    // The console no longer holds the stop request once the command is over.
    EXPECT_FALSE(console.StopRequested());
}

TEST(AProgressRecord, StartsIdleWithOneEntryPerStage) {
    const AProgress record("кластеризация ВП", 2);
    // A fresh record is Done, its sub-stage name and unit lists are sized to the stage count, and
    // it has no stage names yet.
    EXPECT_TRUE(record.Done);
    EXPECT_EQ(record.SubStageNames.size(), 2u);
    EXPECT_EQ(record.SubStageUnits.size(), 2u);
    EXPECT_TRUE(record.StageNames.empty());
    EXPECT_EQ(record.Total, 0);
}

// A run's cost goes into an object's totals, which a restored file may have
// left anywhere in the int32's range: the sums stop at its ends.
TEST(AProgressRecord, ARunsCostStopsAtTheEndsOfTheTotals) {
    // A local type with the cost fields FinishRun updates; only the two int32 totals are checked.
    struct Costs {
        std::int32_t computeMs;
        std::int32_t predictedMs;
        float complexityDegree = 0.0f;
        float complexityCoefficient = 0.0f;
    };
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    AProgress run("прогон", 1);
    run.ElapsedMs = 7;
    run.PredictedMs = -3;
    // Each case holds the totals before and the totals expected after adding ElapsedMs 7 and
    // PredictedMs -3: kMax - 2 + 7 stops at kMax, kMin + 1 - 3 stops at kMin, and 10 gives 17 and
    // 7.
    const struct {
        Costs before;
        std::int32_t computeMs, predictedMs;
    } cases[] = {{{kMax - 2, kMin + 1}, kMax, kMin},
                 {{kMax, kMin}, kMax, kMin},
                 {{10, 10}, 17, 7}};
    for (const auto& c : cases) {
        // Each case starts from its own copy of the totals.
        Costs costs = c.before;
        FinishRun(run, costs, nullptr);
        EXPECT_EQ(costs.computeMs, c.computeMs);
        EXPECT_EQ(costs.predictedMs, c.predictedMs);
    }
}

}  // namespace
