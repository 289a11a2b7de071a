#include "diagrams/scorbot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace {

struct Point {
    float x;
    float y;
};

Point Advance(Point from, float length, float direction) {
    return {from.x + length * std::cos(direction), from.y + length * std::sin(direction)};
}

constexpr float kTolerance = 1e-6f;

// Until the first kinematics pass the end point follows from the stored
// values of the last joint alone, as the fuzzy controller reads it.
TEST(Scorbot, EndPointBeforeAnyKinematicsComesFromTheStoredLastJoint) {
    const Scorbot arm;
    ASSERT_EQ(arm.joints.size(), 3u);
    const Joint& last = arm.joints.back();
    const Point end = Advance({last.x, last.y}, last.length, last.absAngle);
    EXPECT_NEAR(end.x, 0.45f, kTolerance);
    EXPECT_NEAR(end.y, 0.3866025f, kTolerance);
}

// Chaining the relative angles and the link lengths from the base gives the
// pose that the first drawing shows.
TEST(Scorbot, StartSettingsGiveTheFirstPose) {
    const Scorbot arm;
    ASSERT_EQ(arm.joints.size(), 3u);
    struct Expected {
        float x;
        float y;
        float absAngle;
    };
    const Expected expected[] = {
        {0.5f, 0.3f, 2.0943952f},
        {0.4f, 0.4732051f, 0.0f},
        {0.6f, 0.4732051f, -1.0471976f},
    };
    Point at{arm.joints[0].x, arm.joints[0].y};
    float direction = arm.joints[0].absAngle;
    for (std::size_t i = 0; i < arm.joints.size(); ++i) {
        if (i > 0) {
            at = Advance(at, arm.joints[i - 1].length, direction);
            direction += arm.joints[i].angle;
        }
        SCOPED_TRACE(i);
        EXPECT_NEAR(at.x, expected[i].x, kTolerance);
        EXPECT_NEAR(at.y, expected[i].y, kTolerance);
        EXPECT_NEAR(direction, expected[i].absAngle, kTolerance);
        EXPECT_EQ(arm.joints[i].minAngle, 0.0f);  // unlimited
        EXPECT_EQ(arm.joints[i].maxAngle, 0.0f);
    }
    const Point end = Advance(at, arm.joints.back().length, direction);
    EXPECT_NEAR(end.x, 0.65f, kTolerance);
    EXPECT_NEAR(end.y, 0.3866025f, kTolerance);
}

}  // namespace
