// The word recogniser's speed: a file run over ten minutes of speech (goal:
// at least 500 times real time on one core) and one word end matched
// against 1000 patterns (budget: one 64 ms capture buffer).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "recogniser/engine.h"
#include "recogniser/wav.h"

namespace {

class QuietSink : public RecogniserSink {
  public:
    void ShowState(const std::string&) override {}
    void ShowMessage(const std::string&) override {}
    void ShowWordList(const std::vector<std::string>&) override {}
    void ShowHypotheses(const std::vector<std::string>&) override {}
    void ShowStatistics(const std::vector<std::string>&) override {}
    void DrawDiagrams() override {}
};

const char* const kWords[] = {"один",  "два",  "три",    "четыре", "пять",
                              "шесть", "семь", "восемь", "девять", "десять"};

std::vector<std::string> References() {
    std::vector<std::string> files;
    for (const char* word : kWords)
        files.push_back(std::string(TAMR_TEST_DATA) + "/recogniser/words/" + word + "0.wav");
    return files;
}

// Ten minutes of the fixture words of all voices, one after another.
std::string TenMinutesOfSpeech() {
    std::vector<std::int16_t> all;
    while (all.size() < 600u * 22050) {
        for (int voice = 0; voice < 3; ++voice)
            for (const char* word : kWords)
                ReadWavSamples(
                    std::string(TAMR_TEST_DATA) + "/recogniser/words/" + word +
                        std::to_string(voice) + ".wav",
                    [&](const std::int16_t* s, std::size_t n) { all.insert(all.end(), s, s + n); });
    }
    all.resize(600u * 22050);
    const std::string path =
        (std::filesystem::temp_directory_path() / "ardel_bench_10min.wav").string();
    WriteWav(path, all.data(), all.size(), 22050);
    return path;
}

void FileRunOfTenMinutes(benchmark::State& state) {
    const std::string path = TenMinutesOfSpeech();
    QuietSink sink;
    auto engine = std::make_unique<Engine>(sink);
    engine->LoadPatterns(References());
    for (auto _ : state) engine->RecogniseFiles({path});
    state.counters["realtime_factor"] = benchmark::Counter(
        600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::filesystem::remove(path);
}
BENCHMARK(FileRunOfTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The word of one recording against 1000 patterns made of the thirty
// recordings' frames.
void WordEndAgainst1000Patterns(benchmark::State& state) {
    QuietSink sink;
    auto engine = std::make_unique<Engine>(sink);
    std::vector<std::string> all;
    for (int voice = 0; voice < 3; ++voice)
        for (const char* word : kWords)
            all.push_back(std::string(TAMR_TEST_DATA) + "/recogniser/words/" + word +
                          std::to_string(voice) + ".wav");
    engine->LoadPatterns(all);
    SpeechLoader& store = engine->speechLoader;
    for (int slot = 30; slot < kSlotCount; ++slot) {
        store.slotFrames[slot] = store.slotFrames[slot % 30];
        store.slotFrameCounts[slot] = store.slotFrameCounts[slot % 30];
        store.slotWords[slot] = store.slotWords[slot % 30];
    }
    engine->patternCount = kSlotCount;
    // The word: the frames of slot 3, put into the frame ring.
    const int frames = store.slotFrameCounts[3];
    engine->wordStartFrame = 0;
    engine->wordEndFrame = static_cast<std::uint16_t>(frames - 1);
    for (int k = 0; k < frames; ++k)
        std::copy_n(store.slotFrames[3].begin() + k * kBands, kBands, engine->frameRing[k].begin());
    engine->SetState(8);
    for (auto _ : state) benchmark::DoNotOptimize(engine->RecognizeWord());
}
BENCHMARK(WordEndAgainst1000Patterns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
