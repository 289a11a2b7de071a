#pragma once

#include <cstdint>

#include "console/progress.h"

class ProgressController;
class Spectrum;
class SpeechFileList;
class WordBorders;
class Workspace;

// Spectrum sources of the normalisation.
inline constexpr std::int32_t kAmplitudeFrames = 1;
inline constexpr std::int32_t kLogFrames = 2;

// Divides the amplitude or log frames of a spectrum by a maximum over the
// whole signal or within each word. It has no parameters.
class SpectrumNormalizer {
  public:
    // Fills the normmax frames from the `source` slice divided by its largest
    // element (kind 1) or frame length (kind 2). `dump`: write the debug
    // files. Every refusal comes before the spectrum is touched.
    void NormalizeGlobal(Spectrum& spectrum, std::int32_t source, std::int32_t kind,
                         ProgressController* controller, bool dump);
    // The same within each word of `borders`, into the normword frames.
    void NormalizeInWord(Spectrum& spectrum, const WordBorders& borders, std::int32_t source,
                         std::int32_t kind, ProgressController* controller, bool dump);
    // Issue the single-file command for the last spectrum of every file of
    // `list`; the in-word form uses the attached borders, else the last ones,
    // and skips a file without borders.
    void NormalizeGlobalList(Workspace& workspace, const SpeechFileList& list,
                             std::int32_t listIndex, std::int32_t source, std::int32_t kind);
    void NormalizeInWordList(Workspace& workspace, const SpeechFileList& list,
                             std::int32_t listIndex, std::int32_t source, std::int32_t kind);

    AProgress progress{"нормирование спектра", 2};
};
