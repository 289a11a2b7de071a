#include "speech/wave_generator.h"

#include <cmath>
#include <limits>

#include "console/failure.h"
#include "console/workspace.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"

namespace {

// rate × length × 0.001, truncated. The product is formed in extended
// precision with the extended value of 0.001, which lies just below it, so a
// product that is exactly whole can come out one sample short (22050 samples
// per second for 1000 ms give 22049). Kept so that signals have the lengths
// the system has always given them.
std::int64_t SampleCount(std::int32_t sampleRate, std::int32_t length) {
    const long double product =
        static_cast<long double>(sampleRate) * static_cast<long double>(length) * 0.001L;
    return static_cast<std::int64_t>(product);
}

}  // namespace

template <class Sample>
void WaveGenerator::Fill(SpeechFile& file, const char* stage, ProgressController& controller,
                         Sample sample) {
    progress.Begin();
    file.computeMs = 0;
    file.predictedMs = 0;
    progress.AddStage(stage, "отсчет");
    const auto n = static_cast<std::int32_t>(file.samples.size());
    progress.StartCount(n);
    for (std::int32_t i = 0; i < n; ++i) {
        file.samples[static_cast<std::size_t>(i)] = sample(i);
        ReportProgress(progress, i, &controller);
    }
    FinishRun(progress, file, &controller);
}

void WaveGenerator::Generate(const std::string& type, SpeechFile& file, std::int32_t sampleRate,
                             std::int32_t length, const std::vector<std::int32_t>& parameters,
                             ProgressController& controller) {
    if (sampleRate <= 0) throw Failure("WaveGenerator: неверное количество отсчетов в с");
    if (length <= 0) throw Failure("WaveGenerator: непонятная длина сигнала");
    // The sample count must fit the stream's int32 counts.
    const std::int64_t n = SampleCount(sampleRate, length);
    if (n > std::numeric_limits<std::int32_t>::max())
        throw Failure("WaveGenerator: непонятная длина сигнала");

    // Made in a fresh speech file, which takes the place of `file` only when
    // the signal is whole, so that a refused parameter keeps the recording.
    SpeechFile fresh = file.Cleared();
    fresh.tag.sampleRate = sampleRate;
    fresh.samples.assign(static_cast<std::size_t>(n), 0.0f);
    fresh.history = "сгенерирован, ";
    if (type == "silence") {
        GenerateSilence(fresh, controller);
    } else if (type == "sine") {
        if (parameters.size() < 3) throw Failure("WaveGenerator: мало параметров. должно быть 3");
        if (parameters.size() > 3) throw Failure("WaveGenerator: лишние параметры. должно быть 3");
        GenerateSine(fresh, parameters[0], parameters[1], parameters[2], controller);
    } else {
        throw Failure("WaveGenerator: неизвестный тип сигнала");
    }
    fresh.formats.insert(kSampleVectorFormat);
    fresh.loaded = true;
    file = std::move(fresh);
}

void WaveGenerator::GenerateSilence(SpeechFile& file, ProgressController& controller) {
    file.history += "тишина";
    Fill(file, "генерация тишины", controller, [](std::int32_t) { return 0.0f; });
}

void WaveGenerator::GenerateSine(SpeechFile& file, std::int32_t period, std::int32_t phase,
                                 std::int32_t amplitude, ProgressController& controller) {
    if (period <= 0) throw Failure("WaveGenerator: неправильный период синуса");
    if (phase < 0 || phase > period)
        throw Failure("WaveGenerator: фаза должна лежать в пределах от 0 до периода");
    if (amplitude <= 0) throw Failure("WaveGenerator: амплитуда указана неверно");
    file.history += "синус, период " + std::to_string(period) + " мкс, фаза" +
                    std::to_string(phase) + " мкс, амплитуда" + std::to_string(amplitude);
    const auto interval = static_cast<float>(1.0 / file.tag.sampleRate);
    const auto angular = static_cast<float>(6283185.307179586 / period);
    const auto angle = static_cast<float>(phase * 6.283185307179586 / period);
    Fill(file, "генерация синуса", controller, [&](std::int32_t i) {
        return static_cast<float>(amplitude * std::sin(static_cast<double>(i) * interval * angular +
                                                       static_cast<double>(angle)));
    });
}

void WaveGenerator::MultiGenerate(Workspace& workspace, const std::string& type,
                                  const SpeechFileList& list, std::int32_t listIndex,
                                  std::int32_t sampleRate, std::int32_t length,
                                  const std::vector<std::int32_t>& parameters) {
    std::string tail = std::to_string(sampleRate) + " " + std::to_string(length) + " ";
    for (std::int32_t parameter : parameters) tail += std::to_string(parameter) + " ";
    std::int32_t generated = 0;
    for (std::size_t i = 0; i < list.files.size() && !workspace.console.StopRequested(); ++i) {
        if (BatchItemDone(workspace, IssueCommand(workspace, ">generate signal " + type + " " +
                                                                 std::to_string(listIndex) + " " +
                                                                 std::to_string(i) + " " + tail)))
            ++generated;
    }
    workspace.commConsole->Print("сгенерированы сигналы в  " + std::to_string(generated) +
                                 " объектах РС");
}
