#pragma once

#include <cstdint>

#include "console/progress.h"

class FVPattern;
class Feature;
class SpeechFile;
class SpeechFileList;
class WordBorders;
class Workspace;

// `StampFormer` source kinds: the feature buffer a pattern is cut from.
inline constexpr std::int32_t kPatternFromRaw = 1;
inline constexpr std::int32_t kPatternFromGlobalMax = 2;
inline constexpr std::int32_t kPatternFromWordMax = 3;

// Makes word patterns from the words of speech files.
class StampFormer {
  public:
    // Fills `pattern` with the feature vectors of word `word` of `file`,
    // cut from the buffer `source` of `feature` between the word's borders,
    // and with the word, speaker, file, description and cost. A word number
    // outside the borders or the file's words leaves the pattern alone.
    void MakePattern(const Feature& feature, const WordBorders& borders, const SpeechFile& file,
                     FVPattern& pattern, std::int32_t word, std::int32_t source,
                     ProgressController* controller);

    // Makes a pattern of every word of every file of `list` (index
    // `listIndex`) into pattern list `patternListIndex` by typed commands: per
    // word a create line, then a make line on the file's last feature object
    // and last word-borders object.
    void MakePatternList(Workspace& workspace, const SpeechFileList& list, std::int32_t listIndex,
                         std::int32_t patternListIndex, std::int32_t source) const;

    AProgress progress{"формирование эталонов", 2};
};
