#pragma once

// The arithmetic that the spectrum and feature normalisers and converters
// share: frame lengths, maxima over a whole slice or within each word, and
// the decibel scale.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "console/serializer.h"

struct AProgress;
class ProgressController;
class SpeechFile;
class SpeechFileList;
class Workspace;

namespace frame_normalization {

// Maximum kinds.
inline constexpr std::int32_t kElementMaximum = 1;
inline constexpr std::int32_t kFrameMaximum = 2;

// The failure texts of one normaliser.
struct Texts {
    const char* reversedWord;  // a word ends before it begins
    const char* beyondEnd;     // a word lies at or past the last frame
    const char* zeroStep;      // the frames have no step to place the words by
    const char* noData;        // the slice has no frames
};

// The Euclidean length: squares in double added to a float sum, the root in
// double rounded to float.
float Length(std::span<const float> frame);

// Divides `source` by its maximum into `target` (emptied first), in two
// progress stages counted in `unit`. `kind` must be one of the two above.
void Global(const FrameTable& source, FrameTable& target, std::int32_t kind, const char* unit,
            AProgress& progress, ProgressController* controller, const Texts& texts);

// The same within each word of `words` (first and last sample), the frames
// a / step to b / step of each, one after another into `target`. Every word
// is checked before `target` is touched.
void InWord(const FrameTable& source, FrameTable& target, const IntPairs& words, std::int32_t step,
            std::int32_t kind, const char* unit, AProgress& progress,
            ProgressController* controller, const Texts& texts);

// 20 log10(x + 1); values of -1 and below, which have no logarithm, give 0.
float Decibels(float x);
// Its inverse, 10^(0.05 x) - 1, held to the float range.
float FromDecibels(float x);

// The word borders a batch normalises a file within: the first attached
// ones, else the last; the file must hold some.
std::int32_t ChosenBorders(const SpeechFile& file);

// A batch without new objects: for every file i of `list`, issues the lines
// of `lines`; with `inWord` a file without word borders is named and skipped.
// Then prints `closing`, the number of files of the list and " файлов".
void ForEachFile(
    Workspace& workspace, const SpeechFileList& list, bool inWord,
    const std::function<std::vector<std::string>(const SpeechFile& file, std::size_t i)>& lines,
    const std::string& closing);

}  // namespace frame_normalization
