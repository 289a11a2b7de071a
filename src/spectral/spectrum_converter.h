#pragma once

#include "console/progress.h"

// Derives one kind of spectral data of a spectrum from another. It has no
// parameters.
class SpectrumConverter {
  public:
    AProgress progress{"конвертирование типов спектров", 2};
};
