#include "recognition/pattern_lists.h"

#include "console/list_file.h"
#include "console/workspace.h"
#include "recognition/fv_pattern.h"

void RefreshFVPatternListGrid(Workspace& workspace) {
    RefreshListPage(workspace, TFileListForm::kPatternLists, workspace.fileListForm.PatternList,
                    workspace.patternLists);
}

void SaveFVPatternList(Workspace& workspace, const std::string& path, std::int32_t index) {
    SaveListFile(workspace, workspace.patternLists, index, path);
}

void RestoreFVPatternList(Workspace& workspace, const std::string& path) {
    RestoreListFile(workspace, workspace.patternLists, path);
    RefreshFVPatternListGrid(workspace);
    workspace.commConsole->Print("восстановлен список эталонов" + path);
}

void EraseFVPatternList(Workspace& workspace, std::int32_t index) {
    workspace.patternLists.erase(workspace.patternLists.begin() + index);
    RefreshFVPatternListGrid(workspace);
}
