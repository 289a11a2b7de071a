#include "dispatch/workbench.h"

#include "dispatch/families.h"
#include "dispatch/processing_objects.h"

Workbench::Workbench() {
    RegisterAllFamilies(dispatcher);
    CreateSubsystemWindows(workspace);
}

void Workbench::Start() {
    workspace.Create(CreateProcessingObjects);
    workspace.Show();
}
