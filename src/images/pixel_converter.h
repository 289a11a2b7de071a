#pragma once

#include "console/progress.h"

// Turns the picture of an image from one pixel format into another.
class PixelConverter {
  public:
    AProgress progress{"конвертирование формата записи пикселов", 1};
};
