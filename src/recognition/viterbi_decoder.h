#pragma once

#include <cstdint>

#include "console/progress.h"

// Recognises the words of a speech file with hidden Markov word models. It
// takes every input from the settings below, which the "set viterbi"
// commands fill; -1 is not set, and a run refuses every index that
// addresses nothing.
class ViterbiDecoder {
  public:
    std::int32_t Index = -1;      // speech-file list
    std::int32_t SIndex = -1;     // speech file in that list
    std::int32_t FIndex = -1;     // feature of that file
    std::int32_t BIndex = -1;     // word borders of that file
    std::int32_t PlIndex = -1;    // pattern list holding the word models
    std::int32_t HIndex = -1;     // hypotheses of that file receiving the result
    std::int32_t ApslIndex = -1;  // codebook list
    std::int32_t GIndex = -1;     // Gauss-mixture codebook in that list
    std::int32_t Algorithm = -1;  // a ViterbiAlgTypes code
    std::int32_t Src = -1;        // feature source, a ViterbiSRCTypes code
    std::int32_t Outs = 1;        // hypotheses kept per word

    AProgress progress{"оценка вероятности порождения алгоритмом Витерби", 2};
};
