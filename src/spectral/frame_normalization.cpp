/*
 * Normalises a table of frames by a maximum: either one maximum over the whole table, or one
 * maximum per word span. It also converts values to and from a decibel scale. Global and InWord
 * both check their input, open two progress stages, and clear and size the target. Then they make
 * one pass that raises the maximum and a second pass that writes each frame divided by it.
 * ForEachFile walks a speech file list, skipping files without word borders when asked.
 */
#include "spectral/frame_normalization.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "console/comm_console.h"
#include "console/failure.h"
#include "console/progress.h"
#include "console/workspace.h"
#include "speech/file_batch.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"

namespace frame_normalization {

namespace {

// Index 0 names the whole-table run and index 1 the per-word run; BeginRun picks by that index, so
// both arrays must keep this order.
constexpr const char* kFindStage[] = {"нормирование к глобальному максимуму: поиск максимума",
                                      "нормирование к максимуму в слове: поиск максимума"};
constexpr const char* kDivideStage[] = {"нормирование к глобальному максимуму: приведение к мах",
                                        "нормирование к максимуму в слове: приведение к мах"};

// Raises `maximum` to the largest absolute element with kElementMaximum, or to the frame's length
// with any other kind; it never lowers it. For {3, -4} the first gives 4 and the second 5.
void Raise(float& maximum, std::span<const float> frame, std::int32_t kind) {
    if (kind == kElementMaximum) {
        for (const float e : frame) {
            const double magnitude = std::fabs(static_cast<double>(e));
            if (magnitude > maximum) maximum = static_cast<float>(magnitude);
        }
    } else {
        const float length = Length(frame);
        if (length > maximum) maximum = length;
    }
}

// Adds `frame` divided by `maximum` to `target`. A maximum of 0 belongs to a
// frame of zeros, which stays as it is.
void AddDivided(std::span<const float> frame, float maximum, FrameTable& target) {
    const std::span<float> result = target.AddRow(frame.size());
    for (std::size_t k = 0; k < frame.size(); ++k)
        result[k] = maximum > 0.0f ? frame[k] / maximum : frame[k];
}

// Empties `target` for `rows` rows as long as those of `source`.
void Prepare(const FrameTable& source, FrameTable& target, std::size_t rows) {
    // Reading source.front() needs a non-empty source, which both callers check before calling.
    target.clear();
    target.reserve(rows, source.front().size());
}

void BeginRun(AProgress& progress, bool inWord, const char* unit) {
    progress.Begin();
    progress.AddStage(kFindStage[inWord ? 1 : 0], unit);
    progress.AddStage(kDivideStage[inWord ? 1 : 0], unit);
}

}  // namespace

// Example: {3, 4} sums 9 + 16 = 25 and returns 5; an empty frame returns 0.
float Length(std::span<const float> frame) {
    float sum = 0.0f;
    for (const float e : frame)
        sum = static_cast<float>(static_cast<double>(sum) + std::pow(static_cast<double>(e), 2.0));
    return static_cast<float>(std::pow(static_cast<double>(sum), 0.5));
}

void Global(const FrameTable& source, FrameTable& target, std::int32_t kind, const char* unit,
            AProgress& progress, ProgressController* controller, const Texts& texts) {
    if (source.empty()) throw Failure(texts.noData);
    BeginRun(progress, false, unit);
    Prepare(source, target, source.size());
    const auto total = static_cast<std::int32_t>(source.size());
    progress.StartCount(total);
    // Every maximum must be known before any frame is divided, hence two full passes over the
    // source.
    float maximum = 0.0f;
    for (std::int32_t i = 0; i < total; ++i) {
        Raise(maximum, source[static_cast<std::size_t>(i)], kind);
        ReportProgress(progress, i, controller);
    }
    ++progress.Stage;
    progress.StartCount(total);
    for (std::int32_t i = 0; i < total; ++i) {
        AddDivided(source[static_cast<std::size_t>(i)], maximum, target);
        ReportProgress(progress, i, controller);
    }
}

void InWord(const FrameTable& source, FrameTable& target, const IntPairs& words, std::int32_t step,
            std::int32_t kind, const char* unit, AProgress& progress,
            ProgressController* controller, const Texts& texts) {
    if (source.empty()) throw Failure(texts.noData);
    if (step <= 0) throw Failure(texts.zeroStep);
    // Words are given in samples, so their bound is frames times step, computed in 64 bits so the
    // product cannot overflow.
    const std::int64_t end = static_cast<std::int64_t>(source.size()) * step;
    std::int32_t total = 0;
    for (const auto& [a, b] : words) {
        if (b < a) throw Failure(texts.reversedWord);
        // With b below `end`, b / step is a valid frame index: 5 frames and step 10 give end 50,
        // and a word (25, 47) covers frames 2 to 4.
        if (a < 0 || a >= end || b >= end) throw Failure(texts.beyondEnd);
        total += (b - a) / step;
    }
    // Progress begins only after every word has passed the checks, so failing words leave the
    // progress untouched as well.
    BeginRun(progress, true, unit);
    std::size_t rows = 0;
    // One row per frame of each word; frames shared by overlapping words are written once per
    // word.
    for (const auto& [a, b] : words) rows += static_cast<std::size_t>(b / step - a / step + 1);
    Prepare(source, target, rows);
    progress.StartCount(total);
    // Each word gets its own maximum, starting at 0.
    std::vector<float> maxima(words.size(), 0.0f);
    std::int64_t done = 0;
    for (std::size_t w = 0; w < words.size(); ++w)
        for (std::int32_t f = words[w].first / step; f <= words[w].second / step; ++f) {
            Raise(maxima[w], source[static_cast<std::size_t>(f)], kind);
            ReportProgress(progress, ++done, controller);
        }
    ++progress.Stage;
    progress.StartCount(total);
    done = 0;
    for (std::size_t w = 0; w < words.size(); ++w)
        for (std::int32_t f = words[w].first / step; f <= words[w].second / step; ++f) {
            AddDivided(source[static_cast<std::size_t>(f)], maxima[w], target);
            ReportProgress(progress, done++, controller);
        }
}

float Decibels(float x) {
    // The negated test also sends NaN to 0. Example: x = 9 gives 20 log10(10) = 20.
    if (!(x > -1.0f)) return 0.0f;
    return static_cast<float>(20.0 * std::log10(static_cast<double>(x) + 1.0));
}

float FromDecibels(float x) {
    // Example: x = 20 gives 10 - 1 = 9, undoing Decibels; results past the float range are held to
    // its maximum.
    const double value = std::pow(10.0, 0.05 * static_cast<double>(x)) - 1.0;
    const double limit = std::numeric_limits<float>::max();
    return static_cast<float>(value > limit ? limit : value);
}

std::int32_t ChosenBorders(const SpeechFile& file) {
    // Scans in order, so the lowest attached index wins.
    for (std::size_t b = 0; b < file.borders.size(); ++b)
        if (file.borders[b]->attached) return static_cast<std::int32_t>(b);
    return static_cast<std::int32_t>(file.borders.size()) - 1;
}

void ForEachFile(
    Workspace& workspace, const SpeechFileList& list, bool inWord,
    const std::function<std::vector<std::string>(const SpeechFile& file, std::size_t i)>& lines,
    const std::string& closing) {
    std::int32_t done = 0;
    // A stop request is checked before each file, so the file in progress finishes and the
    // remaining ones are left.
    for (std::size_t i = 0; i < list.files.size() && !workspace.console.StopRequested(); ++i) {
        file_batch::ShowFile(workspace, i, list.files.size());
        const SpeechFile& file = *list.files[i];
        // A file without borders is reported and skipped, yet still counted in `done`.
        if (inWord && file.borders.empty()) {
            workspace.commConsole->Print("у файла с речью индекс " + std::to_string(i) +
                                         " нет границ слов");
            ++done;
            continue;
        }
        if (IssueLines(workspace, lines(file, i))) ++done;
    }
    // Every file reached counts, whatever its lines did, but one a stop cut
    // short.
    workspace.commConsole->Print(closing + std::to_string(done) + " файлов");
}

}  // namespace frame_normalization
