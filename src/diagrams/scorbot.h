#pragma once

#include <numbers>
#include <utility>
#include <vector>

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
