#include "dispatch/workbench.h"

#include "dispatch/families.h"

Workbench::Workbench() { RegisterAllFamilies(dispatcher); }

void Workbench::Start() {
    workspace.Create();
    workspace.Show();
}
