// Loading an 8000 x 8000 BMP of 24 bits per pixel (192 MB of rows) and
// converting it into the pixel vector, as "load image" and "convert image 1
// 2" do, each time in a fresh process (a child forked for it), against
// ImageMagick decoding the same file to raw RGB (`convert big.bmp -depth 8
// rgb:-` into /dev/null) in the same run, taken in turn three times. Both
// are timed on the wall clock; ImageMagick's time includes starting its
// process. The table gives the median of each.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "images/image.h"
#include "images/image_loader.h"
#include "images/pixel_converter.h"
#include "outside_command.h"
#include "table_row.h"

namespace {

constexpr std::int32_t kSide = 8000;

void Put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The picture's file in the temporary folder: a colour gradient with some
// noise, so that no run of bytes repeats. It is removed when the benchmark
// ends, whether it ends well or fails, and when a signal ends the process.
class BigBmp {
  public:
    BigBmp();
    ~BigBmp() { Remove(); }
    BigBmp(const BigBmp&) = delete;
    BigBmp& operator=(const BigBmp&) = delete;

    // Empty when the file could not be written.
    const std::string& path() const { return path_; }

  private:
    static void RemoveAndRaise(int signal);
    void Remove();

    std::string path_;
    // The name for RemoveAndRaise, which may only call what a signal
    // handler may.
    static inline char removing_[256] = {};
};

void BigBmp::RemoveAndRaise(int signal) {
    if (removing_[0] != '\0') unlink(removing_);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void BigBmp::Remove() {
    removing_[0] = '\0';
    if (!path_.empty()) unlink(path_.c_str());
    path_.clear();
}

BigBmp::BigBmp() {
    const std::string name = BenchFile("tamr_image_bench", ".bmp");
    if (name.size() >= sizeof removing_) return;
    std::memcpy(removing_, name.c_str(), name.size() + 1);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT, SIGSEGV, SIGBUS})
        std::signal(signal, RemoveAndRaise);
    path_ = name;
    const std::uint64_t row = RowBytes(kSide, 24);
    std::vector<std::uint8_t> bytes(54 + row * kSide);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(&bytes[2], static_cast<std::uint32_t>(bytes.size()));
    Put32(&bytes[10], 54);
    Put32(&bytes[14], 40);
    Put32(&bytes[18], kSide);
    Put32(&bytes[22], kSide);
    bytes[26] = 1;
    bytes[28] = 24;
    std::uint32_t noise = 1;
    for (std::uint64_t y = 0; y < kSide; ++y)
        for (std::uint64_t x = 0; x < kSide; ++x) {
            noise = noise * 1664525u + 1013904223u;
            std::uint8_t* pixel = &bytes[54 + y * row + 3 * x];
            pixel[0] = static_cast<std::uint8_t>(x + (noise >> 29));
            pixel[1] = static_cast<std::uint8_t>(y);
            pixel[2] = static_cast<std::uint8_t>(x ^ y);
        }
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    const bool written =
        file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = file != nullptr && std::fclose(file) == 0;
    if (!written || !closed) Remove();
}

// Seconds of loading and converting the file in a fresh child process; -1
// when that failed or a pixel differs from the file's bytes.
double FreshLoadAndConvert(const std::string& path) {
    return InFreshProcess([&path] {
        const auto start = std::chrono::steady_clock::now();
        Image image;
        double seconds = -1.0;
        try {
            ImageLoader().Load(path, image);
            PixelConverter().Convert(image, kDibFormat, kPixelFormat, nullptr);
            seconds = Seconds(start);
        } catch (const std::exception&) {
        }
        // Pixels spread over the picture against the file's bytes (rows of
        // 24,000 bytes, no padding).
        std::FILE* file = std::fopen(path.c_str(), "rb");
        const std::size_t count = image.pixels.size();
        if (file == nullptr || count != std::size_t{kSide} * kSide) seconds = -1.0;
        for (std::size_t i = 0; seconds > 0.0 && i < count; i += 15'601) {
            std::array<std::uint8_t, 3> stored{};
            if (std::fseek(file, static_cast<long>(54 + 3 * i), SEEK_SET) != 0 ||
                std::fread(stored.data(), 1, 3, file) != 3 ||
                !(image.pixels[i] == Image::RGB{stored[2], stored[1], stored[0]}))
                seconds = -1.0;
        }
        if (file != nullptr) std::fclose(file);
        return seconds;
    });
}

double Median(std::array<double, 3> values) {
    std::sort(values.begin(), values.end());
    return values[1];
}

std::string Runs(const std::array<double, 3>& values) {
    return Milliseconds(values[0]) + ", " + Milliseconds(values[1]) + ", " +
           Milliseconds(values[2]);
}

void BM_LoadAndConvert(benchmark::State& state) {
    if (std::system("convert -version >/dev/null 2>&1") != 0) {
        state.SkipWithError("ImageMagick's convert is missing");
        return;
    }
    const BigBmp big;
    const std::string& path = big.path();
    if (path.empty()) {
        state.SkipWithError("the picture could not be written");
        return;
    }
    const std::string command = "convert '" + path + "' -depth 8 rgb:- > /dev/null";
    // Read once, so that neither side's first run finds the file colder.
    if (std::system(("cat '" + path + "' > /dev/null").c_str()) != 0) {
        state.SkipWithError("the file cannot be read");
        return;
    }
    std::array<double, 3> ours{};
    std::array<double, 3> magick{};
    for (auto _ : state) {
        for (std::size_t run = 0; run < 3; ++run) {
            ours[run] = FreshLoadAndConvert(path);
            const auto start = std::chrono::steady_clock::now();
            magick[run] = std::system(command.c_str()) == 0 ? Seconds(start) : -1.0;
            if (ours[run] <= 0.0 || magick[run] <= 0.0) {
                state.SkipWithError(ours[run] <= 0.0 ? "loading or converting failed"
                                                     : "convert failed");
                return;
            }
        }
        state.SetIterationTime(Median(ours));
    }
    state.SetBytesProcessed(state.iterations() * 3 * std::int64_t{kSide} * kSide);
    state.counters["imagemagick_ms"] = Median(magick) * 1e3;
    TableRow("load + convert an 8000 x 8000 24-bit BMP, fresh process",
             Milliseconds(Median(ours)) + " median of 3 (" + Runs(ours) + ")",
             "ImageMagick convert -depth 8 rgb:- " + Milliseconds(Median(magick)) + " (" +
                 Runs(magick) + ")",
             Median(magick) / Median(ours), ">= 1 (convert time / ours)",
             Median(ours) < Median(magick));
}
BENCHMARK(BM_LoadAndConvert)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
