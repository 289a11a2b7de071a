// The recogniser's microphone runs through the file capture device: the
// words да, нет, да of the dictation fixture reach the front end on the
// microphone's capture thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "platform/cp1251.h"
#include "recogniser/engine.h"
#include "sound/sound_files.h"
#include "speech/microphone.h"
#include "support/text.h"

namespace {

using namespace std::chrono_literals;

std::string Fixture() {
    return std::string(TAMR_TEST_DATA) + "/recogniser/dictation/da_net_da.wav";
}

// A short recording to fill pattern slots with.
std::string Reference() { return std::string(TAMR_TEST_DATA) + "/recogniser/words/один0.wav"; }

std::string Audio(const std::string& in, const char* pace) {
    return "file:in=" + in + ",pace=" + pace;
}

// What the engine shows, kept under a lock: the capture thread and the
// test's thread both reach it. `onMessage` runs inside ShowMessage, as a
// window's event processing would run a click there.
class CaptureSink : public RecogniserSink {
  public:
    void ShowState(const std::string&) override {}
    void ShowStateNumber(std::uint8_t state, bool) override {
        Keep([&] {
            states.push_back(state);
            listShownSinceState = false;
        });
    }
    void ShowMessage(const std::string& text) override {
        Keep([&] { messages.push_back(text); });
        if (onMessage) onMessage(text);
    }
    void ShowWordList(const std::vector<std::string>& words) override {
        Keep([&] {
            wordList = words;
            listShownSinceState = true;
        });
    }
    void ShowHypotheses(const std::vector<std::string>& lines) override {
        Keep([&] { hypotheses.push_back(lines); });
    }
    void ShowStatistics(const std::vector<std::string>&) override {}
    void DrawDiagrams() override {}
    void ShowSettings(const RecogniserSettings& shown) override {
        Keep([&] { settings.push_back(shown); });
    }

    // Waits until `done` holds of what was shown; false after `timeout`.
    bool WaitFor(const std::function<bool()>& done, std::chrono::seconds timeout = 30s) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, done);
    }
    // Reads what was shown under the lock.
    template <typename F>
    auto Read(F read) {
        std::lock_guard lock(mutex);
        return read();
    }
    // Whether a run has ended and all of its end is shown: a state change
    // shows the state first and the word list last.
    bool RunEnded() const { return !states.empty() && states.back() == 1 && listShownSinceState; }
    int CountOf(const std::string& message) const {
        return static_cast<int>(std::count(messages.begin(), messages.end(), message));
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> states;
    std::vector<std::string> messages;
    std::vector<std::string> wordList;
    bool listShownSinceState = false;
    std::vector<std::vector<std::string>> hypotheses;
    std::vector<RecogniserSettings> settings;
    std::function<void(const std::string&)> onMessage;

  private:
    template <typename F>
    void Keep(F change) {
        {
            std::lock_guard lock(mutex);
            change();
        }
        changed.notify_all();
    }
};

struct Recogniser {
    CaptureSink sink;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(sink);

    // Starts dictating `words` for spk1 into `folder`.
    bool StartDictation(const std::string& folder, const std::vector<std::string>& words) {
        engine->speechLoader.currentDictionary = words;
        engine->speechLoader.nickname = "spk1";
        return engine->StartDictation(folder);
    }
    // Waits until the run on the capture thread has ended and shown its end.
    bool WaitForRunEnd() {
        return sink.WaitFor([&] { return sink.RunEnded(); });
    }
    // Dictates `words` for spk1 from the fixture, at once, into `folder`;
    // true once the last word is stored.
    bool Dictate(const std::string& folder, const std::vector<std::string>& words) {
        if (!StartDictation(folder, words)) return false;
        return sink.WaitFor([&] { return sink.CountOf("надиктовка эталонов окончена") == 1; });
    }
};

// Whether `part` occurs in `all` in its order, other items between.
template <typename T>
bool InOrder(const std::vector<T>& all, const std::vector<T>& part) {
    auto at = all.begin();
    for (const T& item : part) {
        at = std::find(at, all.end(), item);
        if (at == all.end()) return false;
        ++at;
    }
    return true;
}

std::string Utf8(const std::string& path1251) { return Cp1251ToUtf8(path1251); }

const std::vector<std::string> kDaNetDa = {"да", "нет", "да"};

TEST(RecogniserDictation, TheWordsOfTheListBecomeRecordingsThatRecogniseEachOther) {
    ScopedAudio audio(Audio(Fixture(), "instant"));
    TempDir dir;
    Recogniser r;
    ASSERT_TRUE(r.Dictate(dir.Path(), kDaNetDa));
    ASSERT_TRUE(r.WaitForRunEnd());

    EXPECT_TRUE(InOrder(AsUtf8(r.sink.Read([&] { return r.sink.messages; })),
                        AsUtf8(std::vector<std::string>{
                            "скажите \"да\"", "скажите \"нет\", 2 слово из 3",
                            "скажите \"да\", 3 слово из 3", "надиктовка эталонов окончена"})));
    EXPECT_EQ(r.engine->patternCount, 3);
    EXPECT_EQ(r.sink.Read([&] { return r.sink.states; }), (std::vector<int>{1, 11, 12, 1}));
    EXPECT_EQ(AsUtf8(r.sink.Read([&] { return r.sink.wordList; })), AsUtf8(kDaNetDa));

    const std::string folder = dir / "default_spk1";
    const std::vector<std::string> files = {folder + "/да1_spk1.wav", folder + "/нет1_spk1.wav",
                                            folder + "/да2_spk1.wav"};
    for (int slot = 0; slot < 3; ++slot) {
        const std::string& wav = files[slot];
        SCOPED_TRACE(Utf8(wav));
        EXPECT_EQ(r.engine->speechLoader.slotWavPaths[slot], wav);
        EXPECT_EQ(Soxi("-r", Utf8(wav)), "22050");
        EXPECT_EQ(Soxi("-c", Utf8(wav)), "1");
        EXPECT_EQ(Soxi("-b", Utf8(wav)), "16");
        SpeechLoader described;
        described.ReadPatternDescription(DescriptionPathForReading(wav), 0, true);
        EXPECT_EQ(AsUtf8(described.slotWords[0]), AsUtf8(kDaNetDa[slot]));
        EXPECT_NE(FileText(Utf8(DescriptionPathForReading(wav))).find("freq#number 22050"),
                  std::string::npos);
    }
    // The last word: 2M samples before it, M after it, M more at the end.
    EXPECT_EQ(Soxi("-s", Utf8(files[2])),
              std::to_string(r.engine->wordEndSample - r.engine->wordStartSample + 4 * 4410));
    EXPECT_EQ(r.engine->shownPattern, 2);

    // Each да is recognised by the other, нет by nothing else.
    Recogniser check;
    ASSERT_TRUE(check.engine->LoadPatterns({files[1], files[2]}));
    ASSERT_TRUE(check.engine->RecogniseFiles({files[0]}));
    EXPECT_EQ(AsUtf8(check.sink.Read([&] { return check.sink.messages.back(); })), AsUtf8("да"));
    ASSERT_TRUE(check.engine->LoadPatterns({files[0], files[1]}));
    ASSERT_TRUE(check.engine->RecogniseFiles({files[2]}));
    EXPECT_EQ(AsUtf8(check.sink.Read([&] { return check.sink.messages.back(); })), AsUtf8("да"));
}

TEST(RecogniserListening, WordsSpokenInRealTimeAreRecognised) {
    TempDir dir;
    std::vector<std::string> references;
    {
        ScopedAudio audio(Audio(Fixture(), "instant"));
        Recogniser dictation;
        ASSERT_TRUE(dictation.Dictate(dir.Path(), kDaNetDa));
        for (int slot = 0; slot < 3; ++slot)
            references.push_back(dictation.engine->speechLoader.slotWavPaths[slot]);
    }
    Recogniser r;
    ASSERT_TRUE(r.engine->LoadPatterns(references));
    ScopedAudio audio(Audio(Fixture(), "realtime"));
    ASSERT_TRUE(r.engine->StartListening());
    EXPECT_EQ(r.engine->microphone->bufferBytes, 2 * 1411);
    EXPECT_FALSE(r.engine->StartListening());  // only in state 1
    ASSERT_TRUE(r.sink.WaitFor([&] { return r.sink.hypotheses.size() == 3; }));
    r.engine->StopListening();

    const auto messages = r.sink.Read([&] { return r.sink.messages; });
    EXPECT_TRUE(InOrder(AsUtf8(messages), AsUtf8(kDaNetDa)));
    const auto hypotheses = r.sink.Read([&] { return r.sink.hypotheses; });
    for (int word = 0; word < 3; ++word) {
        ASSERT_FALSE(hypotheses[word].empty());
        const std::string& best = hypotheses[word][0];
        EXPECT_EQ(AsUtf8(best.substr(best.find(" - "))), AsUtf8(" - " + kDaNetDa[word])) << word;
    }
    const auto states = r.sink.Read([&] { return r.sink.states; });
    EXPECT_TRUE(InOrder(states, {2, 3, 5, 3, 5, 3, 5, 3, 1}));
    EXPECT_EQ(r.engine->recogniserState, 1);
}

TEST(RecogniserDictation, AWordThatCannotBeWrittenIsAskedForAgainAndTheRunGoesOn) {
    ScopedAudio audio(Audio(Fixture(), "instant"));
    TempDir dir;
    Recogniser r;
    r.engine->speechLoader.currentDictionary = kDaNetDa;
    r.engine->speechLoader.nickname = "spk1";
    // The folder cannot be made, so no recording can be written into it.
    ASSERT_TRUE(r.engine->StartDictation(dir / "missing"));
    ASSERT_TRUE(r.sink.WaitFor(
        [&] { return r.sink.CountOf("операция записи провалилась\nнет такой папки") == 3; }));
    EXPECT_EQ(r.engine->recogniserState, 12);
    r.engine->StopListening();
    const auto messages = r.sink.Read([&] { return r.sink.messages; });
    EXPECT_EQ(r.sink.Read([&] { return r.sink.CountOf("не удается создать директорию"); }), 1);
    EXPECT_TRUE(std::none_of(messages.begin(), messages.end(), [](const std::string& m) {
        return m.find("слово из") != std::string::npos;
    }));
    EXPECT_EQ(r.engine->patternCount, 0);
    EXPECT_EQ(r.engine->recogniserState, 1);
}

// A list read from a file, longer than what is said: its speaker's folder
// lies beside it (already there: recorded into all the same), and stopping
// keeps the words said so far.
TEST(RecogniserDictation, StoppedMidwayTheCountIsTheSlotsFilled) {
    ScopedAudio audio(Audio(Fixture(), "instant"));
    TempDir dir;
    std::ofstream(dir / "list.txt", std::ios::binary) << "да нет\nда нет\n";  // code page 1251
    std::filesystem::create_directory(dir / "list.txt_spk1");
    Recogniser r;
    ASSERT_TRUE(r.engine->LoadPatterns(std::vector<std::string>(5, Reference())));
    ASSERT_EQ(r.engine->patternCount, 5);
    r.engine->speechLoader.ReadWordList(dir / "list.txt");
    r.engine->speechLoader.nickname = "spk1";
    ASSERT_TRUE(r.engine->StartDictation(dir / "elsewhere"));
    ASSERT_TRUE(
        r.sink.WaitFor([&] { return r.sink.CountOf("скажите \"нет\", 4 слово из 4") == 1; }));
    r.engine->StopListening();
    EXPECT_EQ(r.engine->patternCount, 3);
    EXPECT_EQ(AsUtf8(r.sink.Read([&] { return r.sink.wordList; })), AsUtf8(kDaNetDa));
    EXPECT_EQ(r.engine->recogniserState, 1);
    EXPECT_FALSE(r.engine->microphone->opened);
    EXPECT_EQ(r.sink.Read([&] { return r.sink.CountOf("не удается создать директорию"); }), 1);
    EXPECT_EQ(r.engine->speechLoader.slotWavPaths[2], dir / "list.txt_spk1/да2_spk1.wav");
    EXPECT_TRUE(std::filesystem::exists(Utf8(dir / "list.txt_spk1/да2_spk1.wav")));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"list.txt", "list.txt_spk1"}));
}

// While the capture thread records, the word just dictated is shown, but its
// borders, its recording and the pattern count are still being written: the
// word commands are refused until the run stops, before they read them.
TEST(RecogniserDictation, TheWordCommandsWaitForTheRunToStop) {
    ScopedAudio audio(Audio(Fixture(), "realtime"));
    TempDir dir;
    Recogniser r;
    ASSERT_TRUE(r.StartDictation(dir.Path(), kDaNetDa));
    ASSERT_TRUE(
        r.sink.WaitFor([&] { return r.sink.CountOf("скажите \"нет\", 2 слово из 3") == 1; }));
    const std::pair<std::function<bool()>, const char*> commands[] = {
        {[&] { return r.engine->MarkBorders(); }, "остановите текущий процесс сперва"},
        {[&] { return r.engine->ShowWord(5); }, "остановите процесс сперва"},
        {[&] { return r.engine->DeleteWord(5); }, "остановите текущий процесс сперва"},
    };
    for (const auto& [command, refusal] : commands) {
        EXPECT_FALSE(command());
        EXPECT_EQ(r.sink.Read([&] { return r.sink.messages.back(); }), refusal);
    }
    r.engine->StopListening();
    EXPECT_EQ(r.engine->speechLoader.slotBegins[0], -1);
    EXPECT_TRUE(r.engine->MarkBorders());
    EXPECT_EQ(r.engine->speechLoader.slotBegins[0], r.engine->wordStartSample);
}

// The dictionary editor may replace the current list on the window's thread
// while the capture thread dictates: the run goes on with the list it began.
TEST(RecogniserDictation, TheListEditedMeanwhileLeavesTheRunAlone) {
    ScopedAudio audio(Audio(Fixture(), "realtime"));
    TempDir dir;
    Recogniser r;
    ASSERT_TRUE(r.StartDictation(dir.Path(), kDaNetDa));
    r.engine->speechLoader.currentDictionary = {"раз"};
    ASSERT_TRUE(r.WaitForRunEnd());
    EXPECT_EQ(r.sink.Read([&] { return r.sink.messages.back(); }), "надиктовка эталонов окончена");
    EXPECT_EQ(r.engine->patternCount, 3);
    EXPECT_EQ(AsUtf8(r.sink.Read([&] { return r.sink.wordList; })), AsUtf8(kDaNetDa));
    EXPECT_EQ(r.engine->speechLoader.currentDictionary, std::vector<std::string>{"раз"});
    r.engine->StopListening();
}

// Adding takes the next free repeat number: after the first да was deleted,
// да2 belongs to another slot and да3 is a file of no slot; replacing
// writes over the slot's own recording.
TEST(RecogniserPatternRecording, AddingNeverOverwritesAndReplacingKeepsTheSlot) {
    ScopedAudio audio(Audio(Fixture(), "instant"));
    TempDir dir;
    Recogniser r;
    ASSERT_TRUE(r.Dictate(dir.Path(), kDaNetDa));
    ASSERT_TRUE(r.WaitForRunEnd());
    const std::string folder = dir / "default_spk1";
    const auto da2 = FileBytes(Utf8(folder + "/да2_spk1.wav"));
    WriteBytes(Utf8(folder + "/да3_spk1.wav"), {1, 2, 3});
    ASSERT_TRUE(r.engine->DeleteWord(0));  // slots: нет1, да2

    Engine& e = *r.engine;
    e.currentPattern = e.patternCount;
    e.replacePattern = 0;
    e.speechLoader.slotWords[e.currentPattern] = "да";
    ASSERT_TRUE(e.StartPatternRecording());
    ASSERT_TRUE(r.sink.WaitFor([&] { return r.sink.CountOf("Эталон дополнен к списку") == 1; }));
    ASSERT_TRUE(r.WaitForRunEnd());
    EXPECT_TRUE(
        InOrder(AsUtf8(r.sink.Read([&] { return r.sink.messages; })),
                AsUtf8(std::vector<std::string>{"скажите \"да\"", "Эталон дополнен к списку"})));
    EXPECT_TRUE(InOrder(r.sink.Read([&] { return r.sink.states; }), {13, 14, 1}));
    EXPECT_EQ(e.patternCount, 3);
    EXPECT_EQ(e.speechLoader.slotWavPaths[2], folder + "/да4_spk1.wav");
    EXPECT_EQ(e.shownPattern, 2);
    EXPECT_EQ(FileBytes(Utf8(folder + "/да2_spk1.wav")), da2);
    EXPECT_EQ(FileBytes(Utf8(folder + "/да3_spk1.wav")), std::vector<std::uint8_t>({1, 2, 3}));
    SpeechLoader described;
    described.ReadPatternDescription(folder + "/да4_spk1.txt", 0, true);
    EXPECT_EQ(AsUtf8(described.slotWords[0]), AsUtf8("да"));
    // The recording holds M samples on either side of the word.
    EXPECT_EQ(Soxi("-s", Utf8(folder + "/да4_spk1.wav")),
              std::to_string(e.wordEndSample - e.wordStartSample + 2 * 4410));

    e.currentPattern = 0;
    e.replacePattern = 1;
    ASSERT_TRUE(e.StartPatternRecording());
    ASSERT_TRUE(r.sink.WaitFor([&] { return r.sink.CountOf("слово заменено: \"нет\"") == 1; }));
    ASSERT_TRUE(r.WaitForRunEnd());
    EXPECT_EQ(e.patternCount, 3);
    EXPECT_EQ(e.speechLoader.slotWavPaths[0], folder + "/нет1_spk1.wav");
    EXPECT_EQ(Soxi("-s", Utf8(folder + "/нет1_spk1.wav")),
              std::to_string(e.wordEndSample - e.wordStartSample + 2 * 4410));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"default_spk1"});
}

// Every refusal shows its text and changes nothing: no folder, no slot,
// no state.
TEST(RecogniserMicrophoneRuns, RefusalsChangeNothing) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string audio;
        std::vector<std::string> words;
        std::string nickname;
        std::function<bool(Engine&)> start;
        std::string message;
    };
    const auto dictation = [&](Engine& e) { return e.StartDictation(dir.Path()); };
    const auto adding = [](Engine& e) {
        e.currentPattern = 2;
        e.speechLoader.slotWords[2] = "../x";
        return e.StartPatternRecording();
    };
    const std::string fixture = Audio(Fixture(), "instant");
    const std::string noDevice = Audio("/nonexistent.wav", "instant");
    const std::vector<std::string> many(1001, "да");
    const Case cases[] = {
        {"empty list", fixture, {}, "spk1", dictation, "список слов для диктовки пуст"},
        {"1001 words", fixture, many, "spk1", dictation, "в списке для диктовки больше 1000 слов"},
        {"nickname with a separator", fixture, kDaNetDa, "a/b", dictation,
         "не годится для имени файла: a/b"},
        {"nickname ..", fixture, kDaNetDa, "..", dictation, "не годится для имени файла: .."},
        {"empty nickname", fixture, kDaNetDa, "", dictation, "не годится для имени файла: "},
        {"word with a line break",
         fixture,
         {"да", "н\nет"},
         "spk1",
         dictation,
         "не годится для имени файла: н\nет"},
        {"no device, dictation", noDevice, kDaNetDa, "spk1", dictation,
         "не получается открыть устройство ввода звука по умолчанию"},
        {"added word leaving the folder", fixture, kDaNetDa, "spk1", adding,
         "не годится для имени файла: ../x"},
        {"no device, listening", noDevice, kDaNetDa, "spk1",
         [](Engine& e) { return e.StartListening(); },
         "не получается открыть устройство ввода звука по умолчанию"},
        {"no device, adding", noDevice, kDaNetDa, "spk1",
         [](Engine& e) {
             e.currentPattern = 2;
             e.speechLoader.slotWords[2] = "три";
             return e.StartPatternRecording();
         },
         "не получается открыть устройство ввода звука по умолчанию"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedAudio audio(c.audio);
        Recogniser r;
        Engine& e = *r.engine;
        ASSERT_TRUE(e.LoadPatterns({Reference(), Reference()}));
        e.speechLoader.currentDictionary = c.words;
        e.speechLoader.nickname = c.nickname;
        const auto statesBefore = r.sink.Read([&] { return r.sink.states; });
        EXPECT_FALSE(c.start(e));
        EXPECT_EQ(AsUtf8(r.sink.Read([&] { return r.sink.messages.back(); })), AsUtf8(c.message));
        EXPECT_EQ(r.sink.Read([&] { return r.sink.states; }), statesBefore);
        EXPECT_EQ(e.recogniserState, 1);
        EXPECT_EQ(e.patternCount, 2);
        EXPECT_GT(e.speechLoader.slotFrameCounts[0], 0);
        EXPECT_TRUE(dir.Entries().empty());
    }
}

// Every microphone run resets the front end with the page's settings, which
// its first state change takes: a warm-up counted with an earlier window
// length would leave the energy sums off for the whole run. (Without a
// device each start is refused, after its reset.)
TEST(RecogniserMicrophoneRuns, TheFrontEndIsResetWithThePageSettings) {
    ScopedAudio audio(Audio("/nonexistent.wav", "instant"));
    TempDir dir;
    const std::pair<const char*, std::function<bool(Engine&)>> starts[] = {
        {"listening", [](Engine& e) { return e.StartListening(); }},
        {"dictation", [&](Engine& e) { return e.StartDictation(dir.Path()); }},
        {"adding", [](Engine& e) { return e.StartPatternRecording(); }},
    };
    for (const auto& [name, start] : starts) {
        SCOPED_TRACE(name);
        Recogniser r;
        Engine& e = *r.engine;
        e.speechLoader.currentDictionary = kDaNetDa;
        e.speechLoader.nickname = "spk1";
        e.speechLoader.slotWords[0] = "да";
        e.SetPageSetting("BUF_A_LEN", "1024");
        e.SetPageSetting("FRAME_STEP", "110");
        EXPECT_FALSE(start(e));
        EXPECT_EQ(e.warmUpCount, 1024);
        EXPECT_EQ(e.frameCountdown, 110);
    }
}

// Inside a file run's event processing ("Остановка" pressed, then another
// button) nothing else may start feeding the front end.
TEST(RecogniserMicrophoneRuns, NothingStartsWhileAFileRunFeeds) {
    ScopedAudio audio(Audio(Fixture(), "instant"));
    TempDir dir;
    Recogniser r;
    Engine& e = *r.engine;
    ASSERT_TRUE(e.LoadPatterns({Reference()}));
    e.speechLoader.currentDictionary = kDaNetDa;
    e.speechLoader.nickname = "spk1";
    std::vector<bool> started;
    r.sink.onMessage = [&](const std::string& text) {
        if (text != "загрузка файла 0" || !started.empty()) return;
        e.StopListening();
        started = {e.StartListening(),
                   e.StartDictation(dir.Path()),
                   e.StartPatternRecording(),
                   e.RecogniseFiles({Fixture()}),
                   e.ShowWord(0),
                   e.DeleteWord(0)};
    };
    EXPECT_TRUE(e.RecogniseFiles({Fixture()}));
    EXPECT_EQ(started, std::vector<bool>(6, false));
    const auto messages = r.sink.Read([&] { return r.sink.messages; });
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "остановите текущий процесс сперва"), 4);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "остановите процесс сперва"), 1);
    EXPECT_EQ(e.patternCount, 1);
    EXPECT_TRUE(dir.Entries().empty());
    EXPECT_FALSE(e.microphone->opened);
}

// The microphone hands every buffer back to the front end as it was
// recorded: 1411 samples each, in order, and the buffer cut short by the
// stop with only what it holds.
TEST(RecogniserMicrophone, BuffersReachTheHookWholeAndTheLastCutShort) {
    ScopedAudio audio(Audio(Fixture(), "instant"));
    TempDir dir;
    const std::vector<std::uint8_t> pcm = SoxPcm(dir, Fixture());
    Microphone microphone;
    microphone.bufferMs = 64;
    microphone.bufferCount = 2;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::uint8_t> heard;
    std::vector<std::size_t> sizes;
    microphone.onBuffer = [&](const std::uint8_t* bytes, std::size_t count) {
        std::lock_guard lock(mutex);
        heard.insert(heard.end(), bytes, bytes + count);
        sizes.push_back(count);
        changed.notify_all();
    };
    microphone.Start();
    const std::size_t whole = pcm.size() / 2822 * 2822;
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 30s, [&] { return heard.size() == whole; }));
    }
    microphone.Stop();
    EXPECT_EQ(heard, pcm);
    ASSERT_EQ(sizes.size(), whole / 2822 + 1);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 2822u), static_cast<long>(whole / 2822));
    EXPECT_EQ(sizes.back(), pcm.size() - whole);
    EXPECT_TRUE(microphone.Collect().empty());
    microphone.Close();
}

}  // namespace
