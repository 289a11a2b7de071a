#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "speechbase/experiment_records.h"

class APSList;
class SpeechFileList;

// Computes the statistics of speech-file lists for the experiment reports.
// It keeps nothing: its collectors set or empty their outputs first and
// write only into them. Only loaded files take part, and of each kind of
// sub-object only the file's last one, when that one is loaded.
class SpeechListStatistics {
  public:
    // One record per attached path; a later file of the same path replaces
    // an earlier one.
    void CollectFileInfo(const SpeechFileList& list, std::map<std::string, SFInfo>& files) const;
    // Distinct texts among the transcription words.
    void CountUniqueWords(const SpeechFileList& list, std::int32_t& count) const;
    // Sum of the files' durations in milliseconds.
    void SumDuration(const SpeechFileList& list, std::int32_t& milliseconds) const;
    // Sum of the durations of the automatically detected words.
    void SumDetectedWordDuration(const SpeechFileList& list, std::int32_t& milliseconds) const;
    // Distinct attached paths.
    void CountUniqueFiles(const SpeechFileList& list, std::int32_t& count) const;
    void CountDetectedWords(const SpeechFileList& list, std::int32_t& count) const;
    // Distinct speakers, sorted.
    void CollectSpeakers(const SpeechFileList& list, std::vector<std::string>& speakers) const;
    // The history text of the last file's detected borders.
    void FindBorderAlgorithm(const SpeechFileList& list, std::string& algorithm) const;
    // Per loaded acoustic-phonetic codebook of `list`, by name (a later one
    // of the same name replaces an earlier): speaker, clusters, history.
    void CollectCodebookInfo(const APSList& list, std::map<std::string, APSInfo>& codebooks) const;

    // How often the hypothesis of each rank 1 to 5 is the transcribed word.
    struct Correct {
        std::int32_t words = 0;  // rows of hypotheses with a transcribed word
        std::int32_t atRank[5] = {};
        float ratio = 0.0f;  // atRank[0] / words; not a number for no words
    };
    void CountCorrectHypotheses(const SpeechFileList& list, Correct& correct) const;
    // Per transcribed word, the words hypothesised at each rank: all of
    // them, or only the wrong ones of the words whose best hypothesis was
    // wrong at least once.
    void CollectWordRecognition(const SpeechFileList& list, bool all,
                                std::map<std::string, WRecInfo>& words) const;
    // Distinct history texts of the hypotheses, sorted.
    void CollectHypothesisAlgorithms(const SpeechFileList& list,
                                     std::vector<std::string>& algorithms) const;
};
