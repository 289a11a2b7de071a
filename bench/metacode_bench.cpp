// A detector that SSW1Detector generated, run over 1 MB of random text,
// against std::regex searching the same mask; the ratio of the regex's time
// to the detector's is reported.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace std;  // the generated code names the standard types bare

#include "generated_detector.h"

namespace {

const std::string& Text() {
    static const std::string text = [] {
        std::mt19937 random(7);
        const std::string alphabet = "abcd01 xyz";
        std::string made(1'000'000, ' ');
        for (char& c : made) c = alphabet[random() % alphabet.size()];
        return made;
    }();
    return text;
}

// Every match at every start, as the detector reports them.
std::size_t RegexDetect(const std::string& s) {
    static const std::regex mask("a[b-d]*[0-9]");
    std::size_t found = 0;
    for (auto at = s.begin(); at != s.end(); ++at) {
        if (*at != 'a') continue;  // the mask's first character, as any search would skip
        std::smatch match;
        if (std::regex_search(at, s.end(), match, mask, std::regex_constants::match_continuous))
            ++found;
    }
    return found;
}

template <class Detect>
double Seconds(Detect detect) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(detect(Text()));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GeneratedDetector(benchmark::State& state) {
    std::size_t found = 0;
    for (auto _ : state) benchmark::DoNotOptimize(found = GeneratedDetect(Text()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
    state.counters["matches"] = static_cast<double>(found);
    if (found != RegexDetect(Text())) state.SkipWithError("the detector and std::regex disagree");
    state.counters["regex_time_over_generated"] =
        Seconds(RegexDetect) / Seconds(GeneratedDetect);
}
BENCHMARK(BM_GeneratedDetector)->Unit(benchmark::kMillisecond);

void BM_StdRegex(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(RegexDetect(Text()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_StdRegex)->Unit(benchmark::kMillisecond);

}  // namespace
