#include "recognition/codebook_lists.h"

#include "console/list_file.h"
#include "console/workspace.h"
#include "recognition/codebooks.h"

void RefreshAPSListGrid(Workspace& workspace) {
    RefreshListPage(workspace, TFileListForm::kApsLists, workspace.fileListForm.APSes,
                    workspace.apsLists);
}

void SaveAPSList(Workspace& workspace, const std::string& path, std::int32_t index) {
    SaveListFile(workspace, workspace.apsLists, index, path);
}

void RestoreAPSList(Workspace& workspace, const std::string& path) {
    RestoreListFile(workspace, workspace.apsLists, path);
    RefreshAPSListGrid(workspace);
    workspace.commConsole->Print("восстановлен список АФП" + path);
}

void EraseAPSList(Workspace& workspace, std::int32_t index) {
    workspace.apsLists.erase(workspace.apsLists.begin() + index);
    RefreshAPSListGrid(workspace);
}
