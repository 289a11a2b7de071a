#pragma once

#include "console/progress.h"

// Divides the amplitude or log frames of a spectrum by a maximum over the
// whole signal or within each word. It has no parameters.
class SpectrumNormalizer {
  public:
    AProgress progress{"нормирование спектра", 2};
};
