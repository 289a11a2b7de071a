#pragma once

#include <cstdint>

#include "console/progress.h"

class Feature;
class ProgressController;
class SpeechFileList;
class Workspace;

// Changes a feature from one kind to another: between the band outputs of
// the spectrum and of the log spectrum in place, towards the kinds
// normalised over the whole signal by issuing the normalisation command. It
// has no parameters.
class FeatureConverter {
  public:
    // Converts `feature` (feature `featureIndex` of file `fileIndex` of list
    // `listIndex`) from FeatureTypes code `from` to `to`. Nothing happens when
    // the codes are equal or `to` is present already.
    void Convert(Workspace& workspace, Feature& feature, std::int32_t listIndex,
                 std::int32_t fileIndex, std::int32_t featureIndex, std::int32_t from,
                 std::int32_t to, ProgressController* controller);
    // Issues the conversion of the last feature of every file of `list`.
    void ConvertList(Workspace& workspace, const SpeechFileList& list, std::int32_t listIndex,
                     std::int32_t from, std::int32_t to);

    AProgress progress{"конвертирование типов ВП", 2};
};
