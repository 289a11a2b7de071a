// Loading an 8000 x 8000 BMP of 24 bits per pixel (192 MB of rows) and
// converting it into the pixel vector, as "load image" and "convert image 1
// 2" do, against ImageMagick decoding the same file to raw RGB
// (`convert big.bmp rgb:/dev/null`) in the same run. Both are timed on the
// wall clock; ImageMagick's time includes starting its process.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "images/image.h"
#include "images/image_loader.h"
#include "images/pixel_converter.h"

namespace {

constexpr std::int32_t kSide = 8000;

void Put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The file, written once per process in the temporary folder: a colour
// gradient with some noise, so that no run of bytes repeats.
const std::string& BigBmp() {
    static const std::string path = [] {
        const std::string name = (std::filesystem::temp_directory_path() /
                                  ("tamr_image_bench_" + std::to_string(getpid()) + ".bmp"))
                                     .string();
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
        std::FILE* file = std::fopen(name.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            std::abort();
        std::fclose(file);
        std::atexit([] { std::filesystem::remove(BigBmp()); });
        return name;
    }();
    return path;
}

void BM_LoadAndConvert(benchmark::State& state) {
    const std::string& path = BigBmp();
    ImageLoader loader;
    PixelConverter converter;
    for (auto _ : state) {
        Image image;
        loader.Load(path, image);
        converter.Convert(image, kDibFormat, kPixelFormat, nullptr);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * 3 * std::int64_t{kSide} * kSide);
}
BENCHMARK(BM_LoadAndConvert)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImageMagick(benchmark::State& state) {
    const std::string command = "convert '" + BigBmp() + "' rgb:/dev/null";
    if (std::system("convert -version >/dev/null 2>&1") != 0) {
        state.SkipWithError("ImageMagick's convert is missing");
        return;
    }
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("convert failed");
    state.SetBytesProcessed(state.iterations() * 3 * std::int64_t{kSide} * kSide);
}
BENCHMARK(BM_ImageMagick)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
