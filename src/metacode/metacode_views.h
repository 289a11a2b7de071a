#pragma once

#include <cstdint>
#include <string>

class Workspace;

// The metacode page of the objects window, the metacode file, and the
// codelet and task-result pages of the text window.

// Shows the objects window on its metacode page, one row per metacode.
void RefreshMetaCodeGrid(Workspace& workspace);

// Writes metacode `index` to `path` beside the old file, which it replaces
// only when everything was written; prints "алл коррект".
void SerialMetaCode(Workspace& workspace, const std::string& path, std::int32_t index);

// Reads a new unnamed metacode from `path` and appends it; a file that
// cannot be read whole throws and leaves the list as it was.
void RestoreMetaCode(Workspace& workspace, const std::string& path);

// Deletes metacode `index` (inside the list) with its items.
void EraseMetaCode(Workspace& workspace, std::int32_t index);

// Show a codelet or a task-result on its page of the text window and remember
// it; the commits write the page back into the object shown, which must
// still stand at the remembered place.
void EditCodelet(Workspace& workspace, std::int32_t metaCode, std::int32_t codelet);
void CommitCodelet(Workspace& workspace);
void EditTaskResult(Workspace& workspace, std::int32_t metaCode, std::int32_t task);
void CommitTaskResult(Workspace& workspace);
