#pragma once

#include "console/progress.h"

// Copies a text into another one without the characters of a symbol set.
class ExcludeFilter {
  public:
    AProgress progress{"исключение символов из текста", 2};
};
