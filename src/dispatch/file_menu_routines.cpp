#include "dispatch/file_menu_routines.h"

#include <string>
#include <utility>

#include "console/file_menu.h"
#include "console/script_views.h"
#include "console/workspace.h"
#include "dispatch/console_state.h"
#include "dispatch/dispatcher.h"
#include "texts/dictionary_views.h"
#include "texts/text_handlers.h"

void ConnectFileMenuToFamilies(Workspace& workspace, const Dispatcher& dispatcher) {
    FileMenuRoutines routines;
    routines.loadText = [&workspace](const std::string& path) { LoadText(workspace, path); };
    routines.restoreTextList = [&workspace](const std::string& path) {
        RestoreTextList(workspace, path);
    };
    routines.restoreWordDict = [&workspace](const std::string& path) {
        RestoreWordDict(workspace, path);
    };
    routines.restoreAmlDict = [&workspace](const std::string& path) {
        RestoreAssociativeAgregate(workspace, path);
    };
    routines.restoreCompatibilityDict = [&workspace](const std::string& path) {
        RestoreCompatibilityDict(workspace, path);
    };
    routines.loadConsoleState = [&workspace](const std::string& path) {
        LoadConsoleState(workspace, path);
    };
    routines.restoreScript = [&workspace](const std::string& path) {
        RestoreScript(workspace, path);
    };
    routines.commandRuns = [&dispatcher](int command) { return dispatcher.Registered(command); };
    ConnectFileMenu(workspace, std::move(routines));
}
