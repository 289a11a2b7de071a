#pragma once

#include "console/progress.h"

// Changes a feature from one kind to another. It has no parameters.
class FeatureConverter {
  public:
    AProgress progress{"конвертирование типов ВП", 2};
};
