#pragma once

#include <map>
#include <string>

#include "speechbase/vary_type.h"

// Runs a script once for every combination of values of the varied console
// variables.
class SteppingStarter {
  public:
    // By variable name; the byte order of the names is the sweep order.
    std::map<std::string, VaryType> variables;
};
