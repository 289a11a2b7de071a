#pragma once

#include "console/workspace.h"
#include "dispatch/dispatcher.h"

// The console program without its windows: the workspace with every command
// family registered. Front ends (the terminal, the Qt windows) and tests
// drive it through the console window model.
class Workbench {
  public:
    Workbench();

    // Creating and showing the console window: greeting, grammar, console
    // variables, first prompt.
    void Start();

    Workspace workspace;
    Dispatcher dispatcher{workspace};
};
