#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Statistics of one speech file of an experiment.
struct SFInfo {
    std::string speaker;
    std::int32_t wordCount = 0;          // words of the transcription
    std::int32_t detectedWordCount = 0;  // automatically detected word borders, else 0
    std::int32_t durationMs = 0;
    std::vector<std::int32_t> wordDurationsMs;          // attached borders
    std::vector<std::int32_t> detectedWordDurationsMs;  // detected borders
    std::string spectrumAlgorithm;
    std::string featureAlgorithm;
    std::vector<std::string> spectralTypes;
    std::vector<std::string> featureTypes;
    // One row per transcribed word: each hypothesised word with its weight,
    // in rank order.
    std::vector<std::vector<std::pair<std::string, float>>> hypotheses;
    std::vector<std::string> words;
};

// Statistics of one acoustic-phonetic codebook.
struct APSInfo {
    std::string speaker;
    std::int32_t clusterCount = 0;
    std::string algorithm;
};

// Recognition statistics of one transcribed word.
struct WRecInfo {
    // For ranks 1 to 5: how often each hypothesised word stood there.
    std::array<std::map<std::string, std::int32_t>, 5> rankCounts;
    // Realisation-list positions of the contributing files, one per
    // hypothesis processed.
    std::vector<std::int32_t> fileIndices;
};
