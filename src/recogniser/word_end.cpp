#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "console/failure.h"
#include "platform/cp1251.h"
#include "recogniser/engine.h"
#include "recogniser/wav.h"

namespace {

// A recorded word's file: the word, its repeat number, "_" and the
// nickname, in `folder`.
std::string WordFile(const std::string& folder, const std::string& word, int n,
                     const std::string& nickname) {
    return folder + "/" + word + std::to_string(n) + "_" + nickname + ".wav";
}

bool Exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(Cp1251ToUtf8(path), ignored);
}

// The description of a word just recorded; one that cannot be written is
// skipped without a message, as the window always has.
void WriteDescription(const SpeechLoader& store, const std::string& wavPath, int slot) {
    try {
        store.WritePatternDescription(wavPath, kSampleRate, slot);
    } catch (const Failure&) {
    }
}

}  // namespace

void Engine::OnWordDetected() {
    ++wordsDetected;
    closedWordStart = wordStartSample;
    closedWordEnd = wordEndSample;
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
        case 12:
            RecordDictatedWord();
            break;
        case 14:
            RecordAddedWord();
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

std::vector<std::int16_t> Engine::CutWordBuffer(bool dictation) const {
    // Sample counts: the sample counted c lies in the ring at c mod 50000,
    // and the run's first sample is counted 1.
    const std::int64_t m = settings.MAX_PAUSE_LEN;
    const std::int64_t begin = std::max<std::int64_t>(wordStartSample - (dictation ? 2 * m : m), 1);
    const std::int64_t end = std::int64_t{wordEndSample} + m;
    if (end - begin >= kRawRingLength)
        throw Failure("слово с полями длиннее буфера записи (" + std::to_string(end - begin) +
                      " отсчетов, помещается " + std::to_string(kRawRingLength - 1) +
                      "): не сохранено, скажите его короче");
    // Dictation ends with the part before the word once more, up to M
    // samples before the word's start.
    const std::int64_t repeatEnd =
        dictation ? std::max(begin, std::min(begin + m, wordStartSample - m)) : begin;
    // The detector extends a word's end past the last sample recorded (the
    // one counted sampleCount is recorded after the detector ran); the ring
    // there still holds its previous turn, which is written as silence.
    const auto sample = [this](std::int64_t c) -> std::int16_t {
        return c < sampleCount ? rawRing[c % kRawRingLength] : 0;
    };
    std::vector<std::int16_t> buffer;
    buffer.reserve(
        static_cast<std::size_t>(std::max<std::int64_t>(end - begin, 0) + repeatEnd - begin));
    for (std::int64_t c = begin; c < end; ++c) buffer.push_back(sample(c));
    for (std::int64_t c = begin; c < repeatEnd; ++c) buffer.push_back(sample(c));
    return buffer;
}

std::string Engine::RecordingFolder() const {
    if (!speechLoader.speakerDirectory.empty()) return speechLoader.speakerDirectory;
    for (int p = 0; p < patternCount; ++p) {
        const std::string& path = speechLoader.slotWavPaths[p];
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) return ".";
        // Never the root of the file system.
        if (slash > 0) return path.substr(0, slash);
    }
    return ".";
}

std::string Engine::AddedWordPath() const {
    const SpeechLoader& s = speechLoader;
    const std::string& word = s.slotWords[currentPattern];
    const std::string own = replacePattern == 1 ? s.slotWavPaths[currentPattern] : "";
    const std::string folder = RecordingFolder();
    int n = static_cast<int>(
        std::count(s.slotWords.begin(), s.slotWords.begin() + currentPattern + 1, word));
    for (;; ++n) {
        const std::string path = WordFile(folder, word, n, s.nickname);
        if (path == own) return path;
        const auto end = s.slotWavPaths.begin() + patternCount;
        if (!Exists(path) && !Exists(DescriptionPathForWriting(path)) &&
            std::find(s.slotWavPaths.begin(), end, path) == end)
            return path;
    }
}

void Engine::RecordDictatedWord() {
    sink_.DrawDiagrams();
    SpeechLoader& s = speechLoader;
    const std::vector<std::string>& list = dictationWords_;
    const std::string& word = list[currentPattern];
    const int n =
        static_cast<int>(std::count(list.begin(), list.begin() + currentPattern + 1, word));
    const std::string path = WordFile(s.speakerDirectory, word, n, s.nickname);
    try {
        const std::vector<std::int16_t> buffer = CutWordBuffer(true);
        WriteWav(path, buffer.data(), buffer.size(), kSampleRate);
    } catch (const Failure& failure) {
        // The word is not stored and the same word is expected again.
        ShowMessageText(failure.what());
        return;
    }
    StorePatternFrames();
    s.slotWavPaths[currentPattern] = path;
    shownPattern = currentPattern;
    WriteDescription(s, path, currentPattern);
    ++currentPattern;
    const auto size = static_cast<std::int16_t>(list.size());
    if (currentPattern == size) {
        ShowMessageText("надиктовка эталонов окончена");
        patternCount = size;
        SetState(1);
        return;
    }
    ShowMessageText(WordPrompt(list[currentPattern]) + ", " + std::to_string(currentPattern + 1) +
                    " слово из " + std::to_string(size));
}

void Engine::RecordAddedWord() {
    sink_.DrawDiagrams();
    SpeechLoader& s = speechLoader;
    std::string path;
    try {
        const std::vector<std::int16_t> buffer = CutWordBuffer(false);
        path = AddedWordPath();
        WriteWav(path, buffer.data(), buffer.size(), kSampleRate);
    } catch (const Failure& failure) {
        // Nothing is stored; the recorder listens for the word again.
        ShowMessageText(failure.what());
        return;
    }
    shownPattern = currentPattern;
    s.slotWavPaths[currentPattern] = path;
    WriteDescription(s, path, currentPattern);
    StorePatternFrames();
    if (replacePattern == 1) {
        ShowMessageText("слово заменено: \"" + s.slotWords[currentPattern] + "\"");
    } else {
        ShowMessageText("Эталон дополнен к списку");
        ++patternCount;
    }
    SetState(1);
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
    // In 64 bits: a marked border may be any 32-bit number, and a detected
    // start lies before the run's first sample when the extension is long.
    const std::int64_t b = settings.BORDER_VARIATION;
    const std::int64_t mb = speechLoader.slotBegins[currentPattern];
    const std::int64_t me = speechLoader.slotEnds[currentPattern];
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
