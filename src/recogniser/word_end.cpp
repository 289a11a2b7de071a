#include <cstdlib>

#include "recogniser/engine.h"

void Engine::OnWordDetected() {
    NormalizeWordFrames();
    switch (recogniserState) {
        case 3:
        case 8:
            sink_.DrawDiagrams();
            shownPattern = -1;
            ShowRecognition(RecognizeWord());
            break;
        case 6:
            StorePatternFrames();
            break;
        case 16:
            JudgeBorders();
            break;
        case 18:
            JudgeRecognition();
            break;
        default:
            ShowMessageText("неправильное состояние");
            break;
    }
}

// The recognised word (or "не понял") and at most six hypotheses, the
// smallest distance first.
void Engine::ShowRecognition(std::int16_t r) {
    ShowMessageText(r >= 0 ? speechLoader.slotWords[r] : "не понял");
    std::vector<std::string> lines;
    for (const auto& [distance, word] : distanceRanking) {
        if (lines.size() == 6) break;
        lines.push_back(GeneralFive(distance) + " - " + word);
    }
    sink_.ShowHypotheses(lines);
}

void Engine::JudgeBorders() {
    if (testWordSeen) return;
    testWordSeen = 1;
    ++markedPatternCount;
    const std::int32_t b = settings.BORDER_VARIATION;
    const std::int32_t mb = speechLoader.slotBegins[currentPattern];
    const std::int32_t me = speechLoader.slotEnds[currentPattern];
    const std::string& word = speechLoader.slotWords[currentPattern];
    if (std::abs(mb - wordStartSample) <= b && std::abs(me - wordEndSample) <= b) {
        borderTestResults[word] = 0;
        return;
    }
    ++borderMissCount;
    const bool startExtra = mb - wordStartSample > b;
    const bool startMissing = wordStartSample - mb > b;
    const bool endMissing = me - wordEndSample > b;
    const bool endExtra = wordEndSample - me > b;
    int code = 2;
    if (startExtra)
        code = endExtra ? 3 : endMissing ? 5 : 3;
    else if (startMissing)
        code = endExtra ? 4 : 2;
    else
        code = endExtra ? 3 : 2;
    AddTestResult(borderTestResults, word, code);
}

void Engine::JudgeRecognition() {
    if (testWordSeen) return;
    testWordSeen = 1;
    ++accuracyAttempts;
    const std::int16_t r = RecognizeWord();
    bool inVocabulary = false;
    for (int p = 0; p < patternCount && !inVocabulary; ++p)
        inVocabulary =
            speechLoader.slotWavPaths[p] != testPath && speechLoader.slotWords[p] == testWord;
    int code = 0;
    if (r >= 0 && !inVocabulary) {
        ++accuracyFalseAccept;
        code = 3;
    } else if (r >= 0 && speechLoader.slotWords[r] != testWord) {
        ++accuracyWrongWord;
        code = 1;
    } else if (r < 0 && inVocabulary) {
        ++accuracyMissed;
        code = 2;
    }
    AddTestResult(accuracyTestResults, testWord, code);
}

void Engine::AddTestResult(std::map<std::string, std::int32_t>& results, const std::string& word,
                           std::int32_t code) {
    for (int n = 0;; ++n) {
        const std::string key = word + "_" + std::to_string(n);
        if (results.count(key) == 0) {
            results[key] = code;
            return;
        }
    }
}
