#pragma once

class Workspace;

// Creates the processing and device objects, one of each, in their fixed
// order, into the workspace.
void CreateProcessingObjects(Workspace& workspace);

// Creates the windows that later subsystems define (the console core makes
// its own with the workspace).
void CreateSubsystemWindows(Workspace& workspace);
