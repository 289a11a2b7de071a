#pragma once

#include <numbers>
#include <utility>
#include <vector>

namespace ui {
class Canvas;
}

// One rotary joint of the arm and the link that starts at it. Coordinates are
// on the unit square with y pointing up; angles are radians, counter-clockwise
// from +x. The base joint's setting is its absAngle, every other joint's is
// its angle relative to the previous link, from which its absAngle follows.
struct Joint {
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    float absAngle = 0.0f;
    float length = 0.0f;  // to the next joint, or to the end point for the last
    // Limits of the setting; both exactly 0 means unlimited.
    float minAngle = 0.0f;
    float maxAngle = 0.0f;
};

// A simulated planar arm of three rotary joints, modelled on the SCORBOT
// educational arm, and the trace of its end point.
class Scorbot {
  public:
    // Recomputes the positions and absolute angles of the joints after the
    // base from the base and the relative angles.
    void ComputeKinematics();
    // Clamps the setting of every limited joint into its limits; with the
    // minimum above the maximum the setting ends at the minimum.
    void ApplyLimits();

    // The pixel coordinates of model coordinates on a picture of the given
    // size (y counted down from the top).
    static float ScreenX(float width, float x) { return x * width; }
    static float ScreenY(float height, float y) { return (1.0f - y) * height; }

    // The far end of the last link, from the last joint's stored values.
    std::pair<float, float> EndPoint() const;

    // Paints the arm and the grid over the whole canvas; with `traceOn` the
    // end point is first added to the trace, which is then drawn. Kinematics
    // are the caller's.
    void Draw(ui::Canvas& canvas, bool traceOn);

    // Every joint starts at the base position pointing up-left; the positions
    // of the joints after the base are right only after the first kinematics
    // pass. No joint is limited.
    std::vector<Joint> joints{
        {0.5f, 0.3f, 0.0f, kStartDirection, 0.2f},
        {0.5f, 0.3f, -kStartDirection, kStartDirection, 0.2f},
        {0.5f, 0.3f, static_cast<float>(-std::numbers::pi / 3), kStartDirection, 0.1f},
    };

    // End points recorded while the trace is switched on.
    std::vector<std::pair<float, float>> trace;

  private:
    static constexpr float kStartDirection = static_cast<float>(2 * std::numbers::pi / 3);
};
