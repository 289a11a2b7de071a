#pragma once

#include <cstdint>

#include "console/progress.h"

class ProgressController;
class Tamr_Buffer;

// Copies a text into another one without the characters of a symbol set.
class ExcludeFilter {
  public:
    // Empties `destination` (content, path, spans, sub-objects) and makes it
    // the bytes of `source` that are not in symbol set `set`, zero bytes
    // included, with the run's statistics. A set outside the table fails
    // before anything changes, and so does one text as both source and
    // destination (it would be emptied before it is read).
    void Exclude(Tamr_Buffer& source, Tamr_Buffer& destination, std::int32_t set,
                 ProgressController* reporter);

    AProgress progress{"исключение символов из текста", 2};
};
