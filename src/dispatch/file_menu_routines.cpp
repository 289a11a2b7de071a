#include "dispatch/file_menu_routines.h"

#include <string>
#include <utility>

#include "console/file_menu.h"
#include "console/script_views.h"
#include "console/workspace.h"
#include "dispatch/dispatcher.h"
#include "texts/text_handlers.h"

void ConnectFileMenuToFamilies(Workspace& workspace, const Dispatcher& dispatcher) {
    FileMenuRoutines routines;
    routines.loadText = [&workspace](const std::string& path) { LoadText(workspace, path); };
    routines.restoreTextList = [&workspace](const std::string& path) {
        RestoreTextList(workspace, path);
    };
    routines.restoreScript = [&workspace](const std::string& path) {
        RestoreScript(workspace, path);
    };
    routines.commandRuns = [&dispatcher](int command) { return dispatcher.Registered(command); };
    ConnectFileMenu(workspace, std::move(routines));
}
