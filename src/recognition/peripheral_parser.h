#pragma once

#include <cstdint>

#include "console/progress.h"

// Imports a hidden Markov model from an HTK model file into a word model of
// a pattern list and a Gauss-mixture codebook of a codebook list. The
// targets are set by the "set periparser" commands; -1 is none chosen, which
// the import refuses like any index that addresses nothing.
class PeripheralParser {
  public:
    std::int32_t OutIndex = -1;       // pattern list receiving the word model
    std::int32_t OutUnderIndex = -1;  // word model in that list
    std::int32_t CodeIndexList = -1;  // codebook list receiving the mixtures
    std::int32_t CodeIndex = -1;      // Gauss-mixture codebook in that list

    AProgress progress{"загрузка данных из файлов внешнего формата", 2};
};
