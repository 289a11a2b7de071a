#pragma once

#include <cstdint>

#include "console/progress.h"

class ProgressController;
class Spectrum;
class SpeechFileList;
class Workspace;

// Derives one kind of spectral data of a spectrum from another: directly,
// through a spectrum normalisation command, or through two conversion
// commands, each issued for the same spectrum. It has no parameters.
class SpectrumConverter {
  public:
    // Converts `spectrum` (spectrum `spectrumIndex` of file `fileIndex` of
    // list `listIndex`) from SpectralTypes code `from` to `to`. Nothing
    // happens when the codes are equal or `to` is present already.
    void Convert(Workspace& workspace, Spectrum& spectrum, std::int32_t listIndex,
                 std::int32_t fileIndex, std::int32_t spectrumIndex, std::int32_t from,
                 std::int32_t to, ProgressController* controller, bool dump);
    // Issues the conversion of the last spectrum of every file of `list`.
    void ConvertList(Workspace& workspace, const SpeechFileList& list, std::int32_t listIndex,
                     std::int32_t from, std::int32_t to);

    AProgress progress{"конвертирование типов спектров", 2};

  private:
    void Direct(Spectrum& spectrum, std::int32_t from, std::int32_t to,
                ProgressController* controller, bool dump);
};
