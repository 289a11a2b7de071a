// Redrawing the upper diagram place ("diagram speech up") with a recording
// of 10 minutes at 22050 Hz (13,230,000 samples, a tone in noise): the time
// of one redraw, and its ratio to one plain pass that finds the smallest and
// the largest sample, which is the least any picture of the whole signal
// costs. Pictures are drawn on QImage on the offscreen platform.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "diagrams/dia_form.h"
#include "ui/qt/image_canvas.h"

namespace {

constexpr int kRate = 22050;
constexpr int kSeconds = 600;

const std::vector<float>& Recording() {
    static const std::vector<float> samples = [] {
        std::vector<float> made(static_cast<std::size_t>(kRate) * kSeconds);
        std::mt19937 random(1);
        std::normal_distribution<float> noise(0.0f, 300.0f);
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = 8000.0f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / kRate)) +
                      noise(random);
        return made;
    }();
    return samples;
}

void StartQt() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "diagram_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
    ui::qt::InstallImageCanvas();
}

double MinMaxSeconds(const std::vector<float>& samples) {
    const auto start = std::chrono::steady_clock::now();
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    benchmark::DoNotOptimize(*low);
    benchmark::DoNotOptimize(*high);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MinMaxPass(benchmark::State& state) {
    const std::vector<float>& samples = Recording();
    for (auto _ : state) {
        const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
        benchmark::DoNotOptimize(*low);
        benchmark::DoNotOptimize(*high);
    }
}
BENCHMARK(BM_MinMaxPass)->Unit(benchmark::kMillisecond);

void BM_RedrawPlace1(benchmark::State& state) {
    StartQt();
    const std::vector<float>& samples = Recording();
    TDiaForm form;
    DiagramContext series;
    series.values = samples;
    series.color = 0x808000;
    series.last = static_cast<std::int32_t>(samples.size()) - 1;
    form.PutSeries(1, 0, series, false);
    DiagramPlace place = form.GetDiagramPlace(1);
    double drawing = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        form.DrawCurves(place.series, place.image, place.scrollBar, false);
        drawing += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double pass = MinMaxSeconds(samples);
    for (int i = 0; i < 4; ++i) pass = std::min(pass, MinMaxSeconds(samples));
    state.counters["ms_per_redraw"] = 1000 * drawing / static_cast<double>(state.iterations());
    state.counters["ratio_to_minmax_pass"] = drawing / static_cast<double>(state.iterations()) / pass;
}
BENCHMARK(BM_RedrawPlace1)->Unit(benchmark::kMillisecond);

// Rebuilding the picture of a 1000 x 1000 DTW matrix with its diagonal path
// on place 9, as "diagram dtw pathdist tract" does once per drawing.
void BM_RebuildDtwMatrixPlace9(benchmark::State& state) {
    StartQt();
    constexpr std::size_t kSize = 1000;
    TDiaForm form;
    DiagramPlace place = form.GetDiagramPlace(9);
    form.ClearPlace(9);
    DiagramContext& series = place.series.emplace_back();
    series.frames.assign(kSize, std::vector<float>(kSize));
    std::mt19937 random(1);
    std::uniform_real_distribution<float> distance(0.0f, 50.0f);
    for (auto& column : series.frames)
        for (float& cell : column) cell = distance(random);
    for (std::size_t k = 0; k < kSize; ++k) {
        series.frames[k][k] = -series.frames[k][k];
        series.values.push_back(static_cast<float>(k));
        series.values.push_back(static_cast<float>(k));
    }
    series.fixedMax = 1.0f;
    series.last = static_cast<std::int32_t>(kSize) - 1;
    for (auto _ : state) form.DrawTrajectory(series, place.image, true);
}
BENCHMARK(BM_RebuildDtwMatrixPlace9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
