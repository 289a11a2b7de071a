#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/progress.h"

class ProgressController;
class SpeechFile;
class SpeechFileList;
class Workspace;

// Fills a speech file with a synthetic signal (silence or a sine) instead of
// a recording. The signal goes into the float samples; the file holds no PCM
// bytes afterwards.
class WaveGenerator {
  public:
    // Clears the file and fills it with `length` ms of the signal at
    // `sampleRate`. "sine" takes the period and phase in microseconds and the
    // amplitude; "silence" disregards its parameters, since a command line
    // always carries at least one.
    void Generate(const std::string& type, SpeechFile& file, std::int32_t sampleRate,
                  std::int32_t length, const std::vector<std::int32_t>& parameters,
                  ProgressController& controller);
    // Both take a file whose samples are already sized.
    void GenerateSilence(SpeechFile& file, ProgressController& controller);
    void GenerateSine(SpeechFile& file, std::int32_t period, std::int32_t phase,
                      std::int32_t amplitude, ProgressController& controller);

    // Issues one "generate signal" command per speech file of the list.
    void MultiGenerate(Workspace& workspace, const std::string& type, const SpeechFileList& list,
                       std::int32_t listIndex, std::int32_t sampleRate, std::int32_t length,
                       const std::vector<std::int32_t>& parameters);

    AProgress progress{"генерация звуковых сигналов", 2};

  private:
    // Runs `sample(i)` for every sample with progress reports, and books the
    // run's cost on the file.
    template <class Sample>
    void Fill(SpeechFile& file, const char* stage, ProgressController& controller, Sample sample);
};
