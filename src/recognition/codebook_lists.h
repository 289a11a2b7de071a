#pragma once

#include <cstdint>
#include <string>

class Workspace;

// The console's operations on its program-wide codebook lists.

// Shows the objects window on its codebook-list page and rewrites one row
// per list: the name, the number of APS codebooks, the memory estimate, the
// index.
void RefreshAPSListGrid(Workspace& workspace);

// Writes list `index` to `path` and prints "Сохранено"; a failed save leaves
// an earlier file whole.
void SaveAPSList(Workspace& workspace, const std::string& path, std::int32_t index);

// Reads a codebook-list file as a new list appended to the codebook lists.
// A file that cannot be read whole adds nothing.
void RestoreAPSList(Workspace& workspace, const std::string& path);

// Deletes list `index` (valid) with all its codebooks.
void EraseAPSList(Workspace& workspace, std::int32_t index);
