// The robot arm from the console and from its page of the diagram window:
// "draw scorbot", the joint buttons, the trace box and the fuzzy controller's
// start button.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "diagram_session.h"
#include "diagrams/fuzzy_controller.h"
#include "diagrams/scorbot.h"

namespace {

using Lines = std::vector<std::string>;

constexpr ui::Canvas::Colour kWhite = 0xFFFFFF, kBlack = 0x000000, kGrey = 0x808080,
                             kBlue = 0x0000FF;
constexpr float kTolerance = 1e-6f;

class ArmCommandsTest : public DiagramSessionTest {
  protected:
    ArmCommandsTest() { bench.workspace.fuzzyController->pauseMs = 0; }

    Scorbot& Arm() { return *bench.workspace.scorbot; }
    // What the console printed after `mark`, in UTF-8.
    Lines PrintedSince(std::size_t mark) {
        return AsUtf8(LinesFrom(bench.workspace.console.Console.Lines(), mark));
    }
    std::size_t Mark() { return bench.workspace.console.Console.LineCount(); }
};

// Right after start: the window on the arm page, the first pose, the base
// at pixel (300, 420) of the 601 x 601 picture, where the grid lines 0.5
// and 0.3 cross, and grid lines at 0.1 ... 0.9 only.
TEST_F(ArmCommandsTest, DrawScorbotRightAfterStart) {
    Form().Hide();
    EXPECT_EQ(Run("draw scorbot"), Lines{});
    EXPECT_TRUE(Form().Visible());
    EXPECT_EQ(Form().Diagrams.ActivePage(), 6);
    EXPECT_NEAR(Arm().joints[1].x, 0.4f, kTolerance);
    EXPECT_NEAR(Arm().joints[2].y, 0.4732051f, kTolerance);
    EXPECT_TRUE(Arm().trace.empty());

    const std::string png = SavePng(Form().Robot, "draw_scorbot");
    if (Magick("convert -version").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    EXPECT_EQ(MagickSize(png), "601 601");
    // The base: its triangle and its circle, filled white, around (300, 420),
    // which lies on two grid lines.
    EXPECT_EQ(MagickPixels(png, {{300, 420}, {300, 397}, {276, 432}, {324, 432}, {296, 424},
                                 {302, 421}}),
              (std::vector<ui::Canvas::Colour>{kGrey, kBlack, kBlack, kBlack, kBlack, kWhite}));
    // The grid along row 30 and column 30, which the arm leaves free: grey
    // at the tenths 0.1 ... 0.9 and nowhere else.
    std::vector<std::pair<int, int>> alongRow, alongColumn;
    for (int at = 0; at < 601; ++at) {
        alongRow.push_back({at, 30});
        alongColumn.push_back({30, at});
    }
    const auto grey = [](const std::vector<ui::Canvas::Colour>& colours) {
        std::vector<int> at;
        for (std::size_t i = 0; i < colours.size(); ++i)
            if (colours[i] == kGrey) at.push_back(static_cast<int>(i));
        return at;
    };
    const std::vector<ui::Canvas::Colour> row = MagickPixels(png, alongRow);
    const std::vector<ui::Canvas::Colour> column = MagickPixels(png, alongColumn);
    const std::vector<int> tenths = {60, 120, 180, 240, 300, 360, 420, 480, 540};
    EXPECT_EQ(grey(row), tenths);
    EXPECT_EQ(grey(column), tenths);
    EXPECT_EQ(std::count(row.begin(), row.end(), kWhite), 601 - 9);
    EXPECT_EQ(std::count(column.begin(), column.end(), kWhite), 601 - 9);
}

// Drawing moves nothing; with the trace box ticked each drawing stores the
// end point, and unticking it forgets the trace.
TEST_F(ArmCommandsTest, TraceWhileTheBoxIsTicked) {
    Form().PDraw.UserClick();
    ASSERT_TRUE(Form().PDraw.Checked());
    Run("draw scorbot");
    Run("draw scorbot");
    ASSERT_EQ(Arm().trace.size(), 2u);
    EXPECT_EQ(Arm().trace[0], Arm().trace[1]);
    EXPECT_NEAR(Arm().trace[0].first, 0.65f, kTolerance);
    EXPECT_NEAR(Arm().trace[0].second, 0.3866025f, kTolerance);
    Form().PDraw.UserClick();
    EXPECT_TRUE(Arm().trace.empty());
}

// Each press turns a joint's setting by 2 degrees and redraws the arm: the
// base's absolute angle, the others' relative angles.
TEST_F(ArmCommandsTest, JointButtonsTurnByTwoDegrees) {
    Form().PDraw.UserClick();  // every drawing adds a trace point
    constexpr float kTwoDegrees = 0.03490658503988659f;
    for (int press = 0; press < 3; ++press) Form().UpJ2.UserClick(ui::UpDown::Arrow::Up);
    EXPECT_NEAR(Arm().joints[1].angle, -2.0943952f + 3 * kTwoDegrees, kTolerance);
    EXPECT_EQ(Arm().trace.size(), 3u);
    EXPECT_NEAR(Arm().joints[2].absAngle, 2.0943952f + Arm().joints[1].angle + Arm().joints[2].angle,
                kTolerance);

    Form().UpJ1.UserClick(ui::UpDown::Arrow::Down);
    EXPECT_NEAR(Arm().joints[0].absAngle, 2.0943952f - kTwoDegrees, kTolerance);
    EXPECT_NEAR(Arm().joints[0].angle, 0.0f, kTolerance);
    Form().UpJ3.UserClick(ui::UpDown::Arrow::Up);
    EXPECT_NEAR(Arm().joints[2].angle, -1.0471976f + kTwoDegrees, kTolerance);
    EXPECT_EQ(Arm().trace.size(), 5u);
    EXPECT_NE(At(Form().Robot, 0, 0), ui::Canvas::kNoColour);
}

// "вправо" cannot be reached by the last joint alone: the run stops after
// 100 steps and says so. The sets are plotted on the page "ФП".
TEST_F(ArmCommandsTest, StartRunsTheControllerUpToTheStepLimit) {
    Form().Show();
    Form().Comm.SetText("вправо");
    int steps = 0;
    bool enabledDuringRun = true;
    bench.workspace.application.SetEventPump([&] {
        ++steps;
        enabledDuringRun = enabledDuringRun && Form().Button1.Enabled();
        Form().Button1.Click();  // a second start is refused while one runs
    });
    const std::size_t mark = Mark();
    Form().Button1.Click();
    EXPECT_EQ(steps, FuzzyController::kStepLimit);
    EXPECT_FALSE(enabledDuringRun);
    EXPECT_TRUE(Form().Button1.Enabled());
    // The message ends with the prompt, so the next typed line is a command.
    EXPECT_EQ(PrintedSince(mark), (Lines{AsUtf8("цель не достигнута за 100 шагов"), ">"}));
    EXPECT_EQ(bench.workspace.fuzzyController->turnSets.size(), 7u);

    // Image1 holds "далеко слева", 1 at index 0 falling to 0 at 15: the blue
    // curve starts at the top left.
    const std::string png = SavePng(Form().Image1, "fuzzy_set_1");
    int blue = 0;
    for (int y = 0; y < 15; ++y) blue += At(Form().Image1, 5, y) == kBlue;
    EXPECT_GT(blue, 0);
    if (!Magick("convert -version").empty()) {
        EXPECT_EQ(MagickSize(png), "217 105");
    }
}

// From the pose "draw scorbot" shows, "старт" never moves the end point away
// from its target, and for an instruction that moves the arm the distance
// shrinks over every five steps until the end point stands at the point of
// its circle (0.1 around joint 2) nearest the target. Three targets lie so
// little to the right of the lever that the step is 0 and the arm stands.
TEST_F(ArmCommandsTest, StartTurnsTheArmTowardItsTarget) {
    struct Case {
        const char* text;
        float dx, dy;
        bool moves;
    };
    const Case cases[] = {
        {"вправо", 0.3f, 0.0f, true},          {"влево", -0.3f, 0.0f, true},
        {"вверх", 0.0f, 0.3f, true},           {"вниз", 0.0f, -0.3f, true},
        {"немного вправо", 0.12f, 0.0f, true}, {"немного влево", -0.12f, 0.0f, true},
        {"немного вверх", 0.0f, 0.12f, true},  {"немного вниз", 0.0f, -0.12f, false},
        {"мало вправо", 0.03f, 0.0f, true},    {"мало влево", -0.03f, 0.0f, false},
        {"мало вверх", 0.0f, 0.03f, true},     {"мало вниз", 0.0f, -0.03f, false},
    };
    Form().Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(AsUtf8(c.text));
        Arm() = Scorbot{};
        Arm().ComputeKinematics();  // the pose "draw scorbot" shows
        const auto [ex, ey] = Arm().EndPoint();
        const float tx = ex + c.dx;
        const float ty = ey + c.dy;
        const auto distance = [&] {
            const auto [x, y] = Arm().EndPoint();
            return std::hypot(x - tx, y - ty);
        };
        std::vector<float> d{distance()};  // before the run, then after each step
        bench.workspace.application.SetEventPump([&] { d.push_back(distance()); });
        Form().Comm.SetText(c.text);
        Form().Button1.Click();
        bench.workspace.application.SetEventPump(nullptr);

        ASSERT_GT(d.size(), 1u);
        const auto away =
            std::adjacent_find(d.begin(), d.end(), [](float a, float b) { return b > a + 1e-5f; });
        EXPECT_EQ(away, d.end()) << "moves away at step " << away - d.begin() + 1;
        if (!c.moves) continue;
        const Joint& last = Arm().joints[2];
        const float nearest = std::fabs(std::hypot(tx - last.x, ty - last.y) - 0.1f);
        std::size_t k = 0;
        while (k + 5 < d.size() && d[k] > nearest + 0.002f && d[k + 5] < d[k]) ++k;
        EXPECT_TRUE(k + 5 >= d.size() || d[k] <= nearest + 0.002f)
            << "no nearer over steps " << k << " to " << k + 5;
        EXPECT_LT(d.back(), d.front());
    }
}

// Hiding the window ends a run after the current step; nothing is printed.
TEST_F(ArmCommandsTest, HidingTheWindowEndsARun) {
    Form().Show();
    Form().Comm.SetText("вправо");
    int steps = 0;
    bench.workspace.application.SetEventPump([&] {
        if (++steps == 4) {
            Form().Hide();
        }
    });
    const std::size_t mark = Mark();
    Form().Button1.Click();
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(PrintedSince(mark).empty());
    EXPECT_TRUE(Form().Button1.Enabled());
}

// An empty instruction or one of unknown words: the sets are plotted, the
// arm does not move.
TEST_F(ArmCommandsTest, AnInstructionWithoutATargetMovesNothing) {
    for (const char* text : {"", "мало  вправо", "влево "}) {
        Form().Comm.SetText(text);
        const auto before = Arm().joints[2].angle;
        Form().Button1.Click();
        EXPECT_EQ(Arm().joints[2].angle, before) << AsUtf8(text);
    }
    EXPECT_EQ(bench.workspace.fuzzyController->offsetSets.size(), 5u);
}

}  // namespace
