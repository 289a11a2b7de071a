/*
 * Runs the engine's batch jobs over recordings: loading patterns, recognising files, the border
 * and accuracy tests, showing and deleting words, and loading and saving settings. Each batch run
 * is refused unless the engine is stopped. It then holds a FileRun for its length, feeds each
 * recording sample by sample through FeedWav on the calling thread, and ends in state 1. Read
 * failures are shown through the sink, and in a run they also go to the message field. The tests
 * turn their counters into statistics lines and a per-word breakdown built from code tables.
 */
#include <algorithm>

#include "console/failure.h"
#include "platform/cp1251.h"
#include "recogniser/engine.h"
#include "recogniser/wav.h"

namespace {

constexpr std::size_t kMostFiles = 1000;

// The percentage of `part` in `whole`, as the reports write it.
std::string Percent(std::int32_t part, std::int32_t whole) {
    // Example: part 3 of whole 4 gives 75; each caller makes sure whole is above zero before
    // calling.
    return GeneralFive(static_cast<float>(part) / static_cast<float>(whole) * 100.0f);
}

std::string Count(std::int32_t part, std::int32_t whole) {
    return std::to_string(part) + " [" + Percent(part, whole) + "%]";
}

const char* const kLoadingFile = "загрузка файла ";

// The per-word lines of a test: a head line, then every key with the text
// of its code.
std::vector<std::string> ResultLines(const std::map<std::string, std::int32_t>& results,
                                     const char* const* texts) {
    std::vector<std::string> lines = {"расшифровка теста по словам:"};
    // The map is ordered by key, so lines come out sorted by word; each code indexes the caller's
    // text table and must lie inside it.
    for (const auto& [key, code] : results) lines.push_back(key + texts[code]);
    return lines;
}

}  // namespace

// A file run feeds the front end on the caller's thread: the microphone is
// closed first (closing waits for the capture thread), and no microphone run
// or other file run starts while this one is on.
class Engine::FileRun {
  public:
    // Closing the microphone first means the capture thread has stopped before this thread starts
    // feeding samples.
    explicit FileRun(Engine& engine) : engine_(engine) {
        engine_.CloseMicrophone();
        engine_.fileRunOn_ = true;
        // The borders the detector leaves are now those of this run's
        // recordings, not of the pattern the diagrams showed.
        engine_.shownPattern = -1;
    }
    // The flag is cleared on every way out of a run, whether a return or a thrown failure.
    ~FileRun() { engine_.fileRunOn_ = false; }
    FileRun(const FileRun&) = delete;
    FileRun& operator=(const FileRun&) = delete;

  private:
    Engine& engine_;
};

void Engine::ClearPatterns() {
    // ClearSlot empties only slots below the old patternCount, paths and borders included;
    // ResetSlots then clears frames and words in all 1000 slots.
    for (int i = 0; i < kSlotCount; ++i) speechLoader.ClearSlot(i, patternCount);
    speechLoader.patternWordSet.clear();
    speechLoader.ResetSlots();
}

void Engine::StartTestSlot(int slot, std::uint8_t state) {
    currentPattern = static_cast<std::int16_t>(slot);
    SetState(state);
    ResetRecogniser();
    ShowMessageText(kLoadingFile + std::to_string(slot));
    // Both sample borders start at zero; if both are still zero after playback, the detector found
    // no word.
    wordStartSample = wordEndSample = 0;
    testWordSeen = 0;
}

Engine::Played Engine::PlayTestRecording(const std::string& path) {
    try {
        FeedWav(path);
    } catch (const Failure& failure) {
        ShowMessageText(failure.what());
        SetState(1);
        return Played::kFailed;
    }
    // State 1 after feeding is read as the test having been stopped during the recording.
    if (recogniserState != 1) return Played::kOn;
    ShowMessageText("тест прерван");
    return Played::kStopped;
}

void Engine::FeedWav(const std::string& path) {
    std::string note;
    try {
        note = ReadWavSamples(path, [this](const std::int16_t* samples, std::size_t count) {
            // Samples go through ProcessSample one at a time, in file order.
            for (std::size_t i = 0; i < count; ++i) ProcessSample(samples[i]);
        });
    } catch (const Failure& failure) {
        sink_.ShowFileFailure(failure.what(), path);
        // The failure is shown with its path and then passed on, so each run decides whether to
        // stop.
        throw;
    }
    // A cut recording: what it holds has been heard.
    if (!note.empty()) sink_.ShowWarning(note + ": " + path);
}

void Engine::ReadReferenceDescription(const std::string& wavPath, int slot) {
    const std::string path = DescriptionPathForReading(wavPath);
    SpeechLoader::Description read = SpeechLoader::Description::kRead;
    try {
        // The word is taken only in states 4 and 6; in other states only the borders are read.
        read = speechLoader.ReadPatternDescription(path, slot,
                                                   recogniserState == 4 || recogniserState == 6);
    } catch (const Failure& failure) {
        sink_.ShowFileFailure(failure.what(), path);
        throw;
    }
    if (read == SpeechLoader::Description::kMissing)
        sink_.ShowWarning("нет описания эталона, у эталона не будет слова: " + path);
    if (read == SpeechLoader::Description::kUtf8)
        sink_.ShowWarning("описание эталона " + path +
                          " похоже на UTF-8: описания читаются в кодовой странице 1251\n" +
                          kRecodeUtf8Advice);
}

bool Engine::LoadSettingsFile(const std::string& path) {
    // State 1 first, as the loader always does; a microphone that is
    // listening is stopped, so that no sample meets the settings changing.
    StopListening();
    std::string text;
    std::string why;
    // An unreadable file is reported and returns true with the settings unchanged; only a
    // malformed file returns false.
    if (!ReadWholeFile(path, text, &why)) {
        sink_.ShowFileFailure(kReadFailed + ("\n" + why), path);
        return true;
    }
    try {
        // The current settings serve as the base and are replaced only after the whole text has
        // parsed.
        settings = ParseSettings(SplitLines(text), settings);
    } catch (const Failure& failure) {
        sink_.ShowFileFailure(failure.what(), path);
        ShowMessageText(failure.what());
        return false;
    }
    ShowSettings();
    return true;
}

void Engine::SaveSettingsFile(const std::string& chosen) const {
    // The capture thread may be changing the settings at a state change.
    RecogniserSettings saved;
    {
        std::lock_guard lock(pageMutex_);
        saved = settings;
    }
    // The save works on the copy, outside the lock.
    SaveSettings(SettingsFileName(chosen), saved);
}

bool Engine::LoadPatterns(const std::vector<std::string>& files) {
    if (!Stopped()) return false;
    const FileRun run(*this);
    // At most 1000 files are taken, and any beyond that are ignored.
    std::size_t n = std::min(files.size(), kMostFiles);
    // The old patterns are cleared before the first file, so even a failed load leaves none.
    ClearPatterns();
    bool loaded = true;
    try {
        for (std::size_t i = 0; i < n; ++i) {
            SetState(4);
            ResetRecogniser();
            ShowMessageText(kLoadingFile + std::to_string(i));
            currentPattern = static_cast<std::int16_t>(i);
            speechLoader.ClearSlot(static_cast<int>(i), patternCount);
            FeedWav(files[i]);
            ReadReferenceDescription(files[i], static_cast<int>(i));
            speechLoader.slotWavPaths[i] = files[i];
            // A stop during this file ends the load, and setting n to i drops this file: a stop on
            // the third file (i = 2) leaves two patterns.
            if (recogniserState == 1) {
                n = i;
                break;
            }
        }
    } catch (const Failure& failure) {
        ShowMessageText(failure.what());
        // A failure on any file discards every pattern loaded so far.
        n = 0;
        speechLoader.ResetSlots();
        loaded = false;
    }
    if (n > 0) ShowMessageText("загрузка окончена");
    // patternCount is set only here, so ClearSlot inside the loop still used the old count.
    patternCount = static_cast<std::int16_t>(n);
    SetState(1);
    return loaded;
}

// A file that cannot be read ends the run with its text in the message
// field; the loaded patterns stay as they are.
bool Engine::RecogniseFiles(const std::vector<std::string>& files) {
    if (!Stopped()) return false;
    const FileRun run(*this);
    const std::size_t n = std::min(files.size(), kMostFiles);
    bool read = true;
    try {
        for (std::size_t i = 0; i < n; ++i) {
            SetState(9);
            ResetRecogniser();
            ShowMessageText(kLoadingFile + std::to_string(i));
            FeedWav(files[i]);
        }
    } catch (const Failure& failure) {
        ShowMessageText(failure.what());
        read = false;
    }
    SetState(1);
    return read;
}

bool Engine::BorderTest() {
    if (!Stopped()) return false;
    const FileRun run(*this);
    markedPatternCount = detectorMissCount = borderMissCount = 0;
    borderTestResults.clear();
    for (int slot = 0; slot < patternCount; ++slot) {
        StartTestSlot(slot, 15);
        const std::string& word = speechLoader.slotWords[slot];
        // A slot with no marked begin is recorded as code 1 and is not played.
        if (speechLoader.slotBegins[slot] == -1) {
            borderTestResults[word] = 1;
            continue;
        }
        if (const Played played = PlayTestRecording(speechLoader.slotWavPaths[slot]);
            played != Played::kOn)
            return played == Played::kStopped;
        // Here only a recording in which the detector found no word is counted, both as marked and
        // as a detector miss, with code 6.
        if (wordStartSample == 0 && wordEndSample == 0) {
            ++markedPatternCount;
            ++detectorMissCount;
            borderTestResults[word] = 6;
        }
    }
    SetState(1);
    // Returning here when nothing was marked keeps the percentages below from dividing by zero; m
    // above zero also implies patternCount above zero.
    if (markedPatternCount == 0) {
        ShowMessageText("все эталоны без границ");
        return true;
    }
    ShowMessageText("тест завершен");
    const std::int32_t m = markedPatternCount;
    sink_.ShowStatistics({
        "Тест детектора границ завершен",
        "  всего эталонов                     " + std::to_string(patternCount),
        "  с помеченными границами  " + Count(m, patternCount),
        "  не сработал детектор           " + Count(detectorMissCount, m),
        "  ошибочных границ             " + Count(borderMissCount, m),
        "  всего ошибок                      " + Count(detectorMissCount + borderMissCount, m),
    });
    // The table is indexed by the codes stored in borderTestResults, so each stored code must lie
    // between 0 and 6.
    static const char* const kTexts[] = {
        " : правильно",      " : нет границ",     " : пропуск-пропуск", " : лишнее-лишнее",
        " : пропуск-лишнее", " : лишнее-пропуск", " : не детектировано"};
    sink_.ShowHypotheses(ResultLines(borderTestResults, kTexts));
    return true;
}

bool Engine::AccuracyTest() {
    if (!Stopped()) return false;
    const FileRun run(*this);
    accuracyAttempts = accuracyWrongWord = accuracyMissed = accuracyFalseAccept =
        accuracyNoBorders = 0;
    accuracyTestResults.clear();
    for (int slot = 0; slot < patternCount; ++slot) {
        StartTestSlot(slot, 17);
        // testWord and testPath stay set while the recording plays, for the recogniser to compare
        // against.
        testWord = speechLoader.slotWords[slot];
        testPath = speechLoader.slotWavPaths[slot];
        if (const Played played = PlayTestRecording(testPath); played != Played::kOn)
            return played == Played::kStopped;
        // A recording with no detected word counts as an attempt and as a no-borders error, with
        // code 4.
        if (wordStartSample == 0 && wordEndSample == 0) {
            ++accuracyAttempts;
            ++accuracyNoBorders;
            AddTestResult(accuracyTestResults, testWord, 4);
        }
    }
    SetState(1);
    if (accuracyAttempts == 0) {
        ShowMessageText("нет эталонов");
        return true;
    }
    ShowMessageText("тест завершен");
    const std::int32_t a = accuracyAttempts;
    // The WER line adds all four kinds of error over the attempts. Example: 10 attempts with 1
    // wrong word and 1 miss give 2 errors, 20 per cent.
    const std::int32_t errors =
        accuracyWrongWord + accuracyMissed + accuracyFalseAccept + accuracyNoBorders;
    sink_.ShowStatistics({
        "Тест качества распознавания завершен",
        "  всего эталонов                      " + std::to_string(patternCount),
        "  попыток распознавания       " + Count(a, patternCount),
        "  прямых ошибок                    " + Count(accuracyWrongWord, a),
        "  пропущенных попыток        " + Count(accuracyMissed, a),
        "  допуск внесловарных           " + Count(accuracyFalseAccept, a),
        "  не детектированы границы  " + Count(accuracyNoBorders, a),
        "  WER                                      " + Count(errors, a),
    });
    static const char* const kTexts[] = {" : правильно", " : прямая ошибка", " : пропуск",
                                         " : ошибка 2 рода", " : границ нет"};
    sink_.ShowHypotheses(ResultLines(accuracyTestResults, kTexts));
    return true;
}

bool Engine::DeleteWord(int slot) {
    // A negative slot, a busy engine, or a slot past the last pattern deletes nothing and returns
    // false.
    if (slot < 0) return false;
    if (!Stopped()) return false;
    if (slot >= patternCount) return false;
    // A microphone left open after a dictation or an added word may still be
    // finishing the sample that ended it, reading the settings that the
    // state change below rewrites: closing it waits for the capture thread.
    CloseMicrophone();
    currentPattern = static_cast<std::int16_t>(slot);
    SetState(1);
    SpeechLoader& s = speechLoader;
    // Later slots move down one place; the old last slot keeps its copy but falls outside the new
    // count.
    for (int i = slot; i < patternCount - 1; ++i) {
        s.slotFrameCounts[i] = s.slotFrameCounts[i + 1];
        s.slotFrames[i] = s.slotFrames[i + 1];
        s.slotWords[i] = s.slotWords[i + 1];
        s.slotWavPaths[i] = s.slotWavPaths[i + 1];
        s.slotBegins[i] = s.slotBegins[i + 1];
        s.slotEnds[i] = s.slotEnds[i + 1];
    }
    --patternCount;
    // The shown run stays with its pattern, which may have moved down.
    if (shownPattern == slot)
        shownPattern = -1;
    else if (shownPattern > slot)
        --shownPattern;
    // The word set is rebuilt from the remaining slots, because another slot may hold the same
    // word as the deleted one.
    s.patternWordSet.clear();
    for (int i = 0; i < patternCount; ++i) s.patternWordSet.insert(s.slotWords[i]);
    ShowWordList();
    return true;
}

bool Engine::ShowWord(int slot) {
    // The count is read only once no run can change it on the capture
    // thread.
    const bool busy = recogniserState != 1 || fileRunOn_;
    if (slot < 0 || (!busy && slot >= patternCount)) {
        ShowMessageText("не выделено ничего");
        return false;
    }
    if (busy) {
        ShowMessageText("остановите процесс сперва");
        return false;
    }
    // Showing plays the slot's recording through the front end in state 9 and leaves the stored
    // patterns as they are.
    const FileRun run(*this);
    currentPattern = static_cast<std::int16_t>(slot);
    SetState(9);
    ResetRecogniser();
    ShowMessageText(kLoadingFile);
    try {
        FeedWav(speechLoader.slotWavPaths[slot]);
    } catch (const Failure& failure) {
        ShowMessageText(failure.what());
        SetState(1);
        return false;
    }
    // shownPattern is set only after the whole recording was fed; MarkBorders later writes the
    // borders found in it to this slot.
    shownPattern = slot;
    SetState(1);
    return true;
}

bool Engine::MarkBorders() {
    // During a run the shown slot, its borders and its recording change
    // under it on the capture thread.
    if (!Stopped()) return false;
    if (shownPattern < 0) {
        ShowMessageText("нет эталона с границами на диаграмме");
        return false;
    }
    if (wordsDetected == 0) {
        ShowMessageText("в показанной записи не найдено слово: границы не изменены");
        return false;
    }
    // The borders of the last word the detector closed in the shown recording become the slot's
    // borders.
    speechLoader.slotBegins[shownPattern] = closedWordStart;
    speechLoader.slotEnds[shownPattern] = closedWordEnd;
    const std::string& wav = speechLoader.slotWavPaths[shownPattern];
    // A write failure is shown, but the new borders stay in memory and the call still returns
    // true.
    try {
        speechLoader.WritePatternDescription(wav, kSampleRate, shownPattern);
    } catch (const Failure& failure) {
        sink_.ShowFileFailure(failure.what(), DescriptionPathForWriting(wav));
    }
    return true;
}
