#pragma once

#include "console/progress.h"

// Finds proper names in a Russian text and gathers them into people.
class Tamr_names_detector {
  public:
    AProgress progress{"детекция имен собственных и выделение имен людей", 1};
};
