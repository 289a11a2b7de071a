#pragma once

#include "console/progress.h"

// Collects the endings of a text's words into a word selection.
class PatternExtractor {
  public:
    AProgress progress{"выделение последовательностей в тексте", 2};
};
