#pragma once

#include "console/progress.h"

// Finds acoustic events in the samples of a speech file by chains of
// operators and functionals.
class OperationAnalysis {
  public:
    AProgress progress{"вычисление операторов и функционалов", 2};
};
