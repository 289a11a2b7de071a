#include "recognition/viterbi_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "console/failure.h"
#include "console/name_tables.h"
#include "console/workspace.h"
#include "recognition/codebooks.h"
#include "recognition/fv_pattern.h"
#include "recognition/hmm.h"
#include "recognition/vector_quantizer.h"
#include "recognition/word_frames.h"
#include "speech/number_text.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"

namespace {

struct Word {
    std::int32_t first = 0;
    std::int32_t last = 0;
};

// A model's scores, highest first; equal scores in model order, a score that
// is not a number after all others.
struct ModelScore {
    std::size_t model = 0;
    double score = 0.0;
};

void RankByScore(std::vector<ModelScore>& scores) {
    std::stable_sort(scores.begin(), scores.end(), [](const ModelScore& a, const ModelScore& b) {
        const bool aNumber = !std::isnan(a.score);
        if (aNumber != !std::isnan(b.score)) return aNumber;
        return aNumber && a.score > b.score;
    });
}

}  // namespace

double ViterbiDecoder::Score(VectorQuantizer& quantizer, const FrameTable& frames,
                             std::int32_t first, std::int32_t last, const HMM& model,
                             const GaussMix& codebook) {
    const std::size_t states = model.states.size();
    const auto logA = [&model](std::size_t from, std::size_t to) {
        const float a = model.transitions[from][to];
        return a > 0.0f ? std::log(static_cast<double>(a)) : kLogZero;
    };
    // With an entry and an exit state only the states between them emit.
    const bool ends = states >= 3 && model.states.front() == -1 && model.states.back() == -1;
    const std::size_t from = ends ? 1 : 0;
    const std::size_t to = ends ? states - 1 : states;
    // The storage of earlier calls is reused.
    std::vector<double>& previous = previous_;
    std::vector<double>& current = current_;
    previous.assign(states, kLogZero);
    current.assign(states, kLogZero);
    mixtures_.assign(states, nullptr);
    for (std::int32_t t = 0; t <= last - first; ++t) {
        const std::span<const float> frame = frames[static_cast<std::size_t>(first + t)];
        for (std::size_t j = from; j < to; ++j) {
            const std::int32_t mixture = model.states[j];
            double e = 0.0;
            if (mixture != -1) {
                // Each state's mixture is prepared at the first frame.
                if (t == 0) mixtures_[j] = &quantizer.Prepare(codebook, mixture);
                e = quantizer.LogLikelihood(*mixtures_[j], frame);
            }
            if (t == 0) {
                current[j] = (ends ? logA(0, j) : 0.0) + e;
                continue;
            }
            double best = kLogZero;
            for (std::size_t i = from; i < to; ++i) {
                const double path = previous[i] + logA(i, j);
                if (path > best) best = path;
            }
            current[j] = best + e;
        }
        std::swap(previous, current);
    }
    if (!ends) return previous[states - 1];
    double best = kLogZero;
    for (std::size_t i = from; i < to; ++i) {
        const double path = previous[i] + logA(i, states - 1);
        if (path > best) best = path;
    }
    return best;
}

void ViterbiDecoder::Recognize(Workspace& workspace, ProgressController* controller) {
    const SpeechFileList& list = Element(workspace.speechFileLists, Index,
                                         "ViterbiDecoder: неверный индекс списка речевых файлов");
    SpeechFile& file =
        Element(list.files, SIndex, "ViterbiDecoder: неверный индекс объекта речевого файла");
    const Feature& feature =
        Element(file.features, FIndex, "ViterbiDecoder: неверный индекс объекта вектора признаков");
    const WordBorders& borders =
        Element(file.borders, BIndex, "ViterbiDecoder: неверный индекс объекта границ слов");
    Hypothesis& hypothesis =
        Element(file.hypotheses, HIndex, "ViterbiDecoder: неверный индекс объекта гипотезы");
    const FVPatternList& patterns =
        Element(workspace.patternLists, PlIndex, "ViterbiDecoder: неверный индекс списка эталонов");
    const APSList& codebooks = Element(workspace.apsLists, ApslIndex,
                                       "ViterbiDecoder: неверный индекс списка кодовых книг");
    const GaussMix& codebook =
        Element(codebooks.gaussMixes, GIndex, "ViterbiDecoder: неверный индекс гауссовской смеси");
    if (borders.wordBorders.empty()) throw Failure("ViterbiDecoder: границ слов нет в буфере");
    if (patterns.models.empty()) throw Failure("ViterbiDecoder: эталонов маловато будет");
    if (Outs < 1) throw Failure("ViterbiDecoder: неверное количество отбираемых гипотез");
    const FrameTable* buffer = nullptr;
    const char* sourceText = nullptr;
    switch (Src) {
        case 1:
            if (feature.vectors.empty()) throw Failure("ViterbiDecoder: входной буфер (ВП) пуст");
            buffer = &feature.vectors;
            sourceText = "ненормированный";
            break;
        case 2:
            if (feature.normMaxVectors.empty())
                throw Failure("ViterbiDecoder: входной буфер (норм. к макс. ВП) пуст");
            buffer = &feature.normMaxVectors;
            sourceText = "нормированный к глобальному max";
            break;
        case 3:
            if (feature.normWordVectors.empty())
                throw Failure("ViterbiDecoder: входной буфер (норм. к макс. ВП в слове) пуст");
            buffer = &feature.normWordVectors;
            sourceText = "нормированный к максимуму в слове";
            break;
        default:
            throw Failure("ViterbiDecoder: неизвестный тип входного буфера");
    }
    if (Algorithm != 1) throw Failure("ViterbiDecoder: такого типа алгоритма нет");

    // Checked here too, so that a refusal leaves the hypothesis object as
    // it was: the frame step, the words' frames and the models' shapes.
    if (feature.step == 0) throw Failure("ViterbiDecoder: шаг ВП равен 0");
    if (feature.step < 0) throw Failure("ViterbiDecoder: шаг ВП отрицателен");
    const FrameTable& frames = *buffer;
    std::vector<Word> words;
    for (const auto& [start, end] : borders.wordBorders) {
        if (start < 0 || end < 0)
            throw Failure("ViterbiDecoder: границы слов ссылаются на несуществующие ВП");
        Word word{start / feature.step, end / feature.step};
        if (word.last < word.first)
            throw Failure("ViterbiDecoder: конец слова начинается раньше начала");
        if (!FitWordFrames(word.first, word.last, frames.size()))
            throw Failure("ViterbiDecoder: границы слов ссылаются на несуществующие ВП");
        words.push_back(word);
    }
    for (std::size_t k = 0; k < patterns.models.size(); ++k) {
        const HMM& model = *patterns.models[k];
        const std::size_t states = model.states.size();
        bool square = states > 0 && model.transitions.size() == states;
        for (const auto& row : model.transitions) square = square && row.size() == states;
        if (!square)
            throw Failure("ViterbiDecoder: матрица переходов модели " + std::to_string(k) +
                          " не соответствует числу ее состояний");
    }

    // The description names the quantiser's settings, and scoring needs them.
    VectorQuantizer& quantizer = *workspace.vectorQuantizer;
    quantizer.CheckSettings();

    hypothesis.Unload();
    hypothesis.wordHypotheses.clear();
    hypothesis.loaded = true;
    const NameTables& names = EnumerationNames();
    std::string& text = hypothesis.history;
    text = "\nВитерби:\nтип " + NameOfCode(names.viterbiAlgTypes, Algorithm, "") + " ";
    text += "\n выходных гипотез: " + std::to_string(Outs);
    text += "\n тип входного буфера: ";
    text += sourceText;
    text +=
        "\n тип матрицы описания смеси: " + NameOfCode(names.matrixTypes, quantizer.MatrixType, "");
    text += "\n стратегия работы с суммой экспонент: " +
            NameOfCode(names.expStrategyTypes, quantizer.ExpStrategy, "");
    text += "\nимя эталонов: " + patterns.name;
    text += "\nисточник кодовой книги: " + codebook.algorithm;
    text += "\nдикторы кодовой книги: ";
    for (const std::string& speaker : codebook.speakers) text += speaker + " ";
    hypothesis.step = feature.step;

    progress.Begin();
    hypothesis.computeMs = 0;
    hypothesis.predictedMs = 0;
    progress.AddStage("алгоритм Витерби", "модель");
    progress.StartCount(ClampedSize(static_cast<std::int64_t>(words.size()) *
                                    static_cast<std::int64_t>(patterns.models.size())));
    std::int64_t scored = 0;
    const auto wanted = static_cast<std::size_t>(Outs);
    for (std::size_t w = 0; w < words.size(); ++w) {
        std::vector<ModelScore> scores;
        for (std::size_t k = 0; k < patterns.models.size(); ++k) {
            scores.push_back({k, Score(quantizer, frames, words[w].first, words[w].last,
                                       *patterns.models[k], codebook)});
            ReportProgress(progress, scored, controller);
            ++scored;
        }
        RankByScore(scores);
        std::vector<Assumpt> best;
        for (const auto& [k, score] : scores) {
            if (best.size() == wanted) break;
            Assumpt assumpt;
            // A model without a word pattern of its index is named by itself.
            if (k < patterns.patterns.size()) {
                const FVPattern& pattern = *patterns.patterns[k];
                assumpt.word = pattern.word;
                assumpt.dictor = pattern.speaker;
                assumpt.file = pattern.file;
                assumpt.patternHistory = pattern.algorithm;
            } else {
                assumpt.word = patterns.models[k]->name;
            }
            assumpt.patternIndex = static_cast<std::int32_t>(k);
            assumpt.wordBegin = borders.wordBorders[w].first;
            assumpt.wordEnd = borders.wordBorders[w].second;
            assumpt.weight = static_cast<float>(score);
            best.push_back(std::move(assumpt));
        }
        hypothesis.wordHypotheses.push_back(std::move(best));
    }
    FinishRun(progress, hypothesis, controller);
}
