#pragma once

#include <cstdint>
#include <string>

class Workspace;

// The program-wide dictionary and speaker lists: their pages of the objects
// window, their files, and the editing of a dictionary in the word window's
// grid `Dict`. Failures throw the texts the commands print.

void RefreshSpeechDictListGrid(Workspace& workspace);
void RefreshSpeechBaseDictorListGrid(Workspace& workspace);

// An index out of range is refused before any file is touched.
void SaveSpeechDictList(Workspace& workspace, const std::string& path, std::int32_t index);
void SaveSpeechBaseDictorList(Workspace& workspace, const std::string& path, std::int32_t index);
// Appends the list read, hands its index back and refreshes the page; a
// file that cannot be read whole adds nothing.
void RestoreSpeechDictList(Workspace& workspace, const std::string& path);
void RestoreSpeechBaseDictorList(Workspace& workspace, const std::string& path);
// `index` is valid.
void EraseSpeechDictList(Workspace& workspace, std::int32_t index);
void EraseSpeechBaseDictorList(Workspace& workspace, std::int32_t index);

// Lists the words of dictionary `dictIndex` of list `listIndex` in the
// grid `Dict` and remembers which dictionary it showed.
void EditSpeechBaseDict(Workspace& workspace, std::int32_t listIndex, std::int32_t dictIndex);
// The shown dictionary's words become the non-empty cells of the grid's
// first column (rows `firstRow` up to, not including, `endRow`), with no
// file references; then the dictionary is listed again. A dictionary that no
// longer stands where it was shown is refused, and so is a range of no rows.
void CommitSpeechBaseDict(Workspace& workspace);
void CommitSpeechBaseDictRange(Workspace& workspace, std::int32_t endRow, std::int32_t startRow);
