#pragma once

#include <cstdint>
#include <string>

class Image;
class Workspace;

// The console's operations on its program-wide image lists.

// Shows the objects window on its image-list page and rewrites one row per
// list: the name, the number of images, the memory estimate, the index.
void RefreshImageListGrid(Workspace& workspace);

// Writes list `index` to `path` and prints "сохранено". A failed write
// prints "сериализация неожиданно окончилась неудачей" and fails, leaving an
// earlier file whole.
void SaveImageList(Workspace& workspace, const std::string& path, std::int32_t index);

// Reads an image-list file as a new list appended to the image lists. A file
// that cannot be read whole adds nothing.
void RestoreImageList(Workspace& workspace, const std::string& path);

// Deletes list `index` (valid) with its images.
void EraseImageList(Workspace& workspace, std::int32_t index);

// The image that "diagram image" draws, its two indices checked.
const Image& ImageToDraw(Workspace& workspace, std::int32_t listIndex, std::int32_t imageIndex);
