#include "recognition/clusterizer.h"

#include <dlfcn.h>

#include <span>
#include <string>
#include <vector>

#include "console/failure.h"
#include "kvelt/kvelt.h"
#include "platform/cp1251.h"
#include "platform/program_directory.h"
#include "recognition/codebooks.h"
#include "recognition/word_frames.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "texts/progress_run.h"

namespace {

// The vectors inside the word borders of every file, vector after vector,
// with what the codebook records of them.
struct Input {
    std::vector<float> values;
    std::int32_t count = 0;
    std::int32_t dimension = 0;
    std::string speaker;
    std::string featureHistory;
    std::string bordersHistory;
};

const FrameTable& Source(const Feature& feature, std::int32_t source) {
    if (const FrameTable* vectors = feature.VectorsOf(source)) return *vectors;
    throw Failure("Clusterizer: неподдерживаемый тип источника");
}

Input Gather(const SpeechFileList& list, std::int32_t source) {
    if (list.files.empty()) throw Failure("Clusterizer: список речевых файлов пуст");
    Input input;
    std::int32_t step = 0;
    for (std::size_t index = 0; index < list.files.size(); ++index) {
        const SpeechFile& file = *list.files[index];
        const bool first = index == 0;
        if (file.features.empty())
            throw Failure("Clusterizer: в одном из входных файлов отсутствуют ВП");
        if (file.borders.empty())
            throw Failure("Clusterizer: в одном из входных файлов отсутствуют границы слов");
        const Feature& feature = *file.features.back();
        const WordBorders& borders = *file.borders.back();
        if (!feature.loaded || !borders.loaded)
            throw Failure("Clusterizer: в одном из входных файлов не загружены объекты");
        if (first) {
            input.speaker = file.dictor;
        } else if (file.dictor != input.speaker) {
            throw Failure("Clusterizer: источники несовместимы, разные дикторы");
        }
        const FrameTable& vectors = Source(feature, source);
        if (vectors.empty()) throw Failure("Clusterizer: один из источников пуст");
        const auto dimension = static_cast<std::int32_t>(vectors.front().size());
        if (first) {
            input.dimension = dimension;
        } else if (dimension != input.dimension) {
            throw Failure("Clusterizer: источники несовместимы, разная размерность ВП");
        }
        if (first) {
            step = feature.step;
            if (step == 0) throw Failure("Clusterizer: шаг вычисления ВП равен 0");
            // A negative step (from a stored file) would turn borders into
            // frames before the first.
            if (step < 0) throw Failure("Clusterizer: шаг вычисления ВП отрицателен");
        } else if (feature.step != step) {
            throw Failure("Clusterizer: источники несовместимы, разный шаг вычисления ВП");
        }
        for (const auto& [firstSample, lastSample] : borders.wordBorders) {
            if (firstSample < 0 || lastSample < 0)
                throw Failure("Clusterizer: граница слова отрицательна");
            const std::int32_t firstFrame = firstSample / step;
            std::int32_t lastFrame = lastSample / step;
            if (lastFrame < firstFrame)
                throw Failure("Clusterizer: конец слова начинается раньше начала");
            if (!FitWordFrames(firstFrame, lastFrame, vectors.size()))
                throw Failure("Clusterizer: границы слов ссылаются на несуществующие ВП");
            for (std::int32_t frame = firstFrame; frame <= lastFrame; ++frame) {
                const std::span<const float> vector = vectors[static_cast<std::size_t>(frame)];
                if (static_cast<std::int32_t>(vector.size()) != input.dimension)
                    throw Failure("Clusterizer: векторы признаков разной длины");
                input.values.insert(input.values.end(), vector.begin(), vector.end());
                ++input.count;
            }
        }
        input.featureHistory = feature.history;
        input.bordersHistory = borders.history;
    }
    return input;
}

void CheckParameters(std::int32_t startRadius, std::int32_t minW, std::int32_t primaryCount,
                     std::int32_t centerIter, std::int32_t neSigma) {
    if (startRadius < 1) throw Failure("Clusterizer: некорректный начальный радиус");
    if (minW < 0) throw Failure("Clusterizer: некорректный минимальный вес кластера");
    if (primaryCount < 1) throw Failure("Clusterizer: некорректное число первичных кластеров");
    if (centerIter < 1) throw Failure("Clusterizer: некорректное число итераций центрирования");
    if (neSigma < 1)
        throw Failure("Clusterizer: некорректное количество соседей для определения сигма");
}

struct Library {
    ClasterAnalyseEntry analyse = nullptr;
    MyFreeMemoryProcEntry release = nullptr;
};

// Loads the library by its absolute path in the program's folder (so that no
// other file of that name can stand in) and finds both entries. The library
// stays loaded until the program ends.
Library Bind(const std::string& file) {
    const std::filesystem::path directory = ProgramDirectory();
    const std::string path = (directory / file).string();
    if (directory.empty())
        throw Failure("Clusterizer: не удалось загрузить библиотеку кластеризации\n"
                      "папка программы неизвестна");
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        throw Failure("Clusterizer: не удалось загрузить библиотеку кластеризации\n" +
                      Utf8ToCp1251(dlerror()));
    Library library;
    library.analyse = reinterpret_cast<ClasterAnalyseEntry>(dlsym(handle, "ClasterAnalyse"));
    library.release = reinterpret_cast<MyFreeMemoryProcEntry>(dlsym(handle, "MyFreeMemoryProc"));
    for (const auto& [found, name] : {std::pair{library.analyse != nullptr, "ClasterAnalyse"},
                                      std::pair{library.release != nullptr, "MyFreeMemoryProc"}}) {
        if (!found)
            throw Failure(std::string("Clusterizer: в библиотеке кластеризации нет входа ") +
                          name + "\n" + Utf8ToCp1251(path));
    }
    return library;
}

std::string AlgorithmText(std::int32_t startRadius, std::int32_t minW, std::int32_t primaryCount,
                          std::int32_t centerIter, std::int32_t neSigma, const Input& input) {
    return "Кластеризация методом ядерных весов (вариант Тарпы):"
           "\nначальный радиус кластеров " +
           std::to_string(startRadius) + "\nминимальный вес кластера " + std::to_string(minW) +
           "\nчисло первичных кластеров " + std::to_string(primaryCount) +
           "\nколичество итераций центрирования " + std::to_string(centerIter) +
           "\nколичество соседей для определения сигмы " + std::to_string(neSigma) + "\n" +
           input.featureHistory + input.bordersHistory;
}

}  // namespace

void Clusterizer::ClusterNuclear(const SpeechFileList& list, APS& codebook, std::int32_t source,
                                 std::int32_t startRadius, std::int32_t minW,
                                 std::int32_t primaryCount, std::int32_t centerIter,
                                 std::int32_t neSigma, ProgressController* controller) {
    const Input input = Gather(list, source);
    CheckParameters(startRadius, minW, primaryCount, centerIter, neSigma);
    const Library library = Bind(libraryFile);

    codebook.Clear();
    codebook.loaded = true;
    codebook.algorithm = AlgorithmText(startRadius, minW, primaryCount, centerIter, neSigma, input);
    codebook.speaker = input.speaker;
    codebook.time = 0;
    codebook.predictedTime = 0;

    progress.Begin();
    progress.AddStage("кластеризация методом ядерных весов", "АФП");
    progress.StartCount(1);
    const RunTimer timer;
    KveltResult result{};
    library.analyse(startRadius, minW, primaryCount, centerIter, neSigma, input.count,
                    input.dimension, input.values.data(), &result);
    progress.ElapsedMs = timer.ElapsedMs();
    progress.Done = true;
    if (controller != nullptr) controller->Update(progress);
    AddRunMs(codebook.time, progress.ElapsedMs);
    AddRunMs(codebook.predictedTime, progress.PredictedMs);
    codebook.complexityDegree = progress.Degree;
    codebook.complexityCoefficient = progress.Coefficient;

    const std::int32_t K = result.clusterCount;
    const std::int32_t d = result.dimension;
    for (std::int32_t k = 0; k < K; ++k) {
        Cluster cluster;
        cluster.centre.assign(result.centres + k * d, result.centres + (k + 1) * d);
        cluster.firstValue = result.weights[k];
        cluster.secondValue = result.sigmas[k];
        codebook.clusters.push_back(std::move(cluster));
        codebook.clusterMatrix.emplace_back(result.matrix + k * K, result.matrix + (k + 1) * K);
    }
    library.release(result.centres, K * d * 4);
    library.release(result.weights, K * 4);
    library.release(result.sigmas, K * 4);
    library.release(result.matrix, K * K * 4);
}
