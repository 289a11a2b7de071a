#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console/comm_console.h"
#include "console/failure.h"
#include "console/list_file.h"
#include "console/name_tables.h"
#include "console/serializer.h"
#include "console/workspace.h"
#include "speech/contour_frames.h"
#include "speech/file_batch.h"
#include "speech/number_text.h"
#include "speech/pause_detector.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"

namespace {

// The whole part of `value`; one beyond the 64-bit range (or not a number)
// keeps the general form instead of overflowing the conversion.
std::string WholeText(float value) {
    const double whole = std::trunc(static_cast<double>(value));
    if (std::fabs(whole) < 9.0e18) return std::to_string(static_cast<std::int64_t>(whole));
    return GeneralText(whole, 7);
}

// Milliseconds as samples: whole samples per millisecond times the time.
std::int64_t MsToSamples(const SpeechFile& file, std::int32_t ms) {
    return static_cast<std::int64_t>(file.tag.sampleRate / 1000) * ms;
}

// Clears the record for a run counted in energy values, and empties the
// target: its previous pairs and its attach-file mark go.
void Begin(AProgress& progress, WordBorders& result, std::int64_t total) {
    progress.Begin();
    result.computeMs = 0;
    result.predictedMs = 0;
    progress.AddStage("расчет границ слов", "отсчет энергии");
    progress.StartCount(static_cast<std::int32_t>(total));
    result.Unload();
    result.wordBorders.clear();
    result.speechBorders.clear();
    result.loaded = true;
}

void Dump(const CommonEnergy& energy, const WordBorders& result) {
    SaveTraceFile("borderin.dat", [&](Serializer& in) { in.WriteFloats(energy.values); });
    SaveTraceFile("borderout.dat", [&](Serializer& out) { out.WriteIntPairs(result.wordBorders); });
}

}  // namespace

void PauseDetector::EstimateByEnergy(const SpeechFile& file, const CommonEnergy& energy,
                                     WordBorders& result, float threshold, std::int32_t minWordMs,
                                     std::int32_t minPauseMs, std::int32_t noiseMs,
                                     ProgressController* controller, bool dump) {
    const std::vector<float>& v = energy.values;
    const auto e = static_cast<std::int64_t>(v.size());
    const auto n = static_cast<std::int64_t>(file.samples.size());
    // Without samples the contour maps to no position at all.
    if (e == 0 || n == 0) throw Failure("PauseDetector: отсчетов длины волны нет");
    if (!(threshold >= 1.0f)) throw Failure("PauseDetector: значения порога некорректны");
    const std::int64_t w = MsToSamples(file, minWordMs);
    const std::int64_t p = MsToSamples(file, minPauseMs);
    const std::int64_t q = MsToSamples(file, noiseMs);
    const auto frames = [&](std::int64_t samples) {
        return static_cast<std::int64_t>(static_cast<__int128>(e) * samples / n);
    };
    // A noise time shorter than one energy value would average nothing.
    const std::int64_t qF = frames(q);
    if (qF < 1 || qF >= e) throw Failure("PauseDetector: время замера фона некорректно");
    const std::int64_t wF = frames(w);
    const std::int64_t pF = frames(p);
    if (wF < 0 || wF >= e || pF < 0 || pF >= e)
        throw Failure("PauseDetector: значения минимальных длин некорректны");

    Begin(progress, result, e);
    result.history = "детектор пауз по длине волны:\nпорог " + GeneralText(threshold, 7) +
                     "\nмин.длина слова " + std::to_string(minWordMs) + " мс,\n мин.длина паузы " +
                     std::to_string(minPauseMs) + " мс,\n время замера фона " +
                     std::to_string(noiseMs) + "\n" + energy.history;

    float sum = 0.0f;
    for (std::int64_t j = 0; j < qF; ++j) sum += v[static_cast<std::size_t>(j)];
    const float level = threshold * (sum / static_cast<float>(qF));

    IntPairs& words = result.wordBorders;
    std::int32_t start = 0;  // 0 while no word is open
    for (std::int64_t j = 0; j < e; ++j) {
        ReportProgress(progress, j, controller);
        const float value = v[static_cast<std::size_t>(j)];
        const auto position = static_cast<std::int32_t>(n * j / e);
        if (start == 0 && value > level) {
            start = position;
        } else if (start != 0 && value < level) {
            words.emplace_back(start, position);
            result.speechBorders.emplace_back(start, position);
            start = 0;
        }
    }
    // A word that runs to the end of the recording is a word too.
    if (start != 0) {
        words.emplace_back(start, static_cast<std::int32_t>(n - 1));
        result.speechBorders.emplace_back(start, static_cast<std::int32_t>(n - 1));
    }

    std::erase_if(words, [w](const auto& word) { return word.second - word.first < w; });
    for (std::size_t k = 1; k < words.size();) {
        if (words[k].first - words[k - 1].second < p) {
            words[k - 1].second = words[k].second;
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            ++k;
        }
    }

    FinishRun(progress, result, controller);
    if (dump) Dump(energy, result);
}

void PauseDetector::EstimateByEnergyAndCrossings(const SpeechFile& file, const CommonEnergy& energy,
                                                 WordBorders& result, const ZeroCross& crossings,
                                                 ProgressController* controller, bool dump) {
    const std::vector<float>& ev = energy.values;
    const std::vector<float>& zv = crossings.values;
    if (ev.empty()) throw Failure("PauseDetector: отсчетов длины волны нет");
    if (zv.empty()) throw Failure("PauseDetector: отсчетов пересечений уровня нет");
    if (!(ETreshold >= 1.0f)) throw Failure("PauseDetector: значения порога некорректны");
    const auto n = static_cast<std::int64_t>(file.samples.size());
    const std::int64_t w = MsToSamples(file, MinWordLen);
    const std::int64_t p = MsToSamples(file, MaxPauseLen);
    const std::int64_t s = MsToSamples(file, NoisePass);
    const std::int64_t q = MsToSamples(file, NoiseETime);
    const std::int64_t x = MsToSamples(file, ExtLen);
    const std::int64_t all = w + p + s + q + x;
    if (all < 0 || all >= n) throw Failure("PauseDetector: времена настроек некорректны");

    const auto e = static_cast<std::int64_t>(ev.size());
    const auto z = static_cast<std::int64_t>(zv.size());
    const float rE = static_cast<float>(n) / static_cast<float>(e);
    const float rZ = static_cast<float>(n) / static_cast<float>(z);
    // The float ratios may round so that a position maps one value past the
    // end; single times may be negative while their sum is not.
    const auto at = [](const std::vector<float>& values, double index) {
        const auto last = static_cast<std::int64_t>(values.size()) - 1;
        const auto k =
            std::clamp(static_cast<std::int64_t>(std::trunc(index)), std::int64_t{0}, last);
        return values[static_cast<std::size_t>(k)];
    };

    const std::int64_t first = std::max(s + q, std::int64_t{0});
    Begin(progress, result, n - s - q);
    result.history = "детектор пауз: " + NameOfCode(EnumerationNames().dbMeans, 2, "") +
                     "\nпорог " + GeneralText(ETreshold, 7) + "\nмин.длина слова " +
                     std::to_string(MinWordLen) + " мс,\n мин.длина паузы " +
                     std::to_string(MaxPauseLen) + " мс,\n время замера фона " +
                     std::to_string(NoiseETime) + " мс,\n время пропуска фона " +
                     std::to_string(NoisePass) + " мс,\n пороговое количество пересечений уровня " +
                     WholeText(ZeroTresh) + " мс,\n длина отрезка слова, вылезающего за границы " +
                     std::to_string(ExtLen) + "\n" + energy.history;

    float noise = 0.0f;
    for (auto k = static_cast<std::int64_t>(std::trunc(static_cast<float>(s) / rE));
         static_cast<float>(k) < static_cast<float>(s + q) / rE && k < e; ++k)
        if (k >= 0) noise = std::max(noise, ev[static_cast<std::size_t>(k)]);
    const float level = ETreshold * noise;

    bool open = false;
    std::int64_t c = -1;      // samples since the segment opened; -1 not counting
    std::int64_t pause = -1;  // samples since the last long segment closed
    std::int64_t a = 0;
    std::int64_t b = 0;
    std::int64_t g = 0;
    const auto record = [&](std::int64_t from, std::int64_t to) {
        result.wordBorders.emplace_back(static_cast<std::int32_t>(from),
                                        static_cast<std::int32_t>(to));
    };
    for (std::int64_t i = first; i < n; ++i) {
        ReportProgress(progress, i, controller);
        const float ei = at(ev, static_cast<double>(static_cast<float>(i) / rE));
        const float zi = at(zv, static_cast<double>(static_cast<float>(i) / rZ));
        if (c != -1) ++c;
        if (pause != -1) ++pause;
        if (!open) {
            if (ei >= level || zi >= ZeroTresh) {
                open = true;
                g = i;
                if (c == -1 && pause == -1) a = std::max(i - x, std::int64_t{0});
                c = 0;
            } else if (pause > p) {
                record(a, b);
                c = -1;
                pause = -1;
            }
        } else if (ei <= level && zi <= ZeroTresh) {
            open = false;
            b = std::min(i + x, n - 1);
            if (c > w)
                pause = 0;
            else
                c = -1;
            result.speechBorders.emplace_back(static_cast<std::int32_t>(g),
                                              static_cast<std::int32_t>(i));
        }
    }
    // The end of the recording closes what is still open: a segment ends at
    // the last sample, and a word that is pending or long enough is kept.
    if (open) {
        b = n - 1;
        result.speechBorders.emplace_back(static_cast<std::int32_t>(g),
                                          static_cast<std::int32_t>(b));
        if (c > w) pause = 0;
    }
    if (pause != -1) record(a, b);

    FinishRun(progress, result, controller);
    if (dump) Dump(energy, result);
}

void PauseDetector::EstimateGeneral(const SpeechFile& file, WordBorders& result,
                                    ProgressController* controller, bool dump) {
    const auto energyAt = [&]() -> const CommonEnergy& {
        if (EIndex < 0 || static_cast<std::size_t>(EIndex) >= file.energies.size())
            throw Failure("PauseDetector: неверный индекс объекта энергии");
        return *file.energies[static_cast<std::size_t>(EIndex)];
    };
    if (DetectMean == 1) {
        EstimateByEnergy(file, energyAt(), result, ETreshold, MinWordLen, MaxPauseLen, NoiseETime,
                         controller, dump);
    } else if (DetectMean == 2) {
        const CommonEnergy& energy = energyAt();
        if (ZIndex < 0 || static_cast<std::size_t>(ZIndex) >= file.zeroCrosses.size())
            throw Failure("PauseDetector: неверный индекс объекта пересечений уровня");
        EstimateByEnergyAndCrossings(file, energy, result,
                                     *file.zeroCrosses[static_cast<std::size_t>(ZIndex)],
                                     controller, dump);
    } else {
        throw Failure("PauseDetector: индекс метода говорит о мистическом алгоритме детекции?");
    }
}

void PauseDetector::MultiEstimateByEnergy(Workspace& workspace, const SpeechFileList& list,
                                          std::int32_t listIndex, float threshold,
                                          std::int32_t minWordMs, std::int32_t minPauseMs,
                                          std::int32_t noiseMs) {
    file_batch::Run(
        workspace, list, listIndex, "borders", "_borders",
        [&](const SpeechFile& file, const std::string& address, std::int32_t created) {
            return std::vector<std::string>{
                ">estimate speech borders pseudoenergy " + address + " " +
                file_batch::Last(file.energies) + " " + std::to_string(created) + " " +
                GeneralText(threshold, 7) + " " + std::to_string(minWordMs) + " " +
                std::to_string(minPauseMs) + " " + std::to_string(noiseMs)};
        },
        "рассчитаны границы слов у ");
}

void PauseDetector::MultiEstimateGeneral(Workspace& workspace, const SpeechFileList& list,
                                         std::int32_t listIndex) {
    file_batch::Run(
        workspace, list, listIndex, "borders", "_borders",
        [](const SpeechFile&, const std::string& address, std::int32_t created) {
            return std::vector<std::string>{">estimate borders general " + address + " " +
                                            std::to_string(created)};
        },
        "рассчитаны границы слов у ");
}
