#include "diagrams/fuzzy_controller.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "diagrams/scorbot.h"

namespace {

constexpr std::size_t kSetSize = 100;

enum class Family { Offset, Arm, Turn };

struct SetRow {
    Family family;
    const char* name;
    int a, b, c, d;
};

// In the order of their pictures on the page of the sets.
constexpr SetRow kSets[] = {
    {Family::Offset, "далеко слева", 0, 0, 0, 15},
    {Family::Offset, "слева", 5, 15, 25, 50},
    {Family::Offset, "близко", 25, 35, 65, 75},
    {Family::Offset, "справа", 50, 75, 85, 95},
    {Family::Offset, "далеко справа", 85, 100, 100, 100},
    {Family::Arm, "малое плечо", 0, 0, 20, 100},
    {Family::Arm, "большое плечо", 0, 80, 100, 100},
    {Family::Turn, "много против ч.с.", 0, 0, 10, 20},
    {Family::Turn, "против ч.с.", 5, 15, 20, 30},
    {Family::Turn, "немного против ч.с.", 20, 30, 35, 45},
    {Family::Turn, "стоять", 30, 40, 60, 70},
    {Family::Turn, "немного по ч.с.", 55, 65, 70, 80},
    {Family::Turn, "по ч.с.", 70, 80, 85, 95},
    {Family::Turn, "много по ч.с.", 80, 90, 100, 100},
};

// Per arm set, the turn for each offset set from far left to far right.
const char* const kOffsets[] = {"далеко слева", "слева", "близко", "справа", "далеко справа"};
struct RuleRow {
    const char* arm;
    const char* turns[5];
};
constexpr RuleRow kRules[] = {
    {"малое плечо",
     {"много против ч.с.", "против ч.с.", "стоять", "по ч.с.", "много по ч.с."}},
    {"большое плечо",
     {"против ч.с.", "немного против ч.с.", "стоять", "немного по ч.с.", "по ч.с."}},
};

constexpr float kTolerances[] = {0.01f, 0.03f, 0.05f};

}  // namespace

void FuzzyController::MakeTrapezoid(FuzzySet& set, int a, int b, int c, int d) {
    set.assign(kSetSize, 0.0f);
    for (int i = std::max(a, 0); i < d && i < static_cast<int>(kSetSize); ++i) {
        float& value = set[static_cast<std::size_t>(i)];
        if (a < i && i < b) value = static_cast<float>(i - a) / static_cast<float>(b - a);
        if (b <= i && i <= c) value = 1.0f;
        if (c < i && i < d) value = static_cast<float>(i - d) / static_cast<float>(c - d);
    }
}

void FuzzyController::BuildSets(
    const std::function<void(std::size_t, const FuzzySet&)>& plotSet) {
    FuzzySet set;
    for (std::size_t k = 0; k < std::size(kSets); ++k) {
        const SetRow& row = kSets[k];
        MakeTrapezoid(set, row.a, row.b, row.c, row.d);
        if (plotSet) plotSet(k, set);
        auto& family = row.family == Family::Offset ? offsetSets
                       : row.family == Family::Arm  ? armSets
                                                    : turnSets;
        family[row.name] = set;
    }
    for (const RuleRow& row : kRules)
        for (std::size_t k = 0; k < std::size(kOffsets); ++k)
            rules[{row.arm, kOffsets[k]}] = row.turns[k];
}

ArmTarget FuzzyController::ParseCommand(const Scorbot& arm, const std::string& command) {
    ArmTarget target;
    float step = 0.0f;
    std::string direction = command;
    const std::size_t blank = command.find(' ');
    if (blank == std::string::npos) {
        step = 0.3f;
    } else {
        const std::string amount = command.substr(0, blank);
        direction = command.substr(blank + 1);
        if (amount == "мало") {
            step = 0.03f;
            target.toleranceClass = 0;
        } else if (amount == "немного") {
            step = 0.12f;
            target.toleranceClass = 1;
        }
    }
    float dx = 0.0f;
    float dy = 0.0f;
    if (direction == "вправо") dx = step;
    if (direction == "влево") dx = -step;
    if (direction == "вверх") dy = step;
    if (direction == "вниз") dy = -step;
    const auto [ex, ey] = arm.EndPoint();
    target.x = ex + dx;
    target.y = ey + dy;
    return target;
}

bool FuzzyController::TargetReached(const Scorbot& arm, const ArmTarget& target) {
    const auto [ex, ey] = arm.EndPoint();
    const float distance = std::sqrt((ex - target.x) * (ex - target.x) +
                                     (ey - target.y) * (ey - target.y));
    return distance < kTolerances[target.toleranceClass];
}

float FuzzyController::Infer(float r, float s) const {
    // The indices are scaled in double precision, so that an input just
    // below a step (-0.2f is -0.2000000003) stays below it.
    std::size_t offsetIndex = 0;
    if (s >= 0.5f) {
        offsetIndex = 99;
    } else if (s > -0.5f) {
        offsetIndex = static_cast<std::size_t>(static_cast<double>(s) * 100.0 + 50.0);
    }
    const std::size_t armIndex =
        r >= 0.4f ? 99 : static_cast<std::size_t>(static_cast<double>(r) * 250.0);

    FuzzySet out(kSetSize, 0.0f);
    for (const auto& [pair, turnName] : rules) {
        const FuzzySet& arm = armSets.at(pair[0]);
        const FuzzySet& offset = offsetSets.at(pair[1]);
        const FuzzySet& turn = turnSets.at(turnName);
        const float strength = std::min(offset[offsetIndex], arm[armIndex]);
        for (std::size_t k = 0; k < kSetSize; ++k)
            out[k] = std::max(out[k], std::min(turn[k], strength));
    }
    float sum = 0.0f;
    float moment = 0.0f;
    for (std::size_t k = 0; k < kSetSize; ++k) {
        sum += out[k];
        moment += static_cast<float>(k) * out[k];
    }
    // Only before the sets are built: no rule fires, the joint stands.
    if (sum == 0.0f) return 0.0f;
    const auto centroid = static_cast<int>(moment / sum);
    return static_cast<float>(centroid - 50) * 2.0f * 0.02f;
}

FuzzyController::RunEnd FuzzyController::Run(Scorbot& arm, const std::string& command,
                                             const FuzzyRunView& view) {
    BuildSets(view.plotSet);
    const ArmTarget target = ParseCommand(arm, command);
    for (int steps = 0; !TargetReached(arm, target); ++steps) {
        // The end point of this arm may never come near the target: only the
        // last joints turn.
        if (steps == kStepLimit) return RunEnd::StepLimit;
        const auto [ex, ey] = arm.EndPoint();
        for (std::size_t i = 2; i < arm.joints.size(); ++i) {
            Joint& joint = arm.joints[i];
            const float dx = ex - joint.x;
            const float dy = ey - joint.y;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float reach = std::sqrt(ex * ex + ey * ey);
            // The remaining error crossed with the lever (y points up): positive
            // when the target lies to the lever's right, the side toward which a
            // clockwise turn, a positive step, moves the end point.
            const float s = (dy * (target.x - ex) - dx * (target.y - ey)) / reach;
            joint.angle -= Infer(r, s) * static_cast<float>(std::numbers::pi / 90);
        }
        arm.ComputeKinematics();
        if (view.drawArm) view.drawArm();
        if (view.betweenSteps && !view.betweenSteps()) return RunEnd::Stopped;
        if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    return RunEnd::Reached;
}
