// Saving and restoring large lists through the serializer, one call per
// value and as one counted vector, against one bulk stdio transfer of the
// same bytes. The benchmark time is the serializer's; the counters give the
// bulk time and the ratio of the two. BM_ReadFloats, first so that its first
// runs are the process's first reads, gives a table row; so do the save of
// spectra with the finite check against the same save without it, and the
// restore of a long vector against numpy's fromfile of the same bytes.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/serializer.h"
#include "outside_command.h"
#include "table_row.h"

namespace {

constexpr std::size_t kFloatCount = 10'000'000;

// The value at `index` of every list written here.
float Sample(std::size_t index) { return static_cast<float>(index % 65536) * 0.25f - 8192.0f; }

std::vector<float> Samples() {
    std::vector<float> samples(kFloatCount);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = Sample(i);
    return samples;
}

// The two times are sums over all iterations.
void Report(benchmark::State& state, double bulkSeconds, double serializerSeconds) {
    state.counters["bulk_ms"] =
        benchmark::Counter(bulkSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = serializerSeconds / bulkSeconds;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFloatCount *
                            sizeof(float));
}

// Reading 10M floats value by value into a reused buffer, as a restore of
// a sample list does, against fread of the same bytes into the same buffer.
// The figure of each is its first run in a fresh process: a child forked
// before any serializer code has run, the file read once before so that
// neither side finds it colder. The best of five later runs in this process
// (taken in turn) stands beside it.

// fread of the file's floats into `samples`; whether all were read.
bool ReadBulk(const std::string& path, std::vector<float>& samples) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    const bool read = file != nullptr && std::fread(samples.data(), sizeof(float), samples.size(),
                                                    file) == samples.size();
    if (file != nullptr) std::fclose(file);
    return read;
}

// Seconds of `read` into a buffer of kFloatCount values; -1 when it failed or
// read other values than `expected`.
template <class Read>
double TimedRead(Read read, std::vector<float>& samples, const std::vector<float>& expected) {
    const auto start = std::chrono::steady_clock::now();
    const bool done = read(samples);
    const double seconds = Seconds(start);
    return done && samples == expected ? seconds : -1.0;
}

// TimedRead of the file at `path` in a fresh child process; -1 when it
// failed.
template <class Read>
double FirstRead(Read read, const std::string& path, const std::vector<float>& expected) {
    return InFreshProcess([&] {
        // Reused: written before by this process and by the system (a read
        // into it), so that neither side pays for the first writes to its
        // pages, which cost much more on some virtual machines.
        std::vector<float> samples(kFloatCount);
        ReadBulk(path, samples);
        std::fill(samples.begin(), samples.end(), 0.0f);
        return TimedRead(read, samples, expected);
    });
}

void BM_ReadFloats(benchmark::State& state) {
    const std::string path = BenchFile("serializer_bench_read", ".bin");
    const std::vector<float> expected = Samples();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool written =
        out != nullptr &&
        std::fwrite(expected.data(), sizeof(float), expected.size(), out) == expected.size();
    if (out != nullptr) std::fclose(out);
    if (!written) {
        std::filesystem::remove(path);
        state.SkipWithError("writing the file failed");
        return;
    }
    const auto serializer = [&path](std::vector<float>& samples) {
        Serializer in(path, false);
        for (float& sample : samples) in.ReadFloat(sample);
        return true;
    };
    const auto bulk = [&path](std::vector<float>& samples) { return ReadBulk(path, samples); };
    std::vector<float> samples(kFloatCount);
    bulk(samples);
    double first = -1.0;
    double firstBulk = -1.0;
    double best = 1e9;
    double bestBulk = 1e9;
    for (auto _ : state) {
        first = FirstRead(serializer, path, expected);
        firstBulk = FirstRead(bulk, path, expected);
        for (int run = 0; run < 5; ++run) {
            best = std::min(best, TimedRead(serializer, samples, expected));
            bestBulk = std::min(bestBulk, TimedRead(bulk, samples, expected));
        }
        state.SetIterationTime(std::max(first, 0.0));
    }
    std::filesystem::remove(path);
    if (first <= 0.0 || firstBulk <= 0.0 || best <= 0.0 || bestBulk <= 0.0) {
        state.SkipWithError("a read failed or read other values");
        return;
    }
    state.counters["first_ms"] = first * 1e3;
    state.counters["first_bulk_ms"] = firstBulk * 1e3;
    state.counters["best_ms"] = best * 1e3;
    state.counters["best_bulk_ms"] = bestBulk * 1e3;
    TableRow("serializer, 10M floats read value by value into a reused buffer",
             Milliseconds(first) + " first run (best of 5 later: " + Milliseconds(best) + ")",
             "fread " + Milliseconds(firstBulk) + " (best of 5: " + Milliseconds(bestBulk) + ")",
             firstBulk / first, ">= 0.5 (fread time / ours)", firstBulk / first >= 0.5);
}
BENCHMARK(BM_ReadFloats)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WriteFloats(benchmark::State& state) {
    const std::vector<float> samples = Samples();
    const std::string path = BenchFile("serializer_bench_write", ".bin");
    double bulk = 0.0;
    double serial = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            Serializer out(path, true);
            for (float sample : samples) out.WriteFloat(sample);
            out.Close();
        }
        const double serializerSeconds = Seconds(start);
        state.SetIterationTime(serializerSeconds);
        serial += serializerSeconds;

        start = std::chrono::steady_clock::now();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr ||
            std::fwrite(samples.data(), sizeof(float), samples.size(), file) != samples.size())
            state.SkipWithError("bulk write failed");
        if (file != nullptr) std::fclose(file);
        bulk += Seconds(start);
    }
    Report(state, bulk, serial);
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteFloats)->UseManualTime()->Unit(benchmark::kMillisecond);

// What restoring a saved list pays: a counted vector read through the
// serializer, against reading the same count and bytes with fread. With the
// argument 1 both read into fresh storage, as a restore does (the page faults
// of the new memory count on both sides); with 0 both reuse one vector, which
// leaves only the cost of the transfer.
void BM_ReadFloatVector(benchmark::State& state) {
    const bool fresh = state.range(0) != 0;
    std::vector<float> kept;
    std::vector<float> keptBulk;
    const std::string path = BenchFile("serializer_bench_vector", ".bin");
    {
        Serializer out(path, true);
        out.WriteFloats(Samples());
    }
    double bulk = 0.0;
    double serial = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            std::vector<float> own;
            std::vector<float>& values = fresh ? own : kept;
            Serializer in(path, false);
            in.ReadFloats(values);
            benchmark::DoNotOptimize(values.data());
        }
        const double serializerSeconds = Seconds(start);
        state.SetIterationTime(serializerSeconds);
        serial += serializerSeconds;

        start = std::chrono::steady_clock::now();
        {
            std::FILE* file = std::fopen(path.c_str(), "rb");
            std::int32_t count = 0;
            if (file == nullptr || std::fread(&count, sizeof count, 1, file) != 1 ||
                count != static_cast<std::int32_t>(kFloatCount))
                state.SkipWithError("bulk read failed");
            std::vector<float> own;
            std::vector<float>& values = fresh ? own : keptBulk;
            values.resize(kFloatCount);
            if (file != nullptr &&
                std::fread(values.data(), sizeof(float), values.size(), file) != values.size())
                state.SkipWithError("bulk read failed");
            if (file != nullptr) std::fclose(file);
            benchmark::DoNotOptimize(values.data());
        }
        bulk += Seconds(start);
    }
    Report(state, bulk, serial);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadFloatVector)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

// The finite check of a save against the same save without it: a frame
// table of 10M floats in rows of 129 (the spectra of a 256-point transform),
// saved in turn through the checking writer and the plain one, 30 times
// each. The figures are the median CPU times of the saving thread (the best
// beside them), which other
// processes on the machine disturb less than wall time. The stream writes
// to /dev/null, so that the times are the serializer's own work, which the
// check adds to, without the page cache's, which varies more from save to
// save than the check costs.

// A few milliseconds, to the hundredth.
std::string FineMilliseconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    return text;
}

void BM_SaveFiniteFrames(benchmark::State& state) {
    constexpr std::size_t kWidth = 129;
    FrameTable spectra;
    for (std::size_t row = 0; row < kFloatCount / kWidth; ++row) {
        const std::span<float> values = spectra.AddRow(kWidth);
        for (std::size_t i = 0; i < kWidth; ++i) values[i] = Sample(row * kWidth + i);
    }
    const auto save = [&spectra](bool finite) {
        const double start = ThreadCpuSeconds();
        Serializer out("/dev/null", true);
        finite ? out.WriteFiniteFrameTable(spectra) : out.WriteFrameTable(spectra);
        out.Close();
        return ThreadCpuSeconds() - start;
    };
    std::vector<double> checkedRuns;
    std::vector<double> plainRuns;
    for (auto _ : state) {
        for (int run = 0; run < 30; ++run) {
            // Each of the two goes first in every other run.
            const bool checkedFirst = run % 2 == 0;
            const double first = save(checkedFirst);
            const double second = save(!checkedFirst);
            checkedRuns.push_back(checkedFirst ? first : second);
            plainRuns.push_back(checkedFirst ? second : first);
        }
        state.SetIterationTime(Median(checkedRuns));
    }
    const double checked = Median(checkedRuns);
    const double plain = Median(plainRuns);
    state.counters["checked_ms"] = checked * 1e3;
    state.counters["plain_ms"] = plain * 1e3;
    const auto best = [](const std::vector<double>& runs) {
        return FineMilliseconds(*std::min_element(runs.begin(), runs.end()));
    };
    TableRow("serializer, save of 10M floats of spectra (rows of 129) with the finite check",
             FineMilliseconds(checked) + " CPU (median of 30; best " + best(checkedRuns) + ")",
             "the same save without the check " + FineMilliseconds(plain) +
                 " CPU (median of 30; best " + best(plainRuns) + ")",
             plain / checked, ">= 0.97 (without the check / with it)", plain / checked >= 0.97);
}
BENCHMARK(BM_SaveFiniteFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The restore of a 480 MB counted float vector, as the samples of a long
// speech list are restored (through the finite reader, into fresh storage,
// in a fresh process), against numpy's fromfile of the same values timed
// inside python3. Both read the file from the page cache. The figures are
// CPU times of the reading thread, which leave out the waits for a
// processor on a busy machine; each is the median of seven runs taken in
// turn (the best beside it), as the first writes to fresh memory cost more on
// some virtual machines, and unevenly.

constexpr std::size_t kLongCount = 120'000'000;

void BM_RestoreLongVector(benchmark::State& state) {
    const std::string path = BenchFile("serializer_bench_long", ".bin");
    {
        std::vector<float> values(kLongCount);
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = Sample(i);
        Serializer out(path, true);
        out.WriteFiniteFloats(values);
        out.Close();
    }
    const auto restore = [&path] {
        return InFreshProcess([&path] {
            const double start = ThreadCpuSeconds();
            std::vector<float> values;
            Serializer in(path, false);
            in.ReadFiniteFloats(values);
            in.ReadEnd();
            const double seconds = ThreadCpuSeconds() - start;
            const bool whole =
                values.size() == kLongCount && values.back() == Sample(kLongCount - 1);
            return whole ? seconds : -1.0;
        });
    };
    RestoreAgainstFromfile(state, restore, path, "<f4", 4, kLongCount,
                           "serializer, restore of a 480 MB float vector into fresh storage",
                           "numpy fromfile");
    std::filesystem::remove(path);
}
BENCHMARK(BM_RestoreLongVector)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
