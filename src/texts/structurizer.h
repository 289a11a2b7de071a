#pragma once

#include "console/progress.h"

// Splits a text into word, paragraph and sentence spans.
class Structurizer {
  public:
    AProgress progress{"структуризация текста", 2};
};
