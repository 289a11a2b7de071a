#pragma once

#include <cstdint>
#include <string>

class Workspace;

// The console's operations on its program-wide pattern lists.

// Shows the objects window on its pattern-list page and rewrites one row per
// list: the name, the number of patterns, the memory estimate, the index.
void RefreshFVPatternListGrid(Workspace& workspace);

// Writes list `index` to `path` and prints "Сохранено"; a failed save leaves
// an earlier file whole.
void SaveFVPatternList(Workspace& workspace, const std::string& path, std::int32_t index);

// Reads a pattern-list file as a new list appended to the pattern lists. A
// file that cannot be read whole adds nothing.
void RestoreFVPatternList(Workspace& workspace, const std::string& path);

// Deletes list `index` (valid) with everything it owns.
void EraseFVPatternList(Workspace& workspace, std::int32_t index);
