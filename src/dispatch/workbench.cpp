#include "dispatch/workbench.h"

#include "dispatch/console_windows.h"
#include "dispatch/families.h"
#include "dispatch/file_menu_routines.h"
#include "dispatch/processing_objects.h"

Workbench::Workbench() {
    RegisterAllFamilies(dispatcher);
    ConnectFileMenuToFamilies(workspace, dispatcher);
    CreateSubsystemWindows(workspace);
    InstallTreeNodes(workspace);
    ConnectWindowBars(workspace);
    ConnectArmPage(workspace);
    ConnectDtwPathPages(workspace);
}

void Workbench::Start() {
    workspace.Create(CreateProcessingObjects);
    workspace.Show();
}
