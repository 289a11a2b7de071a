#pragma once

#include "console/progress.h"

// Converts the samples of a speech file between the PCM bytes of its WAV file
// and the vector of samples that every later stage reads.
class SampleConverter {
  public:
    // Decoding into floats, then storing in the target format.
    AProgress progress{"конвертирование формата отсчетов", 2};
};
