#pragma once

#include "console/progress.h"

// Fills a speech file with a synthetic signal (silence or a sine) instead of
// a recording.
class WaveGenerator {
  public:
    AProgress progress{"генерация звуковых сигналов", 2};
};
