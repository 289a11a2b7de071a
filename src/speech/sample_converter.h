#pragma once

#include <cstdint>
#include <vector>

#include "console/bulk_memory.h"
#include "console/progress.h"

class ProgressController;
class SpeechFile;
class SpeechFileList;
class Workspace;

// Converts the samples of a speech file between the PCM bytes of its WAV file
// and the vector of samples that every later stage reads.
class SampleConverter {
  public:
    // Fills format `target` of the file from format `source` (SampleFormats
    // codes). Does nothing when the target is already present. `controller`
    // may be null: the run is then not shown.
    void Convert(SpeechFile& file, std::int32_t source, std::int32_t target,
                 ProgressController* controller);
    // Decodes format `source` into `values` (emptied first). A trailing
    // partial PCM sample is dropped.
    void ToIntermediate(SpeechFile& file, BulkVector<float>& values, std::int32_t source,
                        ProgressController* controller);
    // Stores `values` as format `target` and marks it present; the sample
    // vector takes the values over. PCM values outside the sample width's
    // range are clipped to it.
    void ToTarget(SpeechFile& file, BulkVector<float>& values, std::int32_t target,
                  ProgressController* controller);

    // Issues one "convert speech" command per speech file of the list.
    void MultiConvert(Workspace& workspace, const SpeechFileList& list, std::int32_t listIndex,
                      std::int32_t source, std::int32_t target);

    // Decoding into floats, then storing in the target format.
    AProgress progress{"конвертирование формата отсчетов", 2};
};
