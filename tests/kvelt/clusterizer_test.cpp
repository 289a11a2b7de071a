// The clusteriser against a stand-in library that answers with fixed
// arrays: its checks in their order (the codebook unchanged by each), what
// it hands to the library, what it copies back and what it releases.

#include "recognition/clusterizer.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/program_directory.h"
#include "recognition/codebooks.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

// What the stand-in library logged of its last call.
std::string StubLog() {
    const std::string path = (ProgramDirectory() / "libkvelt_stub.so").string();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return "stub library not found";
    const auto log = reinterpret_cast<const char* (*)()>(dlsym(library, "KveltStubLog"));
    return log == nullptr ? "no log entry" : log();
}

// A clustering run's arguments, mended step by step.
struct ClusteringRun {
    SpeechFileList list;
    std::int32_t source = 4;
    std::int32_t radius = 0, minW = -1, primary = 0, iterations = 0, neighbours = 0;
    Clusterizer clusterizer;

    ClusteringRun() { clusterizer.libraryFile = "libkvelt_missing.so"; }

    void Into(APS& codebook) {
        clusterizer.ClusterNuclear(list, codebook, source, radius, minW, primary, iterations,
                                   neighbours, nullptr);
    }
    SpeechFile& File(std::size_t index) { return *list.files.at(index); }
    Feature& FeatureOf(std::size_t index) { return *File(index).features.at(0); }
    WordBorders& BordersOf(std::size_t index) { return *File(index).borders.at(0); }
};

// `count` vectors {i, i + 0.5, -i} of `dimension` values (the first ones).
FloatTable Vectors(std::size_t count, std::size_t dimension, float offset = 0.0f) {
    FloatTable vectors;
    for (std::size_t i = 0; i < count; ++i) {
        const float value = offset + static_cast<float>(i);
        std::vector<float> vector{value, value + 0.5f, -value, 0.0f};
        vector.resize(dimension);
        vectors.push_back(vector);
    }
    return vectors;
}

void AddFile(ClusteringRun& run, const std::string& dictor) {
    run.list.files.push_back(std::make_unique<SpeechFile>());
    run.list.files.back()->dictor = dictor;
}

template <class T>
void AddObject(std::vector<std::unique_ptr<T>>& objects, const std::string& history) {
    objects.push_back(std::make_unique<T>());
    objects.back()->history = history;
}

// Each step: the failure of the run, then what mends it. File a's source
// ends with ten vectors at a step of 220 samples.
const struct Step {
    const char* failure;
    std::function<void(ClusteringRun&)> mend;
} kSteps[] = {
    {"Clusterizer: список речевых файлов пуст", [](ClusteringRun& r) { AddFile(r, "d1"); }},
    {"Clusterizer: в одном из входных файлов отсутствуют ВП",
     [](ClusteringRun& r) {
         AddObject(r.File(0).features, "fa\n");
         r.FeatureOf(0).vectors = Vectors(10, 3, 1000.0f);
     }},
    {"Clusterizer: в одном из входных файлов отсутствуют границы слов",
     [](ClusteringRun& r) {
         AddObject(r.File(0).borders, "ba\n");
         r.BordersOf(0).wordBorders = {{-1, 100}};
     }},
    {"Clusterizer: в одном из входных файлов не загружены объекты",
     [](ClusteringRun& r) { r.FeatureOf(0).loaded = true; }},
    {"Clusterizer: в одном из входных файлов не загружены объекты",
     [](ClusteringRun& r) { r.BordersOf(0).loaded = true; }},
    {"Clusterizer: неподдерживаемый тип источника", [](ClusteringRun& r) { r.source = 2; }},
    // The vectors as computed are there, the normalised ones not yet.
    {"Clusterizer: один из источников пуст",
     [](ClusteringRun& r) { r.FeatureOf(0).normMaxVectors = Vectors(10, 3); }},
    {"Clusterizer: шаг вычисления ВП равен 0", [](ClusteringRun& r) { r.FeatureOf(0).step = 220; }},
    {"Clusterizer: граница слова отрицательна",
     [](ClusteringRun& r) { r.BordersOf(0).wordBorders = {{440, 879}, {440, 439}}; }},
    {"Clusterizer: конец слова начинается раньше начала",
     [](ClusteringRun& r) { r.BordersOf(0).wordBorders = {{440, 879}, {2200, 2200}}; }},
    // One frame less takes the source's last vector.
    {"Clusterizer: границы слов ссылаются на несуществующие ВП",
     [](ClusteringRun& r) {
         r.BordersOf(0).wordBorders = {{440, 879}, {1980, 2199}};
         FloatTable vectors = r.FeatureOf(0).normMaxVectors.Rows();
         vectors[9].pop_back();
         r.FeatureOf(0).normMaxVectors = vectors;
     }},
    {"Clusterizer: векторы признаков разной длины",
     [](ClusteringRun& r) {
         r.FeatureOf(0).normMaxVectors = Vectors(10, 3);
         AddFile(r, "d2");
         AddObject(r.File(1).features, "fb\n");
         AddObject(r.File(1).borders, "bb\n");
         r.FeatureOf(1).loaded = r.BordersOf(1).loaded = true;
         r.FeatureOf(1).normMaxVectors = Vectors(2, 4, 100.0f);
         r.FeatureOf(1).step = 256;
         r.BordersOf(1).wordBorders = {{220, 439}};
     }},
    {"Clusterizer: источники несовместимы, разные дикторы", [](ClusteringRun& r) { r.File(1).dictor = "d1"; }},
    {"Clusterizer: источники несовместимы, разная размерность ВП",
     [](ClusteringRun& r) { r.FeatureOf(1).normMaxVectors = Vectors(2, 3, 100.0f); }},
    {"Clusterizer: источники несовместимы, разный шаг вычисления ВП",
     [](ClusteringRun& r) { r.FeatureOf(1).step = 220; }},
    // The parameters only after every file passed.
    {"Clusterizer: некорректный начальный радиус", [](ClusteringRun& r) { r.radius = 15; }},
    {"Clusterizer: некорректный минимальный вес кластера", [](ClusteringRun& r) { r.minW = 10; }},
    {"Clusterizer: некорректное число первичных кластеров", [](ClusteringRun& r) { r.primary = 100; }},
    {"Clusterizer: некорректное число итераций центрирования", [](ClusteringRun& r) { r.iterations = 10; }},
    {"Clusterizer: некорректное количество соседей для определения сигма",
     [](ClusteringRun& r) { r.neighbours = 10; }},
    // A library that the search path would find is not looked up there.
    {"Clusterizer: не удалось загрузить библиотеку кластеризации",
     [](ClusteringRun& r) { r.clusterizer.libraryFile = "libc.so.6"; }},
    {"Clusterizer: не удалось загрузить библиотеку кластеризации",
     [](ClusteringRun& r) { r.clusterizer.libraryFile = "libkvelt_stub_without_release.so"; }},
    {"Clusterizer: в библиотеке кластеризации нет входа MyFreeMemoryProc",
     [](ClusteringRun& r) { r.clusterizer.libraryFile = "libkvelt_stub.so"; }},
};

// A run that passes every check.
void Ready(ClusteringRun& run) {
    for (const Step& step : kSteps) step.mend(run);
}

// A codebook with content that a failed run must leave alone.
APS Filled() {
    APS codebook;
    codebook.name = "cb";
    codebook.algorithm = "old";
    codebook.speaker = "s";
    codebook.time = 5;
    codebook.clusters = {{{1.0f}, 2.0f, 3.0f}};
    codebook.clusterMatrix = {{0.0f}};
    return codebook;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

const std::string kAlgorithm =
    "Кластеризация методом ядерных весов (вариант Тарпы):\nначальный радиус кластеров 15"
    "\nминимальный вес кластера 10\nчисло первичных кластеров 100"
    "\nколичество итераций центрирования 10\nколичество соседей для определения сигмы 10\n"
    "fb\nbb\n";

TEST(ClusterizerTest, ChecksInOrderLeaveTheCodebookAlone) {
    ClusteringRun run;
    for (const Step& step : kSteps) {
        APS codebook = Filled();
        EXPECT_EQ(AsUtf8(FirstLine(FailureOf([&] { run.Into(codebook); }))), AsUtf8(step.failure));
        EXPECT_TRUE(codebook == Filled()) << AsUtf8(step.failure);
        step.mend(run);
    }
}

TEST(ClusterizerTest, HandsTheWordVectorsOverAndCopiesAndReleasesTheResult) {
    ClusteringRun run;
    Ready(run);
    APS codebook = Filled();
    run.Into(codebook);

    // File a: frames 2 to 3 and 9 of its normalised vectors; file b: frame 1.
    EXPECT_EQ(StubLog(),
              "ClasterAnalyse 15 10 100 10 10 4 3\n"
              "input 2 2.5 -2 3 3.5 -3 9 9.5 -9 101 101.5 -101\n"
              "release centres 24\nrelease weights 8\nrelease sigmas 8\nrelease matrix 16\n");
    EXPECT_EQ(codebook.name, "cb");
    EXPECT_TRUE(codebook.loaded);
    EXPECT_EQ(AsUtf8(codebook.algorithm), AsUtf8(kAlgorithm));
    EXPECT_EQ(codebook.speaker, "d1");
    const std::vector<Cluster> clusters{{{1.0f, 2.0f, 3.0f}, 7.0f, 9.0f},
                                        {{4.0f, 5.0f, 6.0f}, 8.0f, 10.0f}};
    EXPECT_EQ(codebook.clusters, clusters);
    EXPECT_EQ(codebook.clusterMatrix, (FloatTable{{0.0f, 0.5f}, {0.5f, 0.0f}}));
}

// A negative step, which a stored feature may hold, is refused before any
// border becomes a frame: 220 .. 0 would start at frame -1.
TEST(ClusterizerTest, NegativeStepIsRefused) {
    ClusteringRun run;
    Ready(run);
    run.FeatureOf(0).step = run.FeatureOf(1).step = -220;
    run.BordersOf(0).wordBorders = {{220, 0}};
    APS codebook = Filled();
    EXPECT_EQ(AsUtf8(FailureOf([&] { run.Into(codebook); })),
              AsUtf8("Clusterizer: шаг вычисления ВП отрицателен"));
    EXPECT_TRUE(codebook == Filled());
}

TEST(ClusterizerTest, NoClustersLeaveAnEmptyLoadedCodebook) {
    ClusteringRun run;
    Ready(run);
    run.minW = 0;  // the stand-in then finds no clusters
    APS codebook = Filled();
    run.Into(codebook);

    EXPECT_TRUE(codebook.loaded);
    EXPECT_TRUE(codebook.clusters.empty());
    EXPECT_TRUE(codebook.clusterMatrix.empty());
    EXPECT_EQ(codebook.speaker, "d1");
    EXPECT_NE(codebook.algorithm.find("\nминимальный вес кластера 0\n"), std::string::npos);
    EXPECT_EQ(StubLog().substr(StubLog().find("release")),
              "release null 0\nrelease null 0\nrelease null 0\nrelease null 0\n");
}

TEST(ClusterizerTest, EachSourceTakesItsMatrix) {
    for (const std::int32_t source : {1, 2, 3}) {
        ClusteringRun run;
        Ready(run);
        run.source = source;
        for (std::size_t file : {0, 1}) {
            Feature& feature = run.FeatureOf(file);
            feature.vectors = Vectors(10, 3, 1000.0f);
            feature.normMaxVectors = Vectors(10, 3, 2000.0f);
            feature.normWordVectors = Vectors(10, 3, 3000.0f);
        }
        APS codebook;
        run.Into(codebook);
        const std::string log = StubLog();
        const std::string first = std::to_string(source * 1000 + 2);  // file a, frame 2
        EXPECT_EQ(log.substr(log.find("input ") + 6, first.size()), first) << source;
    }
}

}  // namespace
