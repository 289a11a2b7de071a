#pragma once

#include "console/progress.h"

// Makes word patterns from the words of speech files. All its inputs come as
// arguments.
class StampFormer {
  public:
    AProgress progress{"формирование эталонов", 2};
};
