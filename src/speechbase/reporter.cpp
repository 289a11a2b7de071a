#include "speechbase/reporter.h"

#include <cmath>
#include <functional>
#include <utility>

#include "console/failure.h"
#include "console/workspace.h"
#include "recognition/codebooks.h"
#include "speech/number_text.h"
#include "speech/speech_file_list.h"
#include "speechbase/speech_list_statistics.h"

namespace {

// The field codes that each experiment type adds to 17, 19 and 20.
std::set<std::int32_t> FieldCodes(std::int32_t type) {
    auto range = [](std::set<std::int32_t>& codes, std::int32_t first, std::int32_t last) {
        for (std::int32_t code = first; code <= last; ++code) codes.insert(code);
    };
    std::set<std::int32_t> codes;
    switch (type) {
        case 1:
            codes = {18, 1};
            range(codes, 3, 64);
            break;
        case 2:
            codes = {18, 1, 3, 4, 5, 6, 7, 9, 11, 17, 19, 20, 26, 27, 28, 29};
            break;
        case 3:
            codes = {18, 3, 6, 7, 9, 14, 16, 17, 19, 20, 31, 32, 33, 34, 35};
            break;
        case 4:
            codes = {18, 3, 6, 7, 9, 17, 19, 20, 36, 37, 38, 39};
            break;
        case 5:
            codes = {18, 1, 29};
            range(codes, 3, 26);
            break;
        case 6:
            codes = {18, 1, 6, 7, 8, 44, 45, 46, 57, 58, 64};
            range(codes, 15, 21);
            break;
        case 7:
            codes = {18, 1, 6, 7, 9, 10};
            range(codes, 17, 21);
            range(codes, 44, 64);
            break;
        default:
            throw Failure("Reporter: неизвестный тип эксперимента");
    }
    return codes;
}

// The texts joined by `separator`, none after the last.
std::string Joined(const std::vector<std::string>& texts, const char* separator) {
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) joined += (i > 0 ? separator : "") + texts[i];
    return joined;
}

std::string Joined(const std::vector<std::int32_t>& numbers, const char* separator) {
    std::vector<std::string> texts;
    for (std::int32_t number : numbers) texts.push_back(std::to_string(number));
    return Joined(texts, separator);
}

// A ratio as a percentage with 7 significant digits; 0 of 0 words is no
// number and is written "-".
std::string Percentage(float ratio) {
    return std::isnan(ratio) ? "-" : GeneralText(static_cast<double>(ratio * 100.0f), 7);
}

// "word:count" for each hypothesised word of one rank, joined by ",".
std::string RankCounts(const std::map<std::string, std::int32_t>& counts) {
    std::vector<std::string> texts;
    for (const auto& [word, count] : counts) texts.push_back(word + ":" + std::to_string(count));
    return Joined(texts, ",");
}

// "[word:weight, ...]" per row of hypotheses, the rows joined by ", ".
std::string HypothesisRows(const SFInfo& info) {
    std::vector<std::string> rows;
    for (const auto& row : info.hypotheses) {
        std::vector<std::string> pairs;
        for (const auto& [word, weight] : row)
            pairs.push_back(word + ":" + GeneralText(static_cast<double>(weight), 7));
        std::string text = "[";
        text += Joined(pairs, ", ") + "]";
        rows.push_back(text);
    }
    return Joined(rows, ", ");
}

// The items of one report, as the writer appends them.
class Items {
  public:
    Items(std::vector<reportSample>& items, const std::set<std::int32_t>& codes)
        : items_(items), codes_(codes) {}

    bool Has(std::int32_t code) const { return codes_.count(code) > 0; }

    void Add(std::string text, std::int32_t alignment, std::int32_t column, bool wrap,
             std::int32_t width, std::int32_t blankLines) {
        items_.push_back({std::move(text), alignment, column, wrap, width, blankLines});
    }

    // A summary line; the first one stands after a blank line.
    void Summary(std::string text) {
        Add(std::move(text), 0, 0, true, 0, summaryStarted_ ? 0 : 1);
        summaryStarted_ = true;
    }
    void Summary(std::int32_t code, const std::string& text) {
        if (Has(code)) Summary(text);
    }

    // A column of a table: its field code, title, nominal widths and cell.
    template <class V>
    struct Column {
        std::int32_t code;
        const char* title;
        std::int32_t titleWidth;
        std::int32_t cellWidth;
        std::function<std::string(const V&)> cell;
    };

    // A table over `map`: the key column, then the present data columns two
    // at a time, each group a title row, one row per entry and a separator.
    template <class V>
    void Table(const std::map<std::string, V>& map, const Column<V>& key,
               const std::vector<Column<V>>& columns) {
        std::vector<const Column<V>*> present;
        for (const Column<V>& column : columns)
            if (Has(column.code)) present.push_back(&column);
        const bool keyed = Has(key.code);
        for (std::size_t g = 0; g < present.size(); g += 2) {
            const std::size_t end = std::min(g + 2, present.size());
            Row([&] {
                if (keyed) Add(key.title, 3, 0, true, key.titleWidth, 0);
                for (std::size_t c = g; c < end; ++c)
                    Add(present[c]->title, 3, c == g ? 26 : 52, true, present[c]->titleWidth, -1);
            });
            for (const auto& [name, value] : map)
                Row([&] {
                    if (keyed) Add(name, 3, 0, true, key.cellWidth, 0);
                    for (std::size_t c = g; c < end; ++c)
                        Add(present[c]->cell(value), 3, c == g ? 26 : 52, true,
                            present[c]->cellWidth, -1);
                });
            Add(" ", 3, 0, true, 25, 0);
        }
    }

  private:
    // Adds a row's items, then shares 80 columns among them in proportion
    // to their widths, one blank between neighbours.
    void Row(const std::function<void()>& add) {
        const std::size_t first = items_.size();
        add();
        double sum = 0.0;
        for (std::size_t i = first; i < items_.size(); ++i) sum += items_[i].width;
        for (std::size_t i = first; i < items_.size(); ++i) {
            items_[i].width = static_cast<std::int32_t>(items_[i].width * 80.0 / sum);
            items_[i].column = i == first ? 0 : items_[i - 1].column + items_[i - 1].width + 1;
        }
    }

    std::vector<reportSample>& items_;
    const std::set<std::int32_t>& codes_;
    bool summaryStarted_ = false;
};

template <class Map>
const typename Map::mapped_type* Find(const Map& map, const typename Map::key_type& key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

}  // namespace

void Reporter::ReportExperiment(Workspace& workspace, Report& report,
                                const SpeechFileList& realisations, const SpeechFileList& patterns,
                                std::int32_t type, const std::string& name) {
    reportName = name;
    report.items.clear();
    const SpeechListStatistics& statistics = *workspace.speechListStatistics;
    statistics.CollectFileInfo(realisations, sampleFiles);
    statistics.CollectFileInfo(patterns, patternFiles);
    statistics.CountUniqueWords(realisations, uniqueWordCount);
    statistics.SumDuration(realisations, sampleDurationMs);
    statistics.SumDuration(patterns, patternDurationMs);
    statistics.SumDetectedWordDuration(realisations, detectedWordsDurationMs);
    statistics.CountUniqueFiles(realisations, sampleFileCount);
    statistics.CountDetectedWords(realisations, detectedWordCount);
    statistics.CountUniqueFiles(patterns, patternFileCount);
    statistics.CollectSpeakers(realisations, sampleSpeakers);
    statistics.CollectSpeakers(patterns, patternSpeakers);
    // The codebook list the console variable names, if it names one.
    codebooks.clear();
    const std::int32_t* apsList =
        Find(workspace.commConsole->IntVars, std::string("APS_LIST_EXPERIMENT_INDEX"));
    if (apsList != nullptr && *apsList >= 0 &&
        static_cast<std::size_t>(*apsList) < workspace.apsLists.size())
        statistics.CollectCodebookInfo(*workspace.apsLists[static_cast<std::size_t>(*apsList)],
                                       codebooks);
    statistics.FindBorderAlgorithm(realisations, borderAlgorithm);
    SpeechListStatistics::Correct correct;
    statistics.CountCorrectHypotheses(realisations, correct);
    hypothesisWordCount = correct.words;
    correctAtRank1 = correct.atRank[0];
    correctRatio = correct.ratio;
    correctAtRank2 = correct.atRank[1];
    correctAtRank3 = correct.atRank[2];
    correctAtRank4 = correct.atRank[3];
    correctAtRank5 = correct.atRank[4];
    statistics.CollectWordRecognition(realisations, true, allHypotheses);
    statistics.CollectWordRecognition(realisations, false, wrongHypotheses);
    statistics.CollectHypothesisAlgorithms(realisations, hypothesisAlgorithms);

    std::set<std::int32_t> codes = FieldCodes(type);
    codes.insert({17, 19, 20});
    WriteReport(workspace, report, std::move(codes), type);
}

void Reporter::WriteReport(const Workspace& workspace, Report& report, std::set<std::int32_t> codes,
                           std::int32_t type) const {
    const CommConsole& console = *workspace.commConsole;
    const auto text = [&console](const char* variable) {
        const std::string* value = Find(console.StrVars, variable);
        return value != nullptr ? *value : std::string();
    };
    const std::int32_t* timer = Find(console.IntVars, std::string("TIMER"));

    report.items.clear();
    Items items(report.items, codes);

    // Header.
    if (items.Has(20)) items.Add(text("DATE"), 0, 0, false, 0, 0);
    items.Add("Halvex microsystems", 1, 0, false, 0, -1);
    if (items.Has(19)) items.Add(text("TIME"), 0, 0, false, 0, 0);
    items.Add(type <= 5 ? "Тестирование работоспособности" : "Тестирование эффективности", 2, 0,
              false, 0, 1);
    items.Add(reportName, 2, 0, true, 50, 1);

    // Summary lines.
    const auto number = [](std::int32_t value) { return std::to_string(value); };
    items.Summary(7, "Количество файлов реализации: " + number(sampleFileCount));
    items.Summary(21, "Количество файлов эталонов: " + number(patternFileCount));
    items.Summary(6, "Общее время тестирования: " + number(timer != nullptr ? *timer : 0) + " мс");
    items.Summary(1, "Слов в выборке: " + number(uniqueWordCount));
    items.Summary(26, "Детектированных слов в выборке: " + number(detectedWordCount));
    items.Summary(32, "АФП в выборке: " + number(static_cast<std::int32_t>(codebooks.size())));
    items.Summary(3, "Суммарное время файлов выборки: " + number(sampleDurationMs) + " мс");
    if (items.Has(27)) {
        items.Summary("Суммарное время детектированных слов: " + number(detectedWordsDurationMs) +
                      " мс");
        items.Summary("Количество распознаваемых слов: " + number(hypothesisWordCount));
        items.Summary("Количество распознанных правильно слов: " + number(correctAtRank1));
        items.Summary("Процент распознанных правильно слов: " + Percentage(correctRatio) + "%");
        items.Summary("Количество распознанных правильно слов (2 гипотеза): " +
                      number(correctAtRank2));
        items.Summary("Количество распознанных правильно слов (3 гипотеза): " +
                      number(correctAtRank3));
        items.Summary("Количество распознанных правильно слов (4 гипотеза): " +
                      number(correctAtRank4));
        items.Summary("Количество распознанных правильно слов (5 гипотеза): " +
                      number(correctAtRank5));
    }
    items.Summary(30, "Алгоритм детекции границ слов: " + borderAlgorithm);
    items.Summary(44, "Количество распознаваемых слов: " + number(hypothesisWordCount));
    items.Summary(45, "количество правильно распознанных слов: " + number(correctAtRank1));
    items.Summary(46, "эффективность: " + Percentage(correctRatio) + "%");
    items.Summary(
        47, "количество правильно распознанных слов  (2 гипотеза): " + number(correctAtRank2));
    items.Summary(
        48, "количество правильно распознанных слов  (3 гипотеза): " + number(correctAtRank3));
    items.Summary(
        49, "количество правильно распознанных слов  (4 гипотеза): " + number(correctAtRank4));
    items.Summary(
        50, "количество правильно распознанных слов  (5 гипотеза): " + number(correctAtRank5));
    if (items.Has(64)) {
        items.Summary("Алгоритм получения гипотез: ");
        for (const std::string& algorithm : hypothesisAlgorithms) items.Summary(algorithm);
    }
    items.Summary(15, "Дикторы выборки: " + Joined(sampleSpeakers, ", "));
    items.Summary(16, "Дикторы эталонов: " + Joined(patternSpeakers, ", "));
    std::vector<std::string> codebookNames;
    for (const auto& entry : codebooks) codebookNames.push_back(entry.first);
    items.Summary(33, "АФП выборки: " + Joined(codebookNames, ", "));

    // Table 1, recognised words, and table 2, misrecognised words.
    using Words = Items::Column<WRecInfo>;
    const auto rank = [](std::size_t r) {
        return [r](const WRecInfo& info) { return RankCounts(info.rankCounts[r]); };
    };
    items.Table(allHypotheses, Words{51, "слово:", 2, 2, {}},
                {{52, "Распознанные слова:", 3, 3, rank(0)},
                 {53, "Распознанные слова(2 гипотеза):", 3, 3, rank(1)},
                 {54, "Распознанные слова(3 гипотеза):", 3, 3, rank(2)},
                 {55, "Распознанные слова(4 гипотеза):", 3, 3, rank(3)},
                 {56, "Распознанные слова(5 гипотеза):", 3, 3, rank(4)}});
    items.Table(wrongHypotheses, Words{57, "Нераспознанное слово:", 2, 2, {}},
                {{58, "Гипотеза 1:", 3, 3, rank(0)},
                 {59, "Гипотеза 2:", 3, 3, rank(1)},
                 {60, "Гипотеза 3:", 3, 3, rank(2)},
                 {61, "Гипотеза 4:", 3, 3, rank(3)},
                 {62, "Гипотеза 5:", 3, 3, rank(4)},
                 {63, "Индекс файла:", 3, 3,
                  [](const WRecInfo& info) { return Joined(info.fileIndices, ","); }}});

    // Table 3, realisation files, and table 4, pattern files.
    using Files = Items::Column<SFInfo>;
    const auto duration = [](const SFInfo& info) { return std::to_string(info.durationMs); };
    const auto words = [](const SFInfo& info) { return Joined(info.words, ", "); };
    const auto wordDurations = [](const SFInfo& info) {
        return Joined(info.wordDurationsMs, ", ");
    };
    const auto speaker = [](const SFInfo& info) { return info.speaker; };
    const auto spectrum = [](const SFInfo& info) { return info.spectrumAlgorithm; };
    const auto feature = [](const SFInfo& info) { return info.featureAlgorithm; };
    const auto spectralTypes = [](const SFInfo& info) { return Joined(info.spectralTypes, ", "); };
    const auto featureTypes = [](const SFInfo& info) { return Joined(info.featureTypes, ", "); };
    items.Table(sampleFiles, Files{9, "Файл:", 9, 9, {}},
                {{4, "Длина файла, мс:", 3, 3, duration},
                 {10, "Гипотезы слов в файле:", 9, 9, HypothesisRows},
                 {11, "Слова в файле:", 4, 4, words},
                 {5, "Длина слов в файле:", 3, 3, wordDurations},
                 {14, "Диктор файла:", 4, 4, speaker},
                 {28, "Длина детектированных слов, мс:", 3, 3,
                  [](const SFInfo& info) { return Joined(info.detectedWordDurationsMs, ", "); }},
                 {29, "детектированных слов:", 3, 3,
                  [](const SFInfo& info) { return std::to_string(info.detectedWordCount); }},
                 {36, "Алгоритм получения спектра:", 9, 9, spectrum},
                 {37, "Алгоритм получения ВП:", 9, 9, feature},
                 {38, "Типы спектров:", 9, 9, spectralTypes},
                 {39, "Типы ВП:", 9, 9, featureTypes}});
    items.Table(patternFiles, Files{8, "Файл:", 9, 9, {}},
                {{22, "Количество слов:", 3, 3,
                  [](const SFInfo& info) { return std::to_string(info.wordCount); }},
                 {23, "Длина файла, мс:", 3, 3, duration},
                 {12, "Слова в файле:", 4, 4, words},
                 {24, "Длина слов в файле:", 3, 3, wordDurations},
                 {13, "Диктор файла:", 4, 4, speaker},
                 {40, "Алгоритм получения спектра:", 9, 9, spectrum},
                 {41, "Алгоритм получения ВП:", 9, 9, feature},
                 {42, "Типы спектров:", 9, 9, spectralTypes},
                 {43, "Типы ВП:", 9, 9, featureTypes}});

    // Table 5, codebooks.
    using Codebooks = Items::Column<APSInfo>;
    items.Table(
        codebooks, Codebooks{33, "имя АФП:", 4, 4, {}},
        {{31, "Количество кластеров:", 3, 3,
          [](const APSInfo& info) { return std::to_string(info.clusterCount); }},
         {34, "Диктор:", 3, 3, [](const APSInfo& info) { return info.speaker; }},
         {35, "Алгоритм получения:", 10, 3, [](const APSInfo& info) { return info.algorithm; }}});
}
