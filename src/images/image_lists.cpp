#include "images/image_lists.h"

#include "console/failure.h"
#include "console/list_file.h"
#include "console/workspace.h"
#include "images/image.h"

void RefreshImageListGrid(Workspace& workspace) {
    RefreshListPage(workspace, TFileListForm::kImageLists, workspace.fileListForm.ImageList,
                    workspace.imageLists);
}

void SaveImageList(Workspace& workspace, const std::string& path, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= workspace.imageLists.size())
        throw Failure("укажите, пожалуйста, верный индекс");
    const ImageList& list = *workspace.imageLists[static_cast<std::size_t>(index)];
    bool opened = false;
    try {
        SaveByReplacing(
            path,
            [&](Serializer& stream) {
                opened = true;
                list.Write(stream);
            },
            path);
    } catch (const Failure&) {
        // A file that could not be made at all fails without the report.
        if (opened) workspace.commConsole->Print("сериализация неожиданно окончилась неудачей");
        throw;
    }
    workspace.commConsole->Print("сохранено");
}

void RestoreImageList(Workspace& workspace, const std::string& path) {
    RestoreListFile(workspace, workspace.imageLists, path);
    RefreshImageListGrid(workspace);
    workspace.commConsole->Print("восстановлен список файлов изображений" + path);
}

void EraseImageList(Workspace& workspace, std::int32_t index) {
    workspace.imageLists.erase(workspace.imageLists.begin() + index);
    RefreshImageListGrid(workspace);
}

const Image& ImageToDraw(Workspace& workspace, std::int32_t listIndex, std::int32_t imageIndex) {
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= workspace.imageLists.size())
        throw Failure("индекс списка за пределами");
    const ImageList& list = *workspace.imageLists[static_cast<std::size_t>(listIndex)];
    if (imageIndex < 0 || static_cast<std::size_t>(imageIndex) >= list.images.size())
        throw Failure("индекс картинки за пределами");
    return *list.images[static_cast<std::size_t>(imageIndex)];
}
