#pragma once

#include <cstdint>

class Workspace;

// Shows a word selection of a text on the dictionary window's page "Выборка"
// and remembers it as the shown selection: one row per word in byte order,
// with its category, its number of occurrences and the row's 0-based number.
// The indices are the caller's to check.
void ShowWordSet(Workspace& workspace, std::int32_t textIndex, std::int32_t setIndex);

// Gives the text a new selection "generated_check_set" of all its word spans
// with their positions, reports its index to the code that issued the
// command, and shows it.
void CheckTextStructure(Workspace& workspace, std::int32_t textIndex);
