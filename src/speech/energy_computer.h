#pragma once

#include <cstdint>

#include "console/progress.h"

class CommonEnergy;
class DiffSpeech;
class ProgressController;
class SpeechFile;
class SpeechFileList;
class Workspace;

// Computes the energy contours of differentiated samples. Every parameter
// comes with the command.
class EnergyComputer {
  public:
    // Fills `result` with one windowed magnitude sum of the differences per
    // frame: a window of kind `windowType` (a WindowTypes code) and `window`
    // samples, frames every `step` × 100 us. A value that sticks out between
    // its neighbours is replaced by their mean, so single spikes do not split
    // a word. A window of 0 copies every frame's difference value. With
    // `dump` set the input, the window and the contour are written to
    // "energy_in.dat", "energy_window.dat" and "energy_out.dat" in the
    // current directory. `controller` may be null.
    void PseudoEnergy(const SpeechFile& file, const DiffSpeech& source, CommonEnergy& result,
                      std::int32_t windowType, std::int32_t window, std::int32_t step,
                      ProgressController* controller, bool dump = false);

    // The same windowed sum without the replacement of spikes; the source
    // must be loaded, and the contour's window field is left as it was.
    void ShortEnergy(const SpeechFile& file, const DiffSpeech& source, CommonEnergy& result,
                     std::int32_t windowType, std::int32_t window, std::int32_t step,
                     ProgressController* controller, bool dump = false);

    // For every speech file of the list, issues the commands that create an
    // energy contour and compute it from the file's last differentiated
    // samples.
    void MultiPseudoEnergy(Workspace& workspace, const SpeechFileList& list, std::int32_t listIndex,
                           std::int32_t windowType, std::int32_t window, std::int32_t step);
    void MultiShortEnergy(Workspace& workspace, const SpeechFileList& list, std::int32_t listIndex,
                          std::int32_t windowType, std::int32_t window, std::int32_t step);

    AProgress progress{"расчет энергии РС", 1};
};
