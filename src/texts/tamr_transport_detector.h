#pragma once

#include "console/progress.h"

// Marks vehicle numbers, kinds and makes in a text and builds vehicle records
// from them.
class Tamr_transport_detector {
  public:
    AProgress progress{"детекция и выделение транспорта", 1};
};
