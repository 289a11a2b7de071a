#pragma once

#include "console/progress.h"

// The discrete wavelet transform. No command runs it: its settings commands
// are accepted and change nothing.
class WaveletTransform {
  public:
    AProgress progress{"дискретное вейвлет-преобразование", 2};
};
