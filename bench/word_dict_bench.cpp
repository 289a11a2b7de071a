// A word dictionary of 150,000 Russian-looking words: built from a word
// list, saved to a .dic file and restored, timed against LC_ALL=C sort -u of
// the same words, which gives the same order.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "console/list_file.h"
#include "console/serializer.h"
#include "texts/word_dict.h"

#include "outside_command.h"

namespace {

constexpr std::size_t kWords = 150'000;

// The words, 3 to 12 letters of code page 1251 each, in a fixed random order
// (some repeat), one per line in a file.
const std::vector<std::string>& Words() {
    static const std::vector<std::string> words = [] {
        std::mt19937 random(17);
        std::uniform_int_distribution<int> length(3, 12), letter(0xE0, 0xFF);
        std::vector<std::string> list;
        for (std::size_t i = 0; i < kWords; ++i) {
            std::string word;
            for (int n = length(random); n > 0; --n) word += static_cast<char>(letter(random));
            list.push_back(std::move(word));
        }
        std::ofstream out(BenchFile("word_dict_bench.txt"), std::ios::binary);
        for (const std::string& word : list) out << word << '\n';
        std::atexit([] { std::filesystem::remove(BenchFile("word_dict_bench.txt")); });
        return list;
    }();
    return words;
}

// The best of three runs of sort -u over the word file.
double SortSeconds() {
    static const double best = [] {
        Words();
        const std::string out = BenchFile("word_dict_bench.sorted");
        return BestOfThreeSeconds("LC_ALL=C sort -u '" + BenchFile("word_dict_bench.txt") +
                                      "' > '" + out + "'",
                                  out);
    }();
    return best;
}

void Report(benchmark::State& state, double ourSeconds) {
    const double sort = SortSeconds();
    state.counters["sort_u_ms"] = sort * 1000.0;
    state.counters["ratio_to_sort_u"] = sort > 0.0 ? ourSeconds / sort : 0.0;
}

// The words into the dictionary's set, as the word editor's commit does.
void BM_Build(benchmark::State& state) {
    const std::vector<std::string>& words = Words();
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        WordDict dict;
        for (const std::string& word : words) dict.words.insert(word);
        benchmark::DoNotOptimize(dict.words.size());
        total += Seconds(start);
    }
    Report(state, total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

// Build, save and restore: what a dictionary goes through from a word list
// to a restored .dic.
void BM_BuildSaveRestore(benchmark::State& state) {
    const std::vector<std::string>& words = Words();
    const std::string file = BenchFile("word_dict_bench.dic");
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        WordDict dict;
        dict.name = "bench";
        for (const std::string& word : words) dict.words.insert(word);
        SaveByReplacing(file, [&dict](Serializer& stream) { SaveWordDict(dict, stream); });
        WordDict restored;
        {
            Serializer stream(file, false);
            LoadWordDict(restored, stream);
        }
        benchmark::DoNotOptimize(restored.words.size());
        total += Seconds(start);
    }
    std::filesystem::remove(file);
    Report(state, total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BuildSaveRestore)->Unit(benchmark::kMillisecond);

}  // namespace
