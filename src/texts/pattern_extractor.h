#pragma once

#include <cstdint>

#include "console/progress.h"

class ProgressController;
class Tamr_Buffer;

// Collects the endings of a text's words into a word selection.
class PatternExtractor {
  public:
    // Adds to selection `set` of the text every ending of at most `maxLength`
    // characters of every letter span i, longest first, with category 7,
    // subtype i and the pair (i, i); the selection is not emptied first.
    void ExtractSuffixes(Tamr_Buffer& text, std::int32_t set, std::int32_t maxLength,
                         ProgressController* reporter);

    AProgress progress{"выделение последовательностей в тексте", 2};
};
