#include "speechbase/speech_list_statistics.h"

#include <limits>
#include <set>

#include "console/name_tables.h"
#include "recognition/codebooks.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"

namespace {

// The file's last object of a kind, when it is loaded.
template <class T>
const T* LastLoaded(const std::vector<std::unique_ptr<T>>& objects) {
    if (objects.empty() || !objects.back()->loaded) return nullptr;
    return objects.back().get();
}

// Milliseconds of `samples` samples; a file without a rate has no duration.
std::int32_t Milliseconds(std::int64_t samples, std::int32_t rate) {
    return rate > 0 ? static_cast<std::int32_t>(samples * 1000 / rate) : 0;
}

std::int32_t Duration(const SpeechFile& file) {
    return Milliseconds(static_cast<std::int64_t>(file.samples.size()), file.tag.sampleRate);
}

// Durations of the words of the file's last borders, when they are loaded
// and were detected (not attached) as `detected` says.
std::vector<std::int32_t> WordDurations(const SpeechFile& file, bool detected) {
    std::vector<std::int32_t> durations;
    const WordBorders* borders = LastLoaded(file.borders);
    if (borders == nullptr || borders->attached == detected) return durations;
    for (const auto& [first, last] : borders->wordBorders)
        durations.push_back(Milliseconds(std::int64_t{last} - first, file.tag.sampleRate));
    return durations;
}

// The file's last hypotheses, when loaded and not empty.
const Hypothesis* Hypotheses(const SpeechFile& file) {
    const Hypothesis* hypothesis = LastLoaded(file.hypotheses);
    if (hypothesis == nullptr || hypothesis->wordHypotheses.empty()) return nullptr;
    return hypothesis;
}

// The display names of the codes of `types` in `table`.
std::vector<std::string> TypeNames(const std::set<std::int32_t>& types, const NameTable& table) {
    std::vector<std::string> names;
    for (std::int32_t code : types)
        names.push_back(ValidCode(table, code) ? table[static_cast<std::size_t>(code - 1)]
                                               : std::to_string(code));
    return names;
}

template <class Visit>
void ForEachLoaded(const SpeechFileList& list, Visit visit) {
    for (std::size_t i = 0; i < list.files.size(); ++i)
        if (list.files[i]->loaded) visit(static_cast<std::int32_t>(i), *list.files[i]);
}

std::int32_t Count(std::size_t size) { return static_cast<std::int32_t>(size); }

}  // namespace

void SpeechListStatistics::CollectFileInfo(const SpeechFileList& list,
                                           std::map<std::string, SFInfo>& files) const {
    files.clear();
    const NameTables& names = EnumerationNames();
    ForEachLoaded(list, [&](std::int32_t, const SpeechFile& file) {
        SFInfo info;
        info.speaker = file.dictor;
        info.wordCount = Count(file.words.size());
        info.durationMs = Duration(file);
        info.wordDurationsMs = WordDurations(file, false);
        info.detectedWordDurationsMs = WordDurations(file, true);
        info.detectedWordCount = Count(info.detectedWordDurationsMs.size());
        if (const Spectrum* spectrum = LastLoaded(file.spectra)) {
            info.spectrumAlgorithm = spectrum->history;
            info.spectralTypes = TypeNames(spectrum->types, names.spectralTypes);
        }
        if (const Feature* feature = LastLoaded(file.features)) {
            info.featureAlgorithm = feature->history;
            info.featureTypes = TypeNames(feature->types, names.featureTypes);
        }
        if (const Hypothesis* hypothesis = Hypotheses(file))
            for (const auto& row : hypothesis->wordHypotheses) {
                auto& pairs = info.hypotheses.emplace_back();
                for (const Assumpt& assumpt : row) pairs.emplace_back(assumpt.word, assumpt.weight);
            }
        info.words = file.words;
        files[file.tag.attachedFile] = std::move(info);
    });
}

void SpeechListStatistics::CountUniqueWords(const SpeechFileList& list, std::int32_t& count) const {
    count = 0;
    std::set<std::string> words;
    ForEachLoaded(list, [&](std::int32_t, const SpeechFile& file) {
        words.insert(file.words.begin(), file.words.end());
    });
    count = Count(words.size());
}

void SpeechListStatistics::SumDuration(const SpeechFileList& list,
                                       std::int32_t& milliseconds) const {
    milliseconds = 0;
    ForEachLoaded(list,
                  [&](std::int32_t, const SpeechFile& file) { milliseconds += Duration(file); });
}

void SpeechListStatistics::SumDetectedWordDuration(const SpeechFileList& list,
                                                   std::int32_t& milliseconds) const {
    milliseconds = 0;
    ForEachLoaded(list, [&](std::int32_t, const SpeechFile& file) {
        for (std::int32_t duration : WordDurations(file, true)) milliseconds += duration;
    });
}

void SpeechListStatistics::CountUniqueFiles(const SpeechFileList& list, std::int32_t& count) const {
    count = 0;
    std::set<std::string> paths;
    ForEachLoaded(
        list, [&](std::int32_t, const SpeechFile& file) { paths.insert(file.tag.attachedFile); });
    count = Count(paths.size());
}

void SpeechListStatistics::CountDetectedWords(const SpeechFileList& list,
                                              std::int32_t& count) const {
    count = 0;
    ForEachLoaded(list, [&](std::int32_t, const SpeechFile& file) {
        count += Count(WordDurations(file, true).size());
    });
}

void SpeechListStatistics::CollectSpeakers(const SpeechFileList& list,
                                           std::vector<std::string>& speakers) const {
    std::set<std::string> distinct;
    ForEachLoaded(list,
                  [&](std::int32_t, const SpeechFile& file) { distinct.insert(file.dictor); });
    speakers.assign(distinct.begin(), distinct.end());
}

void SpeechListStatistics::CollectCodebookInfo(const APSList& list,
                                              std::map<std::string, APSInfo>& codebooks) const {
    codebooks.clear();
    for (const auto& aps : list.apses)
        if (aps->loaded)
            codebooks[aps->name] =
                APSInfo{aps->speaker, static_cast<std::int32_t>(aps->clusters.size()), aps->algorithm};
}

void SpeechListStatistics::FindBorderAlgorithm(const SpeechFileList& list,
                                               std::string& algorithm) const {
    algorithm.clear();
    ForEachLoaded(list, [&](std::int32_t, const SpeechFile& file) {
        const WordBorders* borders = LastLoaded(file.borders);
        if (borders != nullptr && !borders->attached) algorithm = borders->history;
    });
}

void SpeechListStatistics::CountCorrectHypotheses(const SpeechFileList& list,
                                                  Correct& correct) const {
    correct = Correct{};
    ForEachLoaded(list, [&](std::int32_t, const SpeechFile& file) {
        const Hypothesis* hypothesis = Hypotheses(file);
        if (hypothesis == nullptr) return;
        const auto& rows = hypothesis->wordHypotheses;
        // A row without a transcribed word has nothing to be compared with.
        for (std::size_t j = 0; j < rows.size() && j < file.words.size(); ++j) {
            ++correct.words;
            for (std::size_t k = 0; k < rows[j].size() && k < 5; ++k)
                if (rows[j][k].word == file.words[j]) ++correct.atRank[k];
        }
    });
    correct.ratio = correct.words > 0
                        ? static_cast<float>(correct.atRank[0]) / static_cast<float>(correct.words)
                        : std::numeric_limits<float>::quiet_NaN();
}

void SpeechListStatistics::CollectWordRecognition(const SpeechFileList& list, bool all,
                                                  std::map<std::string, WRecInfo>& words) const {
    words.clear();
    ForEachLoaded(list, [&](std::int32_t i, const SpeechFile& file) {
        const Hypothesis* hypothesis = Hypotheses(file);
        if (hypothesis == nullptr) return;
        const auto& rows = hypothesis->wordHypotheses;
        for (std::size_t j = 0; j < rows.size() && j < file.words.size(); ++j) {
            const std::string& word = file.words[j];
            for (std::size_t k = 0; k < rows[j].size(); ++k) {
                auto record = words.find(word);
                if (record == words.end()) {
                    // Only a wrong best hypothesis makes a word misrecognised.
                    if (!all && rows[j][0].word == word) continue;
                    record = words.emplace(word, WRecInfo{}).first;
                }
                const std::string& guess = rows[j][k].word;
                if (k < 5 && (all || guess != word)) ++record->second.rankCounts[k][guess];
                record->second.fileIndices.push_back(i);
            }
        }
    });
}

void SpeechListStatistics::CollectHypothesisAlgorithms(const SpeechFileList& list,
                                                       std::vector<std::string>& algorithms) const {
    std::set<std::string> distinct;
    ForEachLoaded(list, [&](std::int32_t, const SpeechFile& file) {
        if (const Hypothesis* hypothesis = Hypotheses(file)) distinct.insert(hypothesis->history);
    });
    algorithms.assign(distinct.begin(), distinct.end());
}
