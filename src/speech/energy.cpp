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
#include "speech/energy_computer.h"
#include "speech/file_batch.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/window_generator.h"

namespace {

// The texts a run refuses its input with.
struct Refusals {
    const char* empty;
    const char* window;
    const char* step;
};

// The pseudo-energy and the short-time energy differ in their texts, the
// spike replacement and whether the contour records its window.
struct Variant {
    const char* stage;
    const char* history;
    bool smooth;
};

// The frame step in samples, after the checks common to both contours; the
// step is refused also when it comes to no whole sample or to more samples
// than the differences hold, where the frames would never advance or never
// fit.
std::int64_t CheckedStep(const SpeechFile& file, const std::vector<float>& x, std::int32_t window,
                         std::int32_t step, const Refusals& refusals) {
    if (x.empty()) throw Failure(refusals.empty);
    const auto count = static_cast<std::int64_t>(x.size());
    if (window < 0 || window >= count) throw Failure(refusals.window);
    if (step <= 0) throw Failure(refusals.step);
    const std::int64_t samples = contour::StepSamples(file.tag.sampleRate, step, count);
    if (samples <= 0 || samples > count) throw Failure(refusals.step);
    return samples;
}

void Compute(AProgress& progress, const DiffSpeech& source, CommonEnergy& result,
             std::int32_t windowType, std::int32_t window, std::int32_t step,
             std::int64_t stepSamples, const Variant& variant, ProgressController* controller,
             bool dump) {
    const std::vector<float>& x = source.values;
    const auto count = static_cast<std::int64_t>(x.size());
    const std::int64_t h = window / 2;

    contour::BeginStage(progress, variant.stage, count - h);
    result.computeMs = 0;
    result.predictedMs = 0;
    // Values left in an object not marked loaded must not prefix the contour.
    result.Unload();
    result.values.clear();

    // A bad window kind fails here and leaves the contour unloaded and empty.
    std::vector<float> w;
    WindowGenerator().Generate(w, window, windowType);

    result.history =
        std::string(variant.history) +
        NameOfCode(EnumerationNames().windowTypes, windowType, "неподдерживаемый тип окна") + " " +
        std::to_string(window) + "\nшаг " + std::to_string(static_cast<std::int64_t>(step) * 100) +
        " мкс\n" + source.history;
    result.loaded = true;
    result.step = static_cast<std::int32_t>(stepSamples);
    if (variant.smooth) result.window = window;

    std::vector<float>& v = result.values;
    for (std::int64_t i = h; i < count - h; i += stepSamples) {
        ReportProgress(progress, i, controller);
        if (window == 0) {
            v.push_back(x[static_cast<std::size_t>(i)]);
            continue;
        }
        float sum = 0.0f;
        for (std::int64_t k = 0; k < window; ++k)
            sum +=
                std::fabs(x[static_cast<std::size_t>(i - h + k)] * w[static_cast<std::size_t>(k)]);
        // A value that lies beyond both neighbours' side of the trend is a
        // spike: it becomes the mean of its neighbours. Replaced values take
        // part in later tests; the last two values are never replaced.
        if (variant.smooth && v.size() > 2) {
            // Compared in double: in float the tolerance of 1 vanishes above 2^24.
            const double a = v[v.size() - 3];
            float& b = v[v.size() - 2];
            const double c = v[v.size() - 1];
            if ((a < c - 1 && b > a) || (a > c - 1 && b < a)) b = static_cast<float>(a + c) * 0.5f;
        }
        v.push_back(sum);
    }

    FinishRun(progress, result, controller);

    if (dump) {
        SaveTraceFile("energy_in.dat", [&](Serializer& in) { in.WriteFloats(x); });
        SaveTraceFile("energy_window.dat", [&](Serializer& weights) { weights.WriteFloats(w); });
        SaveTraceFile("energy_out.dat", [&](Serializer& out) { out.WriteFloats(result.values); });
    }
}

// Issues, for every file of the list, the create line of a new contour named
// with `suffix` and the line of `command` that fills it from the file's last
// differentiated samples; prints `closing` with the number of files done.
void MultiEnergy(Workspace& workspace, const SpeechFileList& list, std::int32_t listIndex,
                 std::string_view suffix, const std::string& command, std::int32_t windowType,
                 std::int32_t window, std::int32_t step, std::string_view closing) {
    file_batch::Run(
        workspace, list, listIndex, "energy", suffix,
        [&](const SpeechFile& file, const std::string& address, std::int32_t created) {
            return std::vector<std::string>{
                ">" + command + " " + address + " " + file_batch::Last(file.diffs) + " " +
                std::to_string(created) + " " + std::to_string(windowType) + " " +
                std::to_string(window) + " " + std::to_string(step)};
        },
        closing);
}

}  // namespace

void EnergyComputer::PseudoEnergy(const SpeechFile& file, const DiffSpeech& source,
                                  CommonEnergy& result, std::int32_t windowType,
                                  std::int32_t window, std::int32_t step,
                                  ProgressController* controller, bool dump) {
    const std::int64_t samples =
        CheckedStep(file, source.values, window, step,
                    {"EnergyComputer: нет отсчетов ",
                     "EnergyComputer: посмотрите длину окна. разве такая бывает?",
                     "EnergyComputer: шаг странный"});
    Compute(progress, source, result, windowType, window, step, samples,
            {"расчет псевдоэнергетической функции", "псевдо-энергия:\nокно: ", true}, controller,
            dump);
}

void EnergyComputer::ShortEnergy(const SpeechFile& file, const DiffSpeech& source,
                                 CommonEnergy& result, std::int32_t windowType, std::int32_t window,
                                 std::int32_t step, ProgressController* controller, bool dump) {
    if (!source.loaded || !file.loaded)
        throw Failure("EnergyComputer: не вычислены дифференцированные отсчеты");
    const std::int64_t samples =
        CheckedStep(file, source.values, window, step,
                    {"EnergyComputer: неподходящий тип кодирования отсчетов ",
                     "EnergyComputer: неправильная ширина окна",
                     "EnergyComputer: неправильный шаг расчета энергии"});
    Compute(progress, source, result, windowType, window, step, samples,
            {"расчет функции кратковременной энергии", "КВ энергия\nокно: ", false}, controller,
            dump);
}

void EnergyComputer::MultiPseudoEnergy(Workspace& workspace, const SpeechFileList& list,
                                       std::int32_t listIndex, std::int32_t windowType,
                                       std::int32_t window, std::int32_t step) {
    MultiEnergy(workspace, list, listIndex, "_pseudoenergy", "pseudoenergy speech", windowType,
                window, step, "рассчитана псевдоэнергия у ");
}

void EnergyComputer::MultiShortEnergy(Workspace& workspace, const SpeechFileList& list,
                                      std::int32_t listIndex, std::int32_t windowType,
                                      std::int32_t window, std::int32_t step) {
    MultiEnergy(workspace, list, listIndex, "_shortenergy", "shortenergy speech", windowType,
                window, step, "рассчитана кратковременной энергия у ");
}
