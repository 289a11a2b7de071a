#pragma once

// The typed lines that recognise the noisy word set
// (tests/data/noisy_words/make_words.sh), shared by its test and its
// benchmark. Every batch line closes with a count of the list's files.

#include <cstddef>
#include <string>
#include <vector>

#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"

namespace noisy_words {

constexpr int kChains = 3;
inline const char* const kChainNames[kChains] = {
    "microcontroller DFT, linear bands", "FFT amplitudes, linear bands",
    "FFT log spectrum, linear log bands, vector maximum"};

// The batch lines that find the words of list `l`.
inline std::vector<std::string> WordLines(const std::string& l) {
    return {"multiconvert speech " + l + " 1 2", "multidiff speech " + l + " 2",
            "multipseudoenergy speech " + l + " 2 256 100",
            "multiestimate speech borders pseudoenergy " + l + " 3 50 250 200"};
}

// The batch lines of one chain's features for list `l`.
inline std::vector<std::string> FeatureLines(const std::string& l, int chain) {
    switch (chain) {
        case 0:
            return {"multicompute spectrumex " + l + " 2 8 160 1 1 5",
                    "multifeature filterband " + l + " 16 3 3"};
        case 1:
            return {"multicompute spectrumex " + l + " 1 9 160 1 2 4",
                    "multiconvert spectrum " + l + " 1 2",
                    "multifeature filterband " + l + " 16 3 3"};
        default:
            return {"multicompute spectrumex " + l + " 1 9 160 1 2 4",
                    "multiconvert spectrum " + l + " 1 5",
                    "multifeature filterbandlog " + l + " 16 3 3", "multinorm feature vgmax " + l};
    }
}

// What a chain's patterns are made of: its features, normalised in the last.
inline std::string Source(int chain) { return chain == 2 ? "featureng" : "feature"; }

// Patterns of list `patterns` into pattern list `p`, and the batch line that
// recognises list `tests` against them.
inline std::string MakePatternsLine(int chain, const std::string& patterns, const std::string& p) {
    return "multimake speech pattern " + Source(chain) + " " + patterns + " " + p;
}
inline std::string RecogniseLine(int chain, const std::string& tests, const std::string& p) {
    return "multirecognize speech dtw " + Source(chain) + " " + tests + " " + p + " 3 2 3 1 1 1";
}

// How many files of the list have the word of their attach file as their best
// hypothesis.
inline std::size_t RightWords(const SpeechFileList& list) {
    std::size_t right = 0;
    for (const auto& file : list.files) {
        if (file->hypotheses.empty() || file->words.empty()) continue;
        const auto& words = file->hypotheses.back()->wordHypotheses;
        right += words.size() == 1 && !words[0].empty() && words[0][0].word == file->words[0];
    }
    return right;
}

}  // namespace noisy_words
