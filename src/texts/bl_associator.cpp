#include "texts/bl_associator.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "console/failure.h"
#include "texts/ml_associative.h"
#include "texts/progress_run.h"
#include "texts/structurizer.h"
#include "texts/tamr_buffer.h"

namespace {

void RequireStructure(const Tamr_Buffer& english, const Tamr_Buffer& russian) {
    if (english.words.empty() || english.paragraphs.empty() || russian.words.empty() ||
        russian.paragraphs.empty())
        throw Failure("texts are unstructurized!");
}

// Calls `visit(k)` for every span of paragraphs a to b: from the first span
// at the start of a up to the last that ends within b.
template <class Visit>
void ForEachSpan(const Tamr_Buffer& text, std::int32_t a, std::int32_t b, Visit visit) {
    const std::int32_t last = text.paragraphs.at(static_cast<std::size_t>(b)).Last;
    for (std::size_t k = Structurizer::FirstSpanFrom(
             text.words, text.paragraphs.at(static_cast<std::size_t>(a)).First);
         k < text.words.size() && text.words[k].Last <= last; ++k)
        visit(static_cast<std::int32_t>(k));
}

std::int32_t CountIn(Tamr_Buffer& text, std::int32_t a, std::int32_t b,
                     const std::set<std::string>& set) {
    std::int32_t count = 0;
    std::string word;
    ForEachSpan(text, a, b, [&](std::int32_t k) {
        if (text.words[static_cast<std::size_t>(k)].Type != Structurizer::kLetters) return;
        text.wordText(k, word);
        if (set.contains(word)) ++count;
    });
    return count;
}

// Each paragraph's function words and the share of the text's function words
// up to and including it.
struct Weights {
    std::vector<std::int32_t> own;
    std::vector<float> cumulative;
};

// The lowest index wins ties: a value replaces the minimum only when it is
// smaller.
template <class At>
std::size_t ArgMin(std::size_t count, At at) {
    std::size_t best = 0;
    float minimum = at(0);
    for (std::size_t i = 1; i < count; ++i) {
        if (!(at(i) >= minimum)) {
            minimum = at(i);
            best = i;
        }
    }
    return best;
}

// One more pair; a count at the int32's limit stays there. A link's count
// grows only with its phrase's, so it never passes it.
void AddPair(std::int32_t& count) {
    if (count < std::numeric_limits<std::int32_t>::max()) ++count;
}

void CountPair(StringAssocMap& phrases, const std::set<std::string>& own,
               const std::set<std::string>& other) {
    for (const std::string& phrase : own) {
        auto& [count, links] = phrases[phrase];
        AddPair(count);
        for (const std::string& link : other) AddPair(links[link]);
    }
}

void Normalize(const StringAssocMap& phrases, StringWeightMap& target, AProgress& progress,
               ProgressController* reporter) {
    progress.Total = static_cast<std::int32_t>(phrases.size());
    std::int32_t position = 0;
    for (const auto& [phrase, entry] : phrases) {
        progress.Current = position++;
        Report(reporter, progress);
        for (const auto& [link, count] : entry.second)
            target[link][phrase] = static_cast<float>(count) / static_cast<float>(entry.first);
    }
}

}  // namespace

std::int32_t BLAssociator::CountEnglishFunctionWords(Tamr_Buffer& text, std::int32_t a,
                                                     std::int32_t b) const {
    return CountIn(text, a, b, EnglishAuxWords);
}

std::int32_t BLAssociator::CountRussianFunctionWords(Tamr_Buffer& text, std::int32_t a,
                                                     std::int32_t b) const {
    return CountIn(text, a, b, RussianAuxWords);
}

long double BLAssociator::ParagraphDifference(Tamr_Buffer& english, Tamr_Buffer& russian,
                                              std::int32_t a, std::int32_t b, std::int32_t c,
                                              std::int32_t d) const {
    const long double e = CountEnglishFunctionWords(english, a, b);
    const long double r = CountRussianFunctionWords(russian, c, d);
    if (r + e == 0) return 0;
    return std::fabs(r - e) / (r + e);
}

void BLAssociator::CheckParagraphs(Tamr_Buffer& english, Tamr_Buffer& russian,
                                   std::vector<std::string>& lines, ProgressController* reporter) {
    progress.Begin();
    progress.AddStage("проверка эквивалентности абзацев", "абзац");
    RequireStructure(english, russian);
    if (english.paragraphs.size() != russian.paragraphs.size())
        lines.push_back("несоответствие количества абзацев");
    const auto n = static_cast<std::int32_t>(
        std::min(english.paragraphs.size(), russian.paragraphs.size()));
    progress.Total = n;
    for (std::int32_t i = 0; i < n; ++i)
        if (ParagraphDifference(english, russian, i, i, i, i) > 0.3)
            lines.push_back("существенно различаются абзацы под номером " + std::to_string(i));
    progress.Done = true;
    Report(reporter, progress);
}

void BLAssociator::Associate(Tamr_Buffer& english, Tamr_Buffer& russian, MLAssociativeDict& dict,
                             IntTable& engParagraphPairing, IntTable& rusParagraphPairing,
                             ProgressController* reporter) {
    RequireStructure(english, russian);
    progress.Name = "алгоритм ассоциативной синхронизации двуязычных текстов";
    progress.Begin();
    for (const char* stage : {"подсчет относительных суммарных весов", "заполнение матрицы",
                              "поиск минимумов по строкам", "поиск минимумов по столбцам",
                              "ассоциирование абзацев"})
        progress.AddStage(stage, "абзац");
    const std::size_t nR = russian.paragraphs.size();
    const std::size_t nE = english.paragraphs.size();

    // Stage 0: the weights. Each paragraph is counted once; the matrix reuses
    // the counts.
    progress.Total = static_cast<std::int32_t>(nR + nE);
    auto weigh = [&](Tamr_Buffer& text, std::size_t count, bool isRussian, std::size_t offset) {
        Weights weights;
        const std::int32_t total =
            isRussian ? CountRussianFunctionWords(text, 0, static_cast<std::int32_t>(count) - 1)
                      : CountEnglishFunctionWords(text, 0, static_cast<std::int32_t>(count) - 1);
        std::int64_t sum = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const auto p = static_cast<std::int32_t>(k);
            const std::int32_t own = isRussian ? CountRussianFunctionWords(text, p, p)
                                               : CountEnglishFunctionWords(text, p, p);
            sum += own;
            weights.own.push_back(own);
            weights.cumulative.push_back(
                total > 0 ? static_cast<float>(static_cast<double>(sum) / total)
                          : static_cast<float>(static_cast<double>(k + 1) / count));
            if (k % 16 == 0) {
                progress.Current = static_cast<std::int32_t>(offset + k);
                Report(reporter, progress);
            }
        }
        return weights;
    };
    const Weights rus = weigh(russian, nR, true, 0);
    const Weights eng = weigh(english, nE, false, nR);

    // Stage 1: the distances, one block of nR x nE.
    progress.Stage = 1;
    progress.Total = static_cast<std::int32_t>(nR);
    std::vector<float> distance(nR * nE);
    for (std::size_t k = 0; k < nR; ++k) {
        for (std::size_t l = 0; l < nE; ++l) {
            const double divisor = std::max(rus.own[k] + eng.own[l], 1);
            distance[k * nE + l] = static_cast<float>(
                std::fabs(static_cast<double>(eng.cumulative[l]) - rus.cumulative[k]) / divisor);
        }
        progress.Current = static_cast<std::int32_t>(k);
        Report(reporter, progress);
    }

    // Stages 2 and 3: each row's and each column's nearest.
    progress.Stage = 2;
    std::vector<std::size_t> rowBest(nR);
    for (std::size_t k = 0; k < nR; ++k) {
        rowBest[k] = ArgMin(nE, [&](std::size_t l) { return distance[k * nE + l]; });
        progress.Current = static_cast<std::int32_t>(k);
        Report(reporter, progress);
    }
    progress.Stage = 3;
    progress.Total = static_cast<std::int32_t>(nE);
    std::vector<std::size_t> colBest(nE);
    for (std::size_t l = 0; l < nE; ++l) {
        colBest[l] = ArgMin(nR, [&](std::size_t k) { return distance[k * nE + l]; });
        progress.Current = static_cast<std::int32_t>(l);
        Report(reporter, progress);
    }

    // Stage 4: the pairs that chose each other.
    progress.Stage = 4;
    progress.Total = static_cast<std::int32_t>(nR);
    engParagraphPairing.assign(nE, {});
    rusParagraphPairing.assign(nR, {});
    for (std::size_t k = 0; k < nR; ++k) {
        progress.Current = static_cast<std::int32_t>(k);
        Report(reporter, progress);
        const std::size_t l = rowBest[k];
        if (colBest[l] != k) continue;
        engParagraphPairing[l].push_back(static_cast<std::int32_t>(k));
        rusParagraphPairing[k].push_back(static_cast<std::int32_t>(l));
        const auto rusPhrases = Phrases(russian, static_cast<std::int32_t>(k), RussianAuxWords);
        const auto engPhrases = Phrases(english, static_cast<std::int32_t>(l), EnglishAuxWords);
        CountPair(dict.russianPhrases, rusPhrases, engPhrases);
        CountPair(dict.englishPhrases, engPhrases, rusPhrases);
    }
    progress.Done = true;
    Report(reporter, progress);
}

void BLAssociator::NormalizeAML(const MLAssociativeDict& dict, MLNormedAssociativeDict& weights,
                                ProgressController* reporter) {
    progress.Name = "алгоритм нормализации ассоциативных словарей ";
    progress.Begin();
    progress.AddStage("вычисление весов английской части", "слово");
    progress.AddStage("вычисление весов русской части", "слово");
    Normalize(dict.russianPhrases, weights.englishWeights, progress, reporter);
    progress.Stage = 1;
    Normalize(dict.englishPhrases, weights.russianWeights, progress, reporter);
    progress.Done = true;
    Report(reporter, progress);
}

std::set<std::string> BLAssociator::Phrases(Tamr_Buffer& text, std::int32_t paragraph,
                                            const std::set<std::string>& functionWords) {
    std::set<std::string> phrases;
    std::string phrase;
    std::string word;
    bool toggle = false;
    ForEachSpan(text, paragraph, paragraph, [&](std::int32_t k) {
        if (text.words[static_cast<std::size_t>(k)].Type != Structurizer::kLetters) return;
        text.wordText(k, word);
        ToLower1251(word);
        if (!functionWords.contains(word)) {
            if (toggle) {
                phrases.insert(phrase);
                phrase.clear();
            }
            toggle = !toggle;
        }
        if (!phrase.empty()) phrase += ' ';
        phrase += word;
    });
    return phrases;
}

void BLAssociator::ToLower1251(std::string& text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0xC0 && byte <= 0xDF) || (byte >= 0x41 && byte <= 0x5A))
            c = static_cast<char>(byte + 0x20);
        else if (byte == 0xA8)
            c = static_cast<char>(0xB8);
    }
}
