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

// Lists the people of a people dictionary of a text on the page "Люди" and
// shows the text with each person's words in lime and bold; remembers the
// pair as the shown people list. The indices are the caller's to check; word
// indices outside the text's spans are not drawn.
void ShowHumanSet(Workspace& workspace, std::int32_t textIndex, std::int32_t humanIndex);
// The same for the vehicles of a vehicle dictionary, on the page "Транспорт".
void ShowTransportSet(Workspace& workspace, std::int32_t textIndex, std::int32_t vehicleIndex);

// Proper-name extraction into selection `setIndex` of the text, confirming
// with word dictionary `applyIndex` and ignoring `denialIndex`, name parts
// from people dictionary `humanIndex`; then shows the selection. Fails with
// "просто добавьте структуризацию" for a text without word spans. The indices
// are the caller's to check.
void DetectNames(Workspace& workspace, std::int32_t textIndex, std::int32_t setIndex,
                 std::int32_t applyIndex, std::int32_t denialIndex, std::int32_t humanIndex);
