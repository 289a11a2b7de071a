#pragma once

class Workspace;

// Creates the processing and device objects, one of each, in their fixed
// order, into the workspace.
void CreateProcessingObjects(Workspace& workspace);
