#pragma once

#include <cstdint>
#include <string>

class Workspace;

// The console's operations on its program-wide speech-file lists.

// Shows the objects window on its speech-list page and rewrites one row per
// list: the name, the number of speech files, the memory estimate.
void RefreshSpeechListGrid(Workspace& workspace);

// Writes list `index` with everything it owns to `path` and prints
// "Сохранено". The list goes to a file beside the target first, which then
// replaces the target, so a failed save leaves an earlier file whole.
void SaveSpeechList(Workspace& workspace, const std::string& path, std::int32_t index);

// Reads a list file as a new list appended to the speech-file lists. A file
// that cannot be read whole adds nothing.
void RestoreSpeechList(Workspace& workspace, const std::string& path);

// Deletes list `index` (valid) with everything it owns.
void EraseSpeechList(Workspace& workspace, std::int32_t index);

// Dismiss every spectrum, every differentiated-samples object or every
// feature object of every speech file of list `index`: one typed dismissal
// line per object, the highest index of a file first, then a closing line
// that counts the lines. A list index out of range is refused before
// anything is typed.
void MultiDismissSpectrum(Workspace& workspace, std::int32_t index);
void MultiDismissDiff(Workspace& workspace, std::int32_t index);
void MultiDismissFeature(Workspace& workspace, std::int32_t index);
