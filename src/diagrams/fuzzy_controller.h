#pragma once

#include <map>
#include <string>
#include <vector>

// Membership values over the indices 0 to 99.
using FuzzySet = std::vector<float>;

// Moves the arm toward a target given in words. Every run rebuilds the sets
// and the rules, so they start empty.
class FuzzyController {
  public:
    std::map<std::string, FuzzySet> offsetSets;  // offset of the target from the last link
    std::map<std::string, FuzzySet> armSets;     // length of the lever
    std::map<std::string, FuzzySet> turnSets;    // turn of the joint
    // (arm set, offset set) -> turn set.
    std::map<std::vector<std::string>, std::string> rules;
};
