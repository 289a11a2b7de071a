#include "diagrams/scorbot.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "ui/qt/image_canvas.h"

namespace {

constexpr float kTolerance = 1e-6f;
constexpr ui::Canvas::Colour kWhite = 0xFFFFFF, kBlack = 0x000000, kGrey = 0x808080,
                             kRed = 0xFF0000;

// Until the first kinematics pass the end point follows from the stored
// values of the last joint alone, as the fuzzy controller reads it.
TEST(Scorbot, EndPointBeforeAnyKinematicsComesFromTheStoredLastJoint) {
    const Scorbot arm;
    ASSERT_EQ(arm.joints.size(), 3u);
    const auto [x, y] = arm.EndPoint();
    EXPECT_NEAR(x, 0.45f, kTolerance);
    EXPECT_NEAR(y, 0.3866025f, kTolerance);
}

TEST(Scorbot, KinematicsChainTheLinksFromTheBase) {
    Scorbot arm;
    arm.ComputeKinematics();
    struct Expected {
        float x, y, absAngle;
    };
    const Expected expected[] = {
        {0.5f, 0.3f, 2.0943952f},
        {0.4f, 0.4732051f, 0.0f},
        {0.6f, 0.4732051f, -1.0471976f},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(arm.joints[i].x, expected[i].x, kTolerance);
        EXPECT_NEAR(arm.joints[i].y, expected[i].y, kTolerance);
        EXPECT_NEAR(arm.joints[i].absAngle, expected[i].absAngle, kTolerance);
    }
    const auto [x, y] = arm.EndPoint();
    EXPECT_NEAR(x, 0.65f, kTolerance);
    EXPECT_NEAR(y, 0.3866025f, kTolerance);

    // A turn of the base moves every later joint; its own position stays.
    arm.joints[0].absAngle = 0.0f;
    arm.ComputeKinematics();
    EXPECT_EQ(arm.joints[0].x, 0.5f);
    EXPECT_NEAR(arm.joints[1].x, 0.7f, kTolerance);
    EXPECT_NEAR(arm.joints[1].y, 0.3f, kTolerance);
    EXPECT_NEAR(arm.joints[2].absAngle, -3.1415927f, kTolerance);
}

// The setting is the base's absolute angle and the others' relative angle.
TEST(Scorbot, LimitsClampOnlyLimitedJoints) {
    struct Case {
        std::size_t joint;
        float min, max, setting, expected;
    };
    const Case cases[] = {
        {1, -1.0f, 1.0f, 1.5f, 1.0f},  {1, -1.0f, 1.0f, -2.0f, -1.0f},
        {1, -1.0f, 1.0f, 0.5f, 0.5f},  {2, 0.0f, 0.0f, 7.0f, 7.0f},  // unlimited
        {0, -1.0f, 1.0f, 2.5f, 1.0f},  // the base's absolute angle
        {2, 1.0f, -1.0f, 0.0f, 1.0f},  // minimum above maximum: the minimum wins
    };
    for (const Case& c : cases) {
        Scorbot arm;
        Joint& joint = arm.joints[c.joint];
        joint.minAngle = c.min;
        joint.maxAngle = c.max;
        float& setting = c.joint == 0 ? joint.absAngle : joint.angle;
        const float other = c.joint == 0 ? joint.angle : joint.absAngle;
        setting = c.setting;
        arm.ApplyLimits();
        EXPECT_EQ(setting, c.expected) << c.joint << " " << c.setting;
        EXPECT_EQ(c.joint == 0 ? joint.angle : joint.absAngle, other);
    }
}

// The start pose on the 601 x 601 picture of the arm page.
TEST(Scorbot, DrawsTheArmUnderAGridOfTenths) {
    Scorbot arm;
    arm.ComputeKinematics();
    ui::qt::ImageCanvas canvas(601, 601);
    canvas.Fill(kRed);  // the drawing paints every pixel
    arm.Draw(canvas, false);
    EXPECT_TRUE(arm.trace.empty());

    // The base joint at (0.5, 0.3), where two grid lines cross: its
    // triangle, its circle, filled white, and its link leaving up-left.
    EXPECT_NE(canvas.Pixel(300, 420), kWhite);
    for (const auto& [x, y] : {std::pair{300, 397}, {276, 432}, {324, 432}, {296, 424}, {290, 410}})
        EXPECT_EQ(canvas.Pixel(x, y), kBlack) << x << "," << y;
    EXPECT_EQ(canvas.Pixel(302, 421), kWhite);
    EXPECT_EQ(canvas.Pixel(310, 426), kWhite);
    // The circle of the end point around (0.65, 0.3866).
    EXPECT_EQ(canvas.Pixel(390, 368), kWhite);
    EXPECT_EQ(canvas.Pixel(390, 357), kBlack);
    EXPECT_EQ(canvas.Pixel(0, 0), kWhite);
    EXPECT_EQ(canvas.Pixel(600, 600), kWhite);

    // Grey dots on the lines 0.1 ... 0.9 and nowhere else: columns in the
    // top 50 rows, rows in the left 50 columns, away from the arm.
    std::vector<int> columns, rows;
    for (int at = 0; at < 601; ++at) {
        bool column = false, row = false;
        for (int along = 0; along < 50; ++along) {
            column |= canvas.Pixel(at, along) == kGrey;
            row |= canvas.Pixel(along, at) == kGrey;
        }
        if (column) columns.push_back(at);
        if (row) rows.push_back(at);
    }
    const std::vector<int> tenths = {60, 120, 180, 240, 300, 360, 420, 480, 540};
    EXPECT_EQ(columns, tenths);
    EXPECT_EQ(rows, tenths);
    // Dotted: not every pixel of a grid line is grey.
    int grey = 0;
    for (int x = 0; x < 120; ++x) grey += canvas.Pixel(x, 60) == kGrey;
    EXPECT_GT(grey, 20);
    EXPECT_LT(grey, 110);
}

// Every drawing with the trace on records the end point, moved or not, and
// the trace is drawn as red dots.
TEST(Scorbot, TraceGrowsAtEveryDrawingWithTheTraceOn) {
    Scorbot arm;
    arm.ComputeKinematics();
    ui::qt::ImageCanvas canvas(601, 601);
    arm.Draw(canvas, true);
    arm.Draw(canvas, true);
    ASSERT_EQ(arm.trace.size(), 2u);
    EXPECT_EQ(arm.trace[0], arm.trace[1]);
    EXPECT_EQ(arm.trace[0], arm.EndPoint());

    arm.joints[2].angle += 1.0f;
    arm.ComputeKinematics();
    arm.Draw(canvas, true);
    ASSERT_EQ(arm.trace.size(), 3u);
    const auto [x, y] = arm.trace[2];
    const int column = static_cast<int>(x * 601.0f);
    const int row = static_cast<int>((1.0f - y) * 601.0f);
    EXPECT_EQ(canvas.Pixel(column, row), kRed);
    EXPECT_EQ(canvas.Pixel(column + 1, row), kRed);

    arm.Draw(canvas, false);  // the trace off: nothing recorded, nothing red
    EXPECT_EQ(arm.trace.size(), 3u);
    EXPECT_NE(canvas.Pixel(column + 1, row), kRed);
}

}  // namespace
