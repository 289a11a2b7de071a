#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "speechbase/vary_type.h"

class Workspace;

// Runs a script once for every combination of values of the varied console
// variables.
class SteppingStarter {
  public:
    // Records `variable` under `name`, replacing what was recorded; refused
    // while a sweep runs, whose order it would change.
    void Vary(const std::string& name, VaryType variable);
    // Forgets every variable; refused while a sweep runs.
    void Clear();

    // Checks the variables and the script, then, like an odometer whose
    // fastest wheel is the first variable, advances to each next combination
    // and types one "set" line per variable and the line that runs script
    // `scriptIndex`. The first run is the combination after the first
    // values, the last one has every variable back at its first value.
    // Refused before anything is typed: a range that cannot end, a script
    // that would change the sweep or start another one, a sweep inside a
    // sweep.
    void Run(Workspace& workspace, std::int32_t scriptIndex);

    // By variable name; the byte order of the names is the sweep order.
    std::map<std::string, VaryType> variables;

  private:
    void RefuseWhileRunning() const;
    bool running_ = false;
};
