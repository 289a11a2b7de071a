// Saving and restoring large lists through the serializer, one call per
// value and as one counted vector, against one bulk stdio transfer of the
// same bytes. The benchmark time is the serializer's; the counters give the
// bulk time and the ratio of the two.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/serializer.h"

namespace {

constexpr std::size_t kFloatCount = 10'000'000;

std::string BenchFile(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string(name) + "_" + std::to_string(getpid()) + ".bin"))
        .string();
}

std::vector<float> Samples() {
    std::vector<float> samples(kFloatCount);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i % 65536) * 0.25f - 8192.0f;
    return samples;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The two times are sums over all iterations.
void Report(benchmark::State& state, double bulkSeconds, double serializerSeconds) {
    state.counters["bulk_ms"] =
        benchmark::Counter(bulkSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = serializerSeconds / bulkSeconds;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFloatCount *
                            sizeof(float));
}

void BM_WriteFloats(benchmark::State& state) {
    const std::vector<float> samples = Samples();
    const std::string path = BenchFile("serializer_bench_write");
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

void BM_ReadFloats(benchmark::State& state) {
    const std::string path = BenchFile("serializer_bench_read");
    {
        Serializer out(path, true);
        for (float sample : Samples()) out.WriteFloat(sample);
    }
    std::vector<float> samples(kFloatCount);
    double bulk = 0.0;
    double serial = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            Serializer in(path, false);
            for (float& sample : samples) in.ReadFloat(sample);
        }
        benchmark::DoNotOptimize(samples.data());
        const double serializerSeconds = Seconds(start);
        state.SetIterationTime(serializerSeconds);
        serial += serializerSeconds;

        start = std::chrono::steady_clock::now();
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr ||
            std::fread(samples.data(), sizeof(float), samples.size(), file) != samples.size())
            state.SkipWithError("bulk read failed");
        if (file != nullptr) std::fclose(file);
        benchmark::DoNotOptimize(samples.data());
        bulk += Seconds(start);
    }
    Report(state, bulk, serial);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadFloats)->UseManualTime()->Unit(benchmark::kMillisecond);

// What restoring a saved list pays: a counted vector read through the
// serializer, against reading the same count and bytes with fread. With the
// argument 1 both read into fresh storage, as a restore does (the page faults
// of the new memory count on both sides); with 0 both reuse one vector, which
// leaves only the cost of the transfer.
void BM_ReadFloatVector(benchmark::State& state) {
    const bool fresh = state.range(0) != 0;
    std::vector<float> kept;
    std::vector<float> keptBulk;
    const std::string path = BenchFile("serializer_bench_vector");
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

}  // namespace
