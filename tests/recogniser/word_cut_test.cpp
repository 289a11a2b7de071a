// The pieces of the microphone runs that need no device: the cut of a
// recorded word from the raw ring, the folder of added words, the samples
// of a captured buffer, the settings page, and the word commands' refusals.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/cp1251.h"
#include "recogniser/recording_sink.h"
#include "recogniser/wav.h"
#include "speech/temp_dir.h"
#include "support/failure_of.h"

namespace {

// The ring holds its own index, shifted into 16 bits, so a cut shows which
// entries it took.
std::int16_t Entry(int index) { return static_cast<std::int16_t>(index - 25000); }

TEST(RecogniserWordCut, TheCutTakesTheRingEntriesAroundTheWord) {
    struct Case {
        const char* name;
        bool dictation;
        std::int32_t start;
        std::int32_t end;
        std::vector<std::pair<int, int>> entries;  // ring index ranges, end excluded
    };
    const Case cases[] = {
        // 2M before, M after, then the first M of those before once more.
        {"dictation", true, 30000, 41025, {{21180, 45435}, {21180, 25590}}},
        {"adding across the ring's end", false, 49000, 51000, {{44590, 50000}, {0, 5410}}},
        // A start before the run's first sample (counted 1) is taken from
        // it; the repeat stops M before the word.
        {"dictation clamped at the start", true, 5000, 15000, {{1, 19410}, {1, 590}}},
        {"dictation clamped, no repeat left", true, 3000, 15000, {{1, 19410}}},
        {"adding clamped at the start", false, 100, 9000, {{1, 13410}}},
        {"dictation of the longest word",
         true,
         10000,
         46769,
         {{1180, 50000}, {0, 1179}, {1180, 5590}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        Engine& e = *f.engine;
        for (int i = 0; i < kRawRingLength; ++i) e.rawRing[i] = Entry(i);
        e.wordStartSample = c.start;
        e.wordEndSample = c.end;
        e.sampleCount = c.end + 4410;  // the whole cut is recorded
        std::vector<std::int16_t> expected;
        for (const auto& [from, to] : c.entries)
            for (int i = from; i < to; ++i) expected.push_back(Entry(i));
        EXPECT_EQ(e.CutWordBuffer(c.dictation), expected);
    }
}

// The default detector closes a word 439 samples before its extended end
// plus M: the ring there holds samples of its previous turn, 50000 earlier,
// which must not reach the recording.
TEST(RecogniserWordCut, SamplesNotYetRecordedAreSilence) {
    constexpr int kSilence = -1;  // a piece of `to` zero samples
    const std::pair<bool, std::vector<std::pair<int, int>>> cases[] = {
        // Counts 51180 to 73970 recorded, then the repeat of 51180 to 55589.
        {true, {{1180, 23971}, {kSilence, 439}, {1180, 5590}}},
        {false, {{5590, 23971}, {kSilence, 439}}},
    };
    for (const auto& [dictation, pieces] : cases) {
        SCOPED_TRACE(dictation);
        EngineFixture f;
        Engine& e = *f.engine;
        for (int i = 0; i < kRawRingLength; ++i) e.rawRing[i] = Entry(i);
        e.wordStartSample = 60000;
        e.wordEndSample = 70000;
        e.sampleCount = 73971;
        std::vector<std::int16_t> expected;
        for (const auto& [from, to] : pieces) {
            if (from == kSilence) expected.resize(expected.size() + to, 0);
            for (int i = from; from != kSilence && i < to; ++i) expected.push_back(Entry(i));
        }
        EXPECT_EQ(e.CutWordBuffer(dictation), expected);
    }
}

TEST(RecogniserWordCut, ACutLongerThanTheRingIsRefused) {
    const std::tuple<bool, std::int32_t, const char*> cases[] = {
        {true, 46770, "50000"},   // L + 3M = 50000
        {false, 51180, "50000"},  // L + 2M = 50000
    };
    for (const auto& [dictation, end, span] : cases) {
        EngineFixture f;
        f.engine->wordStartSample = 10000;
        f.engine->wordEndSample = end;
        EXPECT_EQ(FailureOf([&] { f.engine->CutWordBuffer(dictation); }),
                  std::string("слово с полями длиннее буфера записи (") + span +
                      " отсчетов, помещается 49999): не сохранено, скажите его короче");
    }
}

TEST(RecogniserWordCut, AddedWordsGoToTheSpeakerOrTheRecordingsFolder) {
    struct Case {
        const char* name;
        std::string speaker;
        std::vector<std::string> recordings;
        std::string folder;
    };
    const Case cases[] = {
        {"the last dictation's speaker", "d/default_a", {"/r/x.wav"}, "d/default_a"},
        {"the folder of the loaded recordings", "", {"/r/s/x.wav", "/q/y.wav"}, "/r/s"},
        {"a recording in the current folder", "", {"x.wav"}, "."},
        {"never the root", "", {"/x.wav"}, "."},
        {"no pattern", "", {}, "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        Engine& e = *f.engine;
        e.speechLoader.speakerDirectory = c.speaker;
        for (std::size_t i = 0; i < c.recordings.size(); ++i)
            e.speechLoader.slotWavPaths[i] = c.recordings[i];
        e.patternCount = static_cast<std::int16_t>(c.recordings.size());
        EXPECT_EQ(e.RecordingFolder(), c.folder);
    }
}

// A captured buffer reaches the front end only in a microphone state; in
// any other its samples are counted and nothing else.
TEST(RecogniserCapture, CapturedSamplesAreOnlyCountedOutsideTheMicrophoneStates) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 100; ++i) bytes.insert(bytes.end(), {0x34, 0x82});  // -32204
    const std::pair<std::uint8_t, bool> cases[] = {{1, false}, {9, false}, {17, false},
                                                   {2, true},  {11, true}, {13, true}};
    for (const auto& [state, fed] : cases) {
        SCOPED_TRACE(static_cast<int>(state));
        EngineFixture f;
        f.engine->SetState(state);
        f.engine->ResetRecogniser();
        f.engine->FeedCaptured(bytes.data(), bytes.size());
        EXPECT_EQ(f.engine->sampleCount, 100);
        EXPECT_EQ(f.engine->traceChannels[0].size(), fed ? 100u : 0u);
        EXPECT_EQ(f.engine->rawRing[100], fed ? -32204 : 0);
        EXPECT_EQ(f.engine->recogniserState, state);
    }
}

class PageSink : public RecordingSink {
  public:
    void ShowStateNumber(std::uint8_t state, bool replacing) override {
        events.push_back("state " + std::to_string(state) + (replacing ? " replacing" : ""));
    }
    void ShowSettings(const RecogniserSettings& settings) override {
        events.push_back("settings " + std::to_string(settings.FRAME_STEP));
    }
    std::vector<std::string> events;
};

TEST(RecogniserSettingsPage, ThePageFeedsTheSettingsAtTheNextStateChange) {
    PageSink sink;
    auto engine = std::make_unique<Engine>(sink);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"settings 220", "state 1"}));

    engine->SetPageSetting("REAL_BORDER", "10");
    engine->SetPageSetting("SUM_TRESHOLD", "7.5");
    EXPECT_EQ(engine->settings.REAL_BORDER, 25);
    EXPECT_EQ(engine->PageSettings().REAL_BORDER, 10);
    EXPECT_EQ(FailureOf([&] { engine->SetPageSetting("BUF_A_LEN", "0"); }),
              "недопустимое значение настройки BUF_A_LEN: 0 (допустимо от 1 до 16384)");
    EXPECT_EQ(engine->PageSettings().BUF_A_LEN, 256);
    engine->replacePattern = 1;
    engine->SetState(13);
    EXPECT_EQ(sink.events.back(), "state 13 replacing");
    EXPECT_EQ(sink.state, "замена эталона: оценка шума");
    EXPECT_EQ(engine->settings.REAL_BORDER, 10);
    EXPECT_EQ(engine->settings.PATTERN_BORDER, 10);
    EXPECT_EQ(engine->settings.SUM_TRESHOLD, 7.5f);
    engine->replacePattern = 0;

    // A loaded file reaches the page, and the next state change keeps it.
    TempDir dir;
    std::ofstream(dir / "s.txt", std::ios::binary) << "FRAME_STEP#value 110\r\n";
    sink.events.clear();
    EXPECT_TRUE(engine->LoadSettingsFile(dir / "s.txt"));
    EXPECT_EQ(sink.events, (std::vector<std::string>{"state 1", "settings 110"}));
    engine->SetState(9);
    EXPECT_EQ(engine->settings.FRAME_STEP, 110);
    EXPECT_EQ(engine->settings.REAL_BORDER, 10);
}

TEST(RecogniserWordCommands, DeletingAndMarkingAreRefusedWhereTheyWouldDoHarm) {
    TempDir dir;
    const std::string quiet = dir / "quiet.wav";
    const std::vector<std::int16_t> silence(22050, 0);
    WriteWav(quiet, silence.data(), silence.size(), 22050);
    EngineFixture f;
    Engine& e = *f.engine;
    ASSERT_TRUE(e.LoadPatterns({quiet, quiet}));

    EXPECT_FALSE(e.MarkBorders());
    EXPECT_EQ(f.sink.Message(), "нет эталона с границами на диаграмме");
    // The recording holds no word: its borders would become 0 and 0.
    ASSERT_TRUE(e.ShowWord(1));
    EXPECT_FALSE(e.MarkBorders());
    EXPECT_EQ(f.sink.Message(), "в показанной записи не найдено слово: границы не изменены");
    EXPECT_EQ(e.speechLoader.slotBegins[1], -1);
    EXPECT_FALSE(std::filesystem::exists(dir / "quiet.txt"));

    e.SetState(3);
    EXPECT_FALSE(e.DeleteWord(0));
    EXPECT_EQ(f.sink.Message(), "остановите текущий процесс сперва");
    EXPECT_EQ(e.patternCount, 2);
    e.SetState(1);
    EXPECT_TRUE(e.DeleteWord(0));
    EXPECT_EQ(e.patternCount, 1);
}

// Correct borders go to the pattern whose run the diagrams show: after an
// earlier slot is deleted it has moved down, and after another file run the
// borders are no longer its own. Other descriptions stay as they were. The
// copies' descriptions mark no borders, so the detected ones in a
// description were written there.
TEST(RecogniserWordCommands, CorrectBordersGoToThePatternWhoseRunIsShown) {
    TempDir dir;
    std::vector<std::string> files;
    for (const char* name : {"a", "b", "c"}) {
        const std::string wav = dir / (std::string(name) + ".wav");
        // The literal is code page 1251; the file names are UTF-8.
        std::filesystem::copy_file(Cp1251ToUtf8(WordsFolder() + "/два0.wav"), wav);
        std::ofstream(dir / (std::string(name) + ".txt"), std::ios::binary)
            << "words#list\r\nдва\r\nendlist\r\nborders#section\r\n-1@-1\r\nendsection\r\n";
        files.push_back(wav);
    }
    const auto c = FileBytes(dir / "c.txt");
    EngineFixture f;
    Engine& e = *f.engine;
    ASSERT_TRUE(e.LoadPatterns(files));
    ASSERT_TRUE(e.ShowWord(1));
    ASSERT_TRUE(e.DeleteWord(0));
    ASSERT_TRUE(e.MarkBorders());
    EXPECT_EQ(e.speechLoader.slotBegins[0], e.wordStartSample);
    EXPECT_NE(FileText(dir / "b.txt")
                  .find(std::to_string(e.wordStartSample) + "@" + std::to_string(e.wordEndSample)),
              std::string::npos);
    EXPECT_EQ(FileBytes(dir / "c.txt"), c);

    ASSERT_TRUE(e.ShowWord(1));
    ASSERT_TRUE(e.LoadPatterns(files));
    EXPECT_FALSE(e.MarkBorders());
    EXPECT_EQ(f.sink.Message(), "нет эталона с границами на диаграмме");
    EXPECT_EQ(FileBytes(dir / "c.txt"), c);
}

// A recording padded with a second of digital silence on either side (as
// "sox in.wav out.wav pad 1 1" makes it): the noise estimate is zero, so after
// the word closes the detector opens another in the trailing silence, whose
// start lies past the word's end. The marked borders are those of the word
// the diagrams were drawn with, and the border test finds them again.
TEST(RecogniserWordCommands, MarkedBordersAreThoseOfTheShownWord) {
    struct DrawnBorders : RecordingSink {
        void DrawDiagrams() override {
            drawn.emplace_back(engine->wordStartSample, engine->wordEndSample);
        }
        Engine* engine = nullptr;
        std::vector<std::pair<std::int32_t, std::int32_t>> drawn;
    };
    TempDir dir;
    std::vector<std::int16_t> samples(kSampleRate, 0);
    ReadWavSamples(WordsFolder() + "/пять0.wav", [&](const std::int16_t* s, std::size_t n) {
        samples.insert(samples.end(), s, s + n);
    });
    samples.resize(samples.size() + kSampleRate, 0);
    const std::string wav = dir / "padded.wav";
    WriteWav(wav, samples.data(), samples.size(), kSampleRate);
    std::ofstream(dir / "padded.txt", std::ios::binary) << "words#list\r\nпять\r\nendlist\r\n";

    DrawnBorders sink;
    auto engine = std::make_unique<Engine>(sink);
    sink.engine = engine.get();
    ASSERT_TRUE(engine->LoadPatterns({wav}));
    ASSERT_TRUE(engine->ShowWord(0));
    ASSERT_EQ(sink.drawn.size(), 1u);
    const auto [start, end] = sink.drawn[0];
    ASSERT_GT(engine->wordStartSample, end);  // the word opened in the trailing silence
    ASSERT_TRUE(engine->MarkBorders());
    EXPECT_LT(start, end);
    EXPECT_EQ(engine->speechLoader.slotBegins[0], start);
    EXPECT_EQ(engine->speechLoader.slotEnds[0], end);
    EXPECT_NE(FileText(dir / "padded.txt")
                  .find("\r\n" + std::to_string(start) + "@" + std::to_string(end) + "\r\n"),
              std::string::npos);

    ASSERT_TRUE(engine->LoadPatterns({wav}));  // the borders come from the description
    ASSERT_TRUE(engine->BorderTest());
    EXPECT_EQ(sink.hypotheses,
              (std::vector<std::string>{"расшифровка теста по словам:", "пять : правильно"}));
}

}  // namespace
