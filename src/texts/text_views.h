#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ui/rich_edit.h"

class Workspace;

// Which paragraph pairing the markers of a drawn text show.
enum class Pairing { kNone = 0, kRussian = 1, kEnglish = 2 };

// Draws a text into a rich edit: one line per carriage return, line feeds and
// zero bytes skipped; with markers, a line "[#n - m]" before the line in
// which paragraph n begins, m being the paragraph of the other text paired
// with it. Records in `lineStarts` the position at which each line starts.
void renderTextLines(Workspace& workspace, std::int32_t textIndex, ui::RichEdit& edit,
                     std::vector<std::int32_t>& lineStarts, bool markers, Pairing pairing);

// The text on the text window's page "Текст".
void ShowText(Workspace& workspace, std::int32_t textIndex);
// Colours and emboldens the characters of the text shown on page "Текст"
// from text position `first` to `last`, both included. Positions are mapped to
// the edit's lines and columns past the carriage returns that end lines and
// the line feeds and zero bytes that are not drawn; positions outside the
// text are passed over.
void highlightTextRange(Workspace& workspace, std::int32_t first, std::int32_t last,
                        std::uint32_t colour);
// The same for several ranges, the text read once.
void HighlightTextRanges(Workspace& workspace,
                         const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges,
                         std::uint32_t colour);
// The colour of the found people and vehicles: red 0, green 255, blue 0.
inline constexpr std::uint32_t kLime = 0x00FF00;

// The text as the English or the Russian text of the page of paired texts;
// unless the pairing is kept, both pairings are emptied.
void ShowEnglishText(Workspace& workspace, std::int32_t textIndex, bool keepPairing);
void ShowRussianText(Workspace& workspace, std::int32_t textIndex, bool keepPairing);

// Rebuilds the text from the edited lines of its view on the page of paired
// texts: marker lines become paragraph breaks, lines of fewer than two
// characters are dropped, and the paragraphs are found again.
void RegenerateText(Workspace& workspace, std::int32_t textIndex, ui::RichEdit& edit, bool russian);
