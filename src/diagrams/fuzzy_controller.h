#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Scorbot;

// Membership values over the indices 0 to 99.
using FuzzySet = std::vector<float>;

// Where a typed instruction sends the end point, and how near it must come.
struct ArmTarget {
    float x = 0.0f;
    float y = 0.0f;
    int toleranceClass = 2;  // 0, 1 or 2: within 0.01, 0.03 or 0.05
};

// What a run shows and asks of the window it runs in.
struct FuzzyRunView {
    // Plots set `index` (0 to 13, in the order of the set table).
    std::function<void(std::size_t index, const FuzzySet& set)> plotSet;
    // Paints the arm after a step.
    std::function<void()> drawArm;
    // Called after every step: lets the window handle its pending events and
    // says whether the run may go on (false once the window was hidden).
    std::function<bool()> betweenSteps;
};

// Moves the arm toward a target given in words, one joint turn per step,
// each step inferred from the lever length and the offset of the target
// from the last link. Every run rebuilds the sets and the rules.
class FuzzyController {
  public:
    enum class RunEnd { Reached, StepLimit, Stopped };

    // Steps after which a run that has not reached its target gives up.
    static constexpr int kStepLimit = 100;

    // (Re)builds the fourteen sets and the ten rules; `plotSet`, when given,
    // plots each set as it is made.
    void BuildSets(const std::function<void(std::size_t, const FuzzySet&)>& plotSet = {});

    // Fills `set` (100 values) with the trapezoid of corners a <= b <= c <= d:
    // rising after a, 1 from b to c, falling to 0 at d, which is never set.
    static void MakeTrapezoid(FuzzySet& set, int a, int b, int c, int d);

    // An amount word ("мало", "немного"), a blank and a direction word
    // ("вправо", "влево", "вверх", "вниз"), or a direction word alone, read
    // as a target relative to the arm's end point.
    static ArmTarget ParseCommand(const Scorbot& arm, const std::string& command);

    static bool TargetReached(const Scorbot& arm, const ArmTarget& target);

    // The turn step, in steps of 2 degrees, for the lever length r and the
    // signed offset s of the target (positive turns clockwise).
    float Infer(float r, float s) const;

    // Turns the arm toward the target of `command` until it is within its
    // tolerance, the step limit is reached or the window stops the run; the
    // arm is drawn after every step.
    RunEnd Run(Scorbot& arm, const std::string& command, const FuzzyRunView& view);

    // Pause after each step, so that the movement can be followed.
    int pauseMs = 200;

    std::map<std::string, FuzzySet> offsetSets;  // offset of the target from the last link
    std::map<std::string, FuzzySet> armSets;     // length of the lever
    std::map<std::string, FuzzySet> turnSets;    // turn of the joint
    // (arm set, offset set) -> turn set.
    std::map<std::vector<std::string>, std::string> rules;
};
