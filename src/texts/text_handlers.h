#pragma once

#include <cstdint>
#include <string>

class Tamr_Buffer;
class Workspace;

// Makes the work text list, empty and unnamed, and teaches the workspace to
// empty it when all lists are cleared.
void CreateWorkTextList(Workspace& workspace);

// Rewrite the objects window's texts page and text-lists page.
void RefreshTextGrid(Workspace& workspace);
void RefreshTextListGrid(Workspace& workspace);

// Loads a text file into a new text of the work text list. A file that does
// not load fails the command and adds nothing.
void LoadText(Workspace& workspace, const std::string& path);
// Reads a text-list file into a new text list, its texts into the work text
// list. A file that does not read whole, or holds more than the list, fails
// the command and adds nothing.
void RestoreTextList(Workspace& workspace, const std::string& path);
// Writes a text list to a text-list file, replacing the file only when the
// new one is whole; a bad index leaves the file alone, a failed write fails
// the command.
void SerialTextList(Workspace& workspace, std::int32_t listIndex, const std::string& path);

// Deletes a text of the work text list. The text lists lose their references
// to it, and the views that show texts keep showing the same texts.
void DeleteText(Workspace& workspace, std::int32_t index);

// Adds to the text the selection "generated_check_set" of every word span
// with its positions and returns the selection's index in the text.
std::int32_t AddStructureCheckSet(Tamr_Buffer& text);
