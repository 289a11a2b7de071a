#include "diagrams/fuzzy_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "diagrams/scorbot.h"
#include "support/text.h"

namespace {

TEST(FuzzyController, TrapezoidsRiseStayAndFallWithoutTheirLastCorner) {
    FuzzySet set;
    FuzzyController::MakeTrapezoid(set, 5, 15, 25, 50);
    ASSERT_EQ(set.size(), 100u);
    EXPECT_EQ(set[5], 0.0f);  // a itself
    EXPECT_FLOAT_EQ(set[10], 0.5f);
    EXPECT_EQ(set[15], 1.0f);
    EXPECT_EQ(set[25], 1.0f);
    EXPECT_FLOAT_EQ(set[30], 0.8f);
    EXPECT_EQ(set[50], 0.0f);  // d is never set
    EXPECT_EQ(set[4], 0.0f);

    FuzzyController::MakeTrapezoid(set, 0, 0, 0, 15);  // b = a: a is on the top
    EXPECT_EQ(set[0], 1.0f);
    FuzzyController::MakeTrapezoid(set, 85, 100, 100, 100);  // never reaches 1
    EXPECT_FLOAT_EQ(set[99], 14.0f / 15.0f);
    FuzzyController::MakeTrapezoid(set, 0, 80, 100, 100);  // never falls back
    EXPECT_EQ(set[99], 1.0f);
}

TEST(FuzzyController, BuildsFourteenSetsAndTenRulesPlottingEach) {
    FuzzyController controller;
    std::vector<std::size_t> plotted;
    controller.BuildSets([&](std::size_t index, const FuzzySet& set) {
        EXPECT_EQ(set.size(), 100u);
        plotted.push_back(index);
    });
    EXPECT_EQ(plotted, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(controller.offsetSets.size(), 5u);
    EXPECT_EQ(controller.armSets.size(), 2u);
    EXPECT_EQ(controller.turnSets.size(), 7u);
    ASSERT_EQ(controller.rules.size(), 10u);
    EXPECT_EQ(AsUtf8(controller.rules.at({"большое плечо", "слева"})),
              AsUtf8("немного против ч.с."));
    EXPECT_FLOAT_EQ(controller.armSets.at("малое плечо")[25], 0.9375f);
    EXPECT_FLOAT_EQ(controller.armSets.at("большое плечо")[25], 0.3125f);
}

// With joint 2's lever of 0.1, as in every run of this arm.
TEST(FuzzyController, InfersTheTurnStepByTheCentroid) {
    FuzzyController controller;
    controller.BuildSets();
    struct Case {
        float s, u;
    };
    for (const Case& c : {Case{0.2f, 0.56f}, Case{-0.2f, -0.68f}, Case{0.0f, 0.0f},
                          Case{0.6f, 1.56f}}) {
        EXPECT_NEAR(controller.Infer(0.1f, c.s), c.u, 1e-6f) << c.s;
    }
}

TEST(FuzzyController, ReadsTheTargetFromAmountAndDirection) {
    const Scorbot arm;  // end point (0.45, 0.3866) from the stored joint 2
    const auto [ex, ey] = arm.EndPoint();
    struct Case {
        const char* command;
        float dx, dy;
        int toleranceClass;
    };
    const Case cases[] = {
        {"", 0.0f, 0.0f, 2},
        {"вправо", 0.3f, 0.0f, 2},
        {"вниз", 0.0f, -0.3f, 2},
        {"куда-то", 0.0f, 0.0f, 2},
        {"немного вверх", 0.0f, 0.12f, 1},
        {"мало вниз", 0.0f, -0.03f, 0},
        {"мало влево", -0.03f, 0.0f, 0},
        {"вправо ", 0.0f, 0.0f, 2},         // amount "вправо", no direction
        {"мало  вправо", 0.0f, 0.0f, 0},    // direction " вправо" matches nothing
        {"много вправо", 0.0f, 0.0f, 2},    // unknown amount: no step
        {"немного Вправо", 0.0f, 0.0f, 1},  // case counts
    };
    for (const Case& c : cases) {
        const ArmTarget target = FuzzyController::ParseCommand(arm, c.command);
        EXPECT_NEAR(target.x, ex + c.dx, 1e-6f) << AsUtf8(c.command);
        EXPECT_NEAR(target.y, ey + c.dy, 1e-6f) << AsUtf8(c.command);
        EXPECT_EQ(target.toleranceClass, c.toleranceClass) << AsUtf8(c.command);
    }
}

TEST(FuzzyController, TargetIsReachedWithinTheToleranceOfItsClass) {
    const Scorbot arm;
    const auto [ex, ey] = arm.EndPoint();
    struct Case {
        int toleranceClass;
        float off;
        bool reached;
    };
    for (const Case& c : {Case{0, 0.009f, true}, Case{0, 0.011f, false}, Case{1, 0.029f, true},
                          Case{1, 0.031f, false}, Case{2, 0.049f, true}, Case{2, 0.051f, false}}) {
        EXPECT_EQ(FuzzyController::TargetReached(arm, {ex, ey + c.off, c.toleranceClass}),
                  c.reached)
            << c.toleranceClass << " " << c.off;
    }
}

class FuzzyRunTest : public ::testing::Test {
  protected:
    FuzzyRunTest() {
        controller.pauseMs = 0;
        view.plotSet = [this](std::size_t, const FuzzySet&) { ++plots; };
        view.drawArm = [this] { ++draws; };
        view.betweenSteps = [this] { return ++steps < stopAfter; };
    }

    Scorbot arm;
    FuzzyController controller;
    FuzzyRunView view;
    int plots = 0, draws = 0, steps = 0;
    int stopAfter = 1000;
};

TEST_F(FuzzyRunTest, AnUnknownOrEmptyCommandEndsBeforeTheFirstStep) {
    for (const char* command : {"", "куда-то", "вправо "}) {
        EXPECT_EQ(controller.Run(arm, command, view), FuzzyController::RunEnd::Reached);
        EXPECT_EQ(draws, 0);
    }
    EXPECT_EQ(plots, 3 * 14);  // the sets are plotted at every start
}

// Only joint 2 turns, so the end point stays on a circle of 0.1 around it
// and cannot go 0.3 to the right: the run gives up, and the arm keeps the
// pose of its last step.
TEST_F(FuzzyRunTest, ATargetOutOfReachEndsAtTheStepLimit) {
    EXPECT_EQ(controller.Run(arm, "вправо", view), FuzzyController::RunEnd::StepLimit);
    EXPECT_EQ(draws, FuzzyController::kStepLimit);
    EXPECT_EQ(steps, FuzzyController::kStepLimit);
    // Base and joint 1 never turn.
    EXPECT_NEAR(arm.joints[0].absAngle, 2.0943952f, 1e-6f);
    EXPECT_NEAR(arm.joints[1].angle, -2.0943952f, 1e-6f);
}

// The target is tested before every step: a run ends once the end point has
// come within the tolerance, here because the arm was moved between steps
// (as the page's buttons may do during a run).
TEST_F(FuzzyRunTest, ARunEndsWhenTheEndPointComesWithinTheTolerance) {
    arm.ComputeKinematics();  // end point (0.65, 0.3866), the target 0.3 to its right
    view.betweenSteps = [this] {
        if (++steps == 3)
            for (Joint& joint : arm.joints) joint.x += 0.3f;
        return true;
    };
    EXPECT_EQ(controller.Run(arm, "вправо", view), FuzzyController::RunEnd::Reached);
    EXPECT_EQ(draws, 3);
}

TEST_F(FuzzyRunTest, TheWindowCanStopARunAfterAStep) {
    stopAfter = 3;
    EXPECT_EQ(controller.Run(arm, "вправо", view), FuzzyController::RunEnd::Stopped);
    EXPECT_EQ(draws, 3);
}

}  // namespace
