#pragma once

#include <cstdint>
#include <string>

class Workspace;

// The word, compatibility and association (AML) dictionaries: their pages
// of the objects window, their files and their views in the dictionary
// window.

// Show the objects window on the family's page and rewrite its grid.
void RefreshWordDictGrid(Workspace& workspace);
void RefreshCompatibilityDictGrid(Workspace& workspace);
void RefreshAssociativeAgregateGrid(Workspace& workspace);

// Read one dictionary file into a new dictionary of its list, report its
// index to the code that issued the command, rewrite the page and print
// "успешно загружен " and the path. A file that does not read whole fails
// the command and adds nothing.
void RestoreWordDict(Workspace& workspace, const std::string& path);
void RestoreCompatibilityDict(Workspace& workspace, const std::string& path);
void RestoreAssociativeAgregate(Workspace& workspace, const std::string& path);

// Write a dictionary to its file, which is replaced only when the new one is
// whole. A bad index is reported by a printed line and touches no file; a
// failed write fails the command.
void SerialWordDict(Workspace& workspace, std::int32_t index, const std::string& path);
void SerialCompatibilityDict(Workspace& workspace, std::int32_t index, const std::string& path);
void SerialAssociativeAgregate(Workspace& workspace, std::int32_t index, const std::string& path);

// The words of a dictionary on the dictionary window's page "Словарь", which
// is the word editor's grid; the index is the caller's to check.
void ShowWordDict(Workspace& workspace, std::int32_t index);
// Takes column 0 of the word grid, every non-empty cell, as the words of the
// shown dictionary and shows it again. Fails with "shown dict are unactual"
// when no dictionary of the list is shown.
void CommitWordDict(Workspace& workspace);
// One row per sentence of every word, with the word's entry number.
void ShowCompatibilityDict(Workspace& workspace, std::int32_t index);
// One direction of the counts (page "AML") or of the weights (page "AML(n)").
void ShowAssociations(Workspace& workspace, std::int32_t index, bool russian);
void ShowNormedAssociations(Workspace& workspace, std::int32_t index, bool russian);
