#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/cp1251.h"
#include "recogniser/recording_sink.h"
#include "recogniser/wav.h"
#include "speech/temp_dir.h"

namespace {

const char* const kWords[] = {"один",  "два",  "три",    "четыре", "пять",
                              "шесть", "семь", "восемь", "девять", "десять"};

// The fixture recordings of one voice (0 to 2), as code page 1251 paths.
std::vector<std::string> Voice(int voice, const std::string& folder = WordsFolder()) {
    std::vector<std::string> files;
    for (const char* word : kWords)
        files.push_back(folder + "/" + word + std::to_string(voice) + ".wav");
    return files;
}

std::vector<std::string> AllVoices() {
    std::vector<std::string> files;
    for (int voice = 0; voice < 3; ++voice) {
        const auto some = Voice(voice);
        files.insert(files.end(), some.begin(), some.end());
    }
    return files;
}

std::filesystem::path Utf8Path(const std::string& path) { return Cp1251ToUtf8(path); }

// Copies a recording and its description under another name.
void CopyRecording(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(Utf8Path(from), Utf8Path(to));
    std::filesystem::copy_file(Utf8Path(DescriptionPathForReading(from)),
                               Utf8Path(DescriptionPathForReading(to)));
}

// Copies a recording under another name with a description that holds its
// word and no marked borders.
void CopyUnmarked(const std::string& from, const std::string& to, const std::string& word) {
    std::filesystem::copy_file(Utf8Path(from), Utf8Path(to));
    std::ofstream(Utf8Path(DescriptionPathForReading(to)), std::ios::binary)
        << "words#list\r\n" + word + "\r\nendlist\r\n";
}

// The first and the last sample of the speech in every fixture recording,
// counted from 1 (speech_borders.txt, written when the recordings were
// made), by the recording's path.
std::map<std::string, std::pair<std::int32_t, std::int32_t>> SpeechBorders() {
    std::ifstream in(std::string(TAMR_TEST_DATA) + "/recogniser/speech_borders.txt");
    std::map<std::string, std::pair<std::int32_t, std::int32_t>> borders;
    std::string name;
    std::int32_t first = 0;
    std::int32_t last = 0;
    while (in >> name >> first >> last)
        borders[WordsFolder() + "/" + Utf8ToCp1251(name)] = {first, last};
    return borders;
}

int CountEnding(const std::vector<std::string>& lines, const std::string& ending) {
    int count = 0;
    for (const std::string& line : lines)
        count += line.size() >= ending.size() &&
                 line.compare(line.size() - ending.size(), ending.size(), ending) == 0;
    return count;
}

std::string Figure(int part, int whole) {
    return std::to_string(part) + " [" +
           GeneralFive(static_cast<float>(part) / static_cast<float>(whole) * 100.0f) + "%]";
}

TEST(RecogniserRuns, LoadingFillsOneSlotPerRecording) {
    EngineFixture f;
    ASSERT_TRUE(f.engine->LoadPatterns(AllVoices()));
    EXPECT_EQ(f.engine->patternCount, 30);
    EXPECT_EQ(f.sink.Message(), "загрузка окончена");
    EXPECT_EQ(f.sink.state, "остановлено");
    ASSERT_EQ(f.sink.wordList.size(), 30u);
    EXPECT_EQ(f.sink.wordList[4], "пять");
    EXPECT_EQ(f.engine->speechLoader.patternWordSet.size(), 10u);
    for (int slot = 0; slot < 30; ++slot)
        EXPECT_GE(f.engine->speechLoader.slotFrameCounts[slot], 20) << slot;
}

TEST(RecogniserRuns, AnUnreadableReferenceEmptiesTheStore) {
    EngineFixture f;
    auto files = Voice(0);
    files.resize(5);
    files[2] = WordsFolder() + "/missing.wav";
    EXPECT_FALSE(f.engine->LoadPatterns(files));
    EXPECT_EQ(f.sink.Message(), "операция чтения провалилась\nнет такого файла");
    EXPECT_EQ(f.engine->patternCount, 0);
    EXPECT_TRUE(f.sink.wordList.empty());
    EXPECT_TRUE(f.engine->speechLoader.slotFrames[0].empty());
}

// A description whose word would name a file outside the speaker's folder
// ends the load like a malformed one: no pattern is left, and the count and
// the slots agree.
TEST(RecogniserRuns, ADescriptionLeadingOutOfTheFolderEmptiesTheStore) {
    TempDir dir;
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i) {
        files.push_back(dir / (std::to_string(i) + ".wav"));
        CopyRecording(Voice(0)[i], files.back());
    }
    std::ofstream(DescriptionPathForReading(files[2]), std::ios::binary)
        << "words#list\r\n../../etc/пять\r\nendlist\r\n";
    EngineFixture f;
    ASSERT_TRUE(f.engine->LoadPatterns(Voice(1)));
    EXPECT_FALSE(f.engine->LoadPatterns(files));
    EXPECT_EQ(f.sink.Message(),
              "слово эталона не может быть путем вне папки диктора: ../../etc/пять (" +
                  DescriptionPathForReading(files[2]) + ")");
    EXPECT_EQ(f.engine->patternCount, 0);
    EXPECT_TRUE(f.sink.wordList.empty());
    for (int slot = 0; slot < 10; ++slot) {
        EXPECT_TRUE(f.engine->speechLoader.slotFrames[slot].empty()) << slot;
        EXPECT_EQ(f.engine->speechLoader.slotFrameCounts[slot], 0) << slot;
        EXPECT_TRUE(f.engine->speechLoader.slotWords[slot].empty()) << slot;
    }
    EXPECT_EQ(f.sink.state, "остановлено");
}

// References whose description is missing, or written in UTF-8 and read
// as code page 1251, still load, each with a warning that names the file.
TEST(RecogniserRuns, MissingAndUtf8DescriptionsAreWarnedOf) {
    TempDir dir;
    const std::string utf8 = dir / "utf8.wav";
    const std::string bare = dir / "bare.wav";
    CopyRecording(Voice(0)[4], utf8);
    std::ofstream(dir / "utf8.txt", std::ios::binary)
        << Cp1251ToUtf8("words#list\r\nпять\r\nendlist\r\n");
    std::filesystem::copy_file(Cp1251ToUtf8(Voice(0)[1]), bare);
    EngineFixture f;
    ASSERT_TRUE(f.engine->LoadPatterns({utf8, bare, Voice(0)[0]}));
    EXPECT_EQ(f.sink.warnings,
              (std::vector<std::string>{
                  "описание эталона " + (dir / "utf8.txt") +
                      " похоже на UTF-8: описания читаются в кодовой странице 1251\n"
                      "перекодируйте его, например: iconv -f UTF-8 -t CP1251 старый.txt > "
                      "новый.txt",
                  "нет описания эталона, у эталона не будет слова: " + (dir / "bare.txt")}));
    EXPECT_EQ(f.sink.Message(), "загрузка окончена");
    EXPECT_EQ(f.engine->patternCount, 3);
    // The UTF-8 bytes are the word, garbled.
    EXPECT_EQ(f.sink.wordList, (std::vector<std::string>{Cp1251ToUtf8("пять"), "", "один"}));
}

TEST(RecogniserRuns, RecognitionFindsTheSameRecordingAndKeepsPatternsAfterAFailure) {
    EngineFixture f;
    ASSERT_TRUE(f.engine->LoadPatterns(Voice(0)));
    ASSERT_TRUE(f.engine->RecogniseFiles({Voice(0)[3]}));
    EXPECT_EQ(f.sink.Message(), "четыре");
    ASSERT_FALSE(f.sink.hypotheses.empty());
    EXPECT_EQ(f.sink.hypotheses[0], "0 - четыре");

    EXPECT_FALSE(
        f.engine->RecogniseFiles({Voice(0)[1], WordsFolder() + "/missing.wav", Voice(0)[2]}));
    EXPECT_EQ(f.sink.Message(), "операция чтения провалилась\nнет такого файла");
    EXPECT_EQ(f.sink.hypotheses[0], "0 - два");  // the first file was recognised
    EXPECT_EQ(f.engine->recogniserState, 1);
    EXPECT_EQ(f.engine->patternCount, 10);
    EXPECT_FALSE(f.engine->speechLoader.slotFrames[9].empty());
}

// Border detection on the spoken fixtures against the first and last sample
// of their speech (where the silence padding begins; speech_borders.txt). No
// detector ever reports two words in one recording; the detectors 2 and 4
// (the default) find the word in every recording. The first misses четыре2:
// the stop of "т" splits it into two loud segments, each no longer than the
// shortest word (its longest is 4453 samples), so each returns the detector
// to idle. The third, which weighs only the difference energy, misses the
// shortest word, пять2: it is loud for 5270 samples, not more than 5512.
// The default detector's start is the first loud sample moved two frames
// (440 samples) earlier: never after the speech and at most 20 ms (441
// samples) before it. Its end is the last loud sample moved two frames
// later, and the last loud sample trails the speech by at most the longest
// window of the sums, the 799 differences of the difference energy; so the
// end lies 440 to 440 + 799 samples after the speech.
// One case per detector (1 to 4), each over the 30 recordings.
class EveryDetector : public ::testing::TestWithParam<int> {};

TEST_P(EveryDetector, FindsTheWordsOfTheRecordings) {
    const int detector = GetParam();
    const int mostMissed[] = {0, 1, 0, 1, 0};
    const std::int32_t extension = 440;
    const std::int32_t lag = 799;
    std::int32_t earliestStart = 0;
    std::int32_t latestEnd = 0;
    int missed = 0;
    const auto speech = SpeechBorders();
    ASSERT_EQ(speech.size(), 30u);
    for (const std::string& file : AllVoices()) {
        SCOPED_TRACE(Cp1251ToUtf8(file));
        EngineFixture f;
        f.engine->SetPageSetting("detectmean", std::to_string(detector));
        f.engine->SetState(9);
        f.engine->ResetRecogniser();
        f.engine->FeedWav(file);
        EXPECT_LE(f.sink.diagrams, 1);
        missed += f.sink.diagrams == 0;
        if (detector != 4) continue;
        const auto [first, last] = speech.at(file);
        const std::int32_t start = f.engine->wordStartSample - first;
        const std::int32_t end = f.engine->wordEndSample - last;
        EXPECT_GE(start, -441);
        EXPECT_LE(start, 0);
        EXPECT_GE(end, extension);
        EXPECT_LE(end, extension + lag);
        earliestStart = std::min(earliestStart, start);
        latestEnd = std::max(latestEnd, end);
    }
    EXPECT_LE(missed, mostMissed[detector]);
    if (detector == 4)
        std::printf(
            "default detector: start at most %.1f ms before the speech, end at most %.1f ms "
            "after it\n",
            -earliestStart / 22.05, latestEnd / 22.05);
}

INSTANTIATE_TEST_SUITE_P(RecogniserRuns, EveryDetector, ::testing::Values(1, 2, 3, 4));

// Every recording has an identical twin under another name: each is
// recognised as its twin, and borders marked from a replay are found again.
// The copies start without marked borders, so the borders the test finds
// are those that the replays marked.
TEST(RecogniserRuns, TwinsGiveNoErrorInEitherTest) {
    TempDir dir;
    std::vector<std::string> files;
    for (const char* word : kWords) {
        const std::string file = WordsFolder() + "/" + word + "0.wav";
        for (const std::string& name :
             {std::string(word) + ".wav", std::string(word) + "twin.wav"}) {
            CopyUnmarked(file, dir / name, word);
            files.push_back(dir / name);
        }
    }
    EngineFixture f;
    ASSERT_TRUE(f.engine->LoadPatterns(files));
    ASSERT_TRUE(f.engine->AccuracyTest());
    EXPECT_EQ(f.sink.Message(), "тест завершен");
    ASSERT_EQ(f.sink.statistics.size(), 8u);
    EXPECT_EQ(f.sink.statistics[7], "  WER                                      0 [0%]");
    EXPECT_EQ(CountEnding(f.sink.hypotheses, " : правильно"), 20);

    ASSERT_TRUE(f.engine->BorderTest());
    EXPECT_EQ(f.sink.Message(), "все эталоны без границ");
    for (int slot = 0; slot < 20; ++slot) {
        ASSERT_TRUE(f.engine->ShowWord(slot));
        f.engine->MarkBorders();
    }
    ASSERT_TRUE(f.engine->LoadPatterns(files));  // the marked borders come from the descriptions
    ASSERT_TRUE(f.engine->BorderTest());
    ASSERT_EQ(f.sink.statistics.size(), 6u);
    EXPECT_EQ(f.sink.statistics[5], "  всего ошибок                      0 [0%]");
    EXPECT_EQ(f.sink.hypotheses.size(), 11u);  // one line per word
    EXPECT_EQ(CountEnding(f.sink.hypotheses, " : правильно"), 10);
}

// Ten words in three voices: the reports' figures follow from the per-word
// lines. The descriptions mark the borders that the default detector finds,
// taken over as they were found, so its border test finds every one right;
// the second detector misses a part of some of the words.
TEST(RecogniserRuns, ReportsAgreeWithTheirPerWordLines) {
    EngineFixture f;
    ASSERT_TRUE(f.engine->LoadPatterns(AllVoices()));
    ASSERT_TRUE(f.engine->AccuracyTest());
    const auto& words = f.sink.hypotheses;
    ASSERT_EQ(words.size(), 31u);
    EXPECT_EQ(words[0], "расшифровка теста по словам:");
    const int attempts = 30;
    const int wrong = CountEnding(words, " : прямая ошибка");
    const int missed = CountEnding(words, " : пропуск");
    const int accepted = CountEnding(words, " : ошибка 2 рода");
    const int noBorders = CountEnding(words, " : границ нет");
    EXPECT_EQ(CountEnding(words, " : правильно") + wrong + missed + accepted + noBorders, 30);
    const std::vector<std::string> expected = {
        "Тест качества распознавания завершен",
        "  всего эталонов                      30",
        "  попыток распознавания       " + Figure(attempts, 30),
        "  прямых ошибок                    " + Figure(wrong, attempts),
        "  пропущенных попыток        " + Figure(missed, attempts),
        "  допуск внесловарных           " + Figure(accepted, attempts),
        "  не детектированы границы  " + Figure(noBorders, attempts),
        "  WER                                      " +
            Figure(wrong + missed + accepted + noBorders, attempts),
    };
    EXPECT_EQ(f.sink.statistics, expected);

    ASSERT_TRUE(f.engine->BorderTest());
    ASSERT_EQ(f.sink.statistics.size(), 6u);
    EXPECT_EQ(f.sink.statistics[5], "  всего ошибок                      0 [0%]");
    EXPECT_EQ(f.sink.hypotheses.size(), 11u);  // one line per word
    EXPECT_EQ(CountEnding(f.sink.hypotheses, " : правильно"), 10);

    f.engine->SetPageSetting("detectmean", "2");
    ASSERT_TRUE(f.engine->BorderTest());
    const auto& borders = f.sink.hypotheses;
    int misses = 0;
    for (const std::string& line : borders) misses += line.find('_') != std::string::npos;
    EXPECT_GT(misses, 0);
    EXPECT_LT(misses, 30);
    const int undetected = CountEnding(borders, " : не детектировано");
    EXPECT_EQ(undetected, 0);
    const std::vector<std::string> expectedBorders = {
        "Тест детектора границ завершен",
        "  всего эталонов                     30",
        "  с помеченными границами  30 [100%]",
        "  не сработал детектор           " + Figure(undetected, 30),
        "  ошибочных границ             " + Figure(misses, 30),
        "  всего ошибок                      " + Figure(undetected + misses, 30),
    };
    EXPECT_EQ(f.sink.statistics, expectedBorders);
}

// A test recording that cannot be read ends the test with its text; the
// loaded patterns stay loaded.
TEST(RecogniserRuns, AnUnreadableTestRecordingEndsTheTestAndKeepsThePatterns) {
    TempDir dir;
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        std::string name = "w";
        name += std::to_string(i) + ".wav";
        files.push_back(dir / name);
        CopyRecording(Voice(0)[i], files.back());
    }
    for (const bool accuracy : {true, false}) {
        SCOPED_TRACE(accuracy);
        EngineFixture f;
        ASSERT_TRUE(f.engine->LoadPatterns(files));
        std::filesystem::copy_file(files[1], dir / "kept.wav");
        std::filesystem::remove(files[1]);
        EXPECT_FALSE(accuracy ? f.engine->AccuracyTest() : f.engine->BorderTest());
        EXPECT_EQ(f.sink.Message(), "операция чтения провалилась\nнет такого файла");
        EXPECT_EQ(f.engine->recogniserState, 1);
        EXPECT_TRUE(f.sink.statistics.empty());
        EXPECT_EQ(f.engine->patternCount, 3);
        EXPECT_FALSE(f.engine->speechLoader.slotFrames[2].empty());
        std::filesystem::rename(dir / "kept.wav", files[1]);
    }
}

TEST(RecogniserRuns, RunsRefuseOutsideStateOne) {
    EngineFixture f;
    f.engine->SetState(8);
    EXPECT_FALSE(f.engine->BorderTest());
    EXPECT_EQ(f.sink.Message(), "остановите текущий процесс сперва");
    EXPECT_FALSE(f.engine->ShowWord(-1));  // nothing selected
    EXPECT_EQ(f.sink.Message(), "не выделено ничего");
    f.engine->SetState(1);
    EXPECT_TRUE(f.engine->AccuracyTest());
    EXPECT_EQ(f.sink.Message(), "нет эталонов");
    EXPECT_TRUE(f.engine->BorderTest());
    EXPECT_EQ(f.sink.Message(), "все эталоны без границ");
    f.engine->MarkBorders();
    EXPECT_EQ(f.sink.Message(), "нет эталона с границами на диаграмме");
}

// ---- The program ---------------------------------------------------------

struct Output {
    int status;
    std::string out;
    std::string err;
};

// Runs the program in `folder` (the current one when empty).
Output RunArdel(const std::string& arguments, const std::string& folder = "") {
    TempDir dir;
    const std::string command = (folder.empty() ? "" : "cd '" + folder + "' && ") +
                                std::string(TAMR_ARDEL) + " " + arguments + " > " +
                                (dir / "out") + " 2> " + (dir / "err");
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), Utf8ToCp1251(FileText(dir / "out")),
            Utf8ToCp1251(FileText(dir / "err"))};
}

std::string Quoted(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& file : files) text += " '" + Cp1251ToUtf8(file) + "'";
    return text;
}

// The files that the program's refusals concern, under `folder`.
struct RefusalFiles {
    explicit RefusalFiles(const std::string& folder)
        : one(folder + "/one.wav"),
          two(folder + "/two.wav"),
          quiet(folder + "/quiet.wav"),
          blocked(folder + "/blocked.wav"),
          work(folder + "/work"),
          none(folder + "/none.txt"),
          badSettings(folder + "/bad.txt"),
          longWord(folder + "/long.txt"),
          manyWords(folder + "/many.txt"),
          folder_(folder) {}

    // A copy at another rate than the recogniser's.
    std::string AtRate(int rate) const { return folder_ + "/r" + std::to_string(rate) + ".wav"; }

    void Make() const {
        CopyRecording(Voice(0)[0], one);
        CopyRecording(Voice(0)[1], two);
        // A reference without a word, and one whose description cannot be
        // written (a folder holds its name).
        const std::vector<std::int16_t> silence(22050, 0);
        WriteWav(quiet, silence.data(), silence.size(), kSampleRate);
        std::ofstream(folder_ + "/quiet.txt", std::ios::binary) << "words#list\r\nq\r\nendlist\r\n";
        std::filesystem::copy_file(one, blocked);
        std::filesystem::create_directory(folder_ + "/blocked.txt");
        std::vector<std::int16_t> samples;
        ReadWavSamples(one, [&](const std::int16_t* s, std::size_t n) {
            samples.insert(samples.end(), s, s + n);
        });
        for (const int rate : {44100, 8000})
            WriteWav(AtRate(rate), samples.data(), samples.size(), rate);
        // The curdic file's name is taken by a folder in the folder it runs in.
        std::filesystem::create_directories(work + "/curdic.txt");
        // A settings file whose integer begins as a number.
        std::ofstream(badSettings, std::ios::binary) << "BUF_A_LEN#value 5abc\r\n";
        // Word lists with a word of 256 characters, and with 1001 words.
        std::ofstream(longWord) << "да " << std::string(256, 'x') << " нет";
        std::ofstream many(manyWords);
        for (int i = 0; i <= 1000; ++i) many << "w" << i << '\n';
    }

    std::string one, two, quiet, blocked, work, none, badSettings, longWord, manyWords;

  private:
    std::string folder_;
};

struct Refusal {
    std::string arguments;
    std::string err;  // without its last line feed
};

// Every option that is refused or fails, with what it prints on standard
// error: its text, with the file it concerns on a line of its own.
std::vector<Refusal> Refusals(const RefusalFiles& f) {
    const std::string readFailed = "операция чтения провалилась\n";
    const std::string writeFailed = "операция записи провалилась\n";
    const std::string notAFile = ": это не обычный файл (папка, канал или устройство)";
    const std::string noFile = "\nнет такого файла";
    const std::string noFolder = "\nнет такой папки";
    const auto rate = [&](int hertz) {
        return "частота дискретизации записи " + std::to_string(hertz) +
               " Гц не подходит: распознаватель слушает записи 22050 Гц\n" + f.AtRate(hertz);
    };
    const std::string blockedText = f.blocked.substr(0, f.blocked.size() - 3) + "txt";
    return {
        {"--listen", "неизвестная опция: --listen (список: --help)"},
        {"--patterns", "не задано значение опции --patterns"},
        {"--patterns" + Quoted({f.one}) + " --recognise", "не задано значение опции --recognise"},
        {"--recognise /no/such.wav", readFailed + "/no/such.wav" + noFolder},
        {"--recognise" + Quoted({f.one, f.AtRate(44100)}), rate(44100)},
        {"--patterns" + Quoted({f.AtRate(8000)}), rate(8000)},
        {"--settings " + f.none, readFailed + f.none + noFile},
        {"--settings /no/such.ini", readFailed + "/no/such.ini" + noFolder},
        {"--settings " + f.work, readFailed + f.work + notAFile},
        {"--settings " + f.badSettings,
         "недопустимое значение настройки BUF_A_LEN: 5abc (не число)\n" + f.badSettings},
        {"--set BUF_A_LEN=", "не задано значение настройки BUF_A_LEN"},
        {"--set BUF_A_LEN=abc", "недопустимое значение настройки BUF_A_LEN: abc (не число)"},
        {"--set SUM_TRESHOLD=7,5", "недопустимое значение настройки SUM_TRESHOLD: 7,5 (не число)"},
        {"--set BUF_A_LEN=1e30",
         "недопустимое значение настройки BUF_A_LEN: 1e30 (не целое число)"},
        {"--set BUF_A_LEN=5abc", "недопустимое значение настройки BUF_A_LEN: 5abc (не число)"},
        {"--set BUF_A_LEN=2147483648",
         "недопустимое значение настройки BUF_A_LEN: 2147483648 (допустимо от 1 до 16384)"},
        {"--set SUM_TRESHOLD=1e39",
         "недопустимое значение настройки SUM_TRESHOLD: 1e39 (допустимо от 0 до 3.4028235e+38)"},
        {"--set BORDER_EXTEND=2147483647",
         "недопустимое значение настройки BORDER_EXTEND: 2147483647 (допустимо от 0 до 399)"},
        {"--save-settings /nonexistent/s", writeFailed + "/nonexistent/s.txt\nнет такой папки"},
        {"--word-list " + f.none, readFailed + f.none + noFile},
        {"--word-list " + f.work, readFailed + f.work + notAFile},
        {"--word-list " + f.longWord,
         "слово в списке длиннее 255 знаков: " + std::string(32, 'x') + "...\n" + f.longWord},
        {"--word-list " + f.manyWords, "в списке слов больше 1000 слов: " + f.manyWords},
        {"--write-word-list /nonexistent/x.txt",
         writeFailed + "/nonexistent/x.txt\nнет такой папки"},
        {"--curdic", writeFailed + "curdic.txt" + notAFile},
        {"--patterns" + Quoted({f.one, f.two}) + " --delete-word 25",
         "нет эталона с номером 25 (эталонов 2, номера с 0)"},
        {"--patterns" + Quoted({f.one, f.two}) + " --show-word -1",
         "нет эталона с номером -1 (эталонов 2, номера с 0)"},
        {"--mark-borders", "нет эталона с границами на диаграмме"},
        {"--patterns" + Quoted({f.quiet}) + " --show-word 0 --mark-borders",
         "в показанной записи не найдено слово: границы не изменены"},
        {"--patterns" + Quoted({f.blocked}) + " --show-word 0 --mark-borders",
         "нет описания эталона, у эталона не будет слова: " + blockedText + "\n" + writeFailed +
             blockedText + notAFile},
    };
}

// Every option that is refused or fails ends the program with status 1, its
// text on standard error with the file it concerns on a line of its own,
// and no state line; also where the window skips the file without a
// message. One case per refusal, so that the program's starts run side by
// side.
class EveryRefusal : public ::testing::TestWithParam<std::size_t> {};

TEST_P(EveryRefusal, EndsWithStatusOneAndItsText) {
    TempDir dir;
    const RefusalFiles files(dir.Path());
    files.Make();
    const Refusal c = Refusals(files).at(GetParam());
    SCOPED_TRACE(Cp1251ToUtf8(c.arguments));
    const Output run = RunArdel(c.arguments, files.work);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Cp1251ToUtf8(run.err), Cp1251ToUtf8(c.err + "\n"));
    EXPECT_EQ(run.out.find("Состояние: "), std::string::npos) << Cp1251ToUtf8(run.out);
}

INSTANTIATE_TEST_SUITE_P(ArdelProgram, EveryRefusal,
                         ::testing::Range<std::size_t>(0, Refusals(RefusalFiles("")).size()));

// Help, a warning alone, and a recording cut short of what its header
// promises end with status 0.
TEST(ArdelProgram, HelpAndWarningsEndWithStatusZero) {
    const Output help = RunArdel("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--accuracy-test"), std::string::npos);

    TempDir dir;
    const RefusalFiles files(dir.Path());
    files.Make();
    const Output warned = RunArdel("--patterns" + Quoted({files.blocked}));
    EXPECT_EQ(warned.status, 0);
    EXPECT_EQ(warned.err,
              "нет описания эталона, у эталона не будет слова: " + (dir / "blocked.txt") + "\n");

    std::size_t samples = 0;
    ReadWavSamples(files.one, [&](const std::int16_t*, std::size_t n) { samples += n; });
    std::vector<std::uint8_t> cut = FileBytes(files.one);
    cut.resize(cut.size() - 1000);
    const std::string cutPath = dir / "cut.wav";
    WriteBytes(cutPath, cut);
    const Output heard = RunArdel("--recognise" + Quoted({cutPath}));
    EXPECT_EQ(heard.status, 0);
    EXPECT_EQ(heard.err, "заголовок обещает " + std::to_string(samples * 2) +
                             " байт данных, прочитано " + std::to_string(cut.size() - 44) + ": " +
                             cutPath + "\n");
}

// The largest threshold and the longest extension that the settings take
// run through the program's own options without a word on standard error
// (where the sanitizers would report).
TEST(ArdelProgram, SettingsAtTheirLimitsRunWithoutAComplaint) {
    const std::string word = Quoted({Voice(0)[4]});
    const std::string settings =
        "--set SUM_TRESHOLD=3.4028235e+38 --set BORDER_EXTEND=399 --set FRAME_STEP=32767";
    const Output run =
        RunArdel(settings + " --patterns" + word + " --recognise" + word + " --border-test");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Cp1251ToUtf8(run.err), "");
    EXPECT_NE(run.out.find("Состояние: остановлено"), std::string::npos) << Cp1251ToUtf8(run.out);
}

// A hard link planted at the name of the new settings file is never written
// through: the settings reach s.txt and the linked file stays as it was.
TEST(ArdelProgram, SavingSettingsNeverWritesThroughAHardLink) {
    TempDir dir;
    WriteBytes(dir / "thesis.txt", {'t', 'h', 'e', 's', 'i', 's'});
    std::filesystem::create_hard_link(dir / "thesis.txt", dir / "s.txt.tamr-partial");
    const Output run = RunArdel("--save-settings s", dir.Path());
    EXPECT_EQ(run.status, 0) << Cp1251ToUtf8(run.err);
    EXPECT_EQ(FileText(dir / "thesis.txt"), "thesis");
    EXPECT_NE(FileText(dir / "s.txt").find("BUF_A_LEN"), std::string::npos);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"s.txt", "thesis.txt"}));
}

// Words said by the other voices are recognised against the first voice's
// references better than by chance (one in ten).
TEST(ArdelProgram, RecognisesOtherVoicesBetterThanChance) {
    std::vector<std::string> tests = Voice(1);
    const auto more = Voice(2);
    tests.insert(tests.end(), more.begin(), more.end());
    const Output run = RunArdel("--patterns" + Quoted(Voice(0)) + " --recognise" + Quoted(tests));
    ASSERT_EQ(run.status, 0) << run.err;

    // After "загрузка файла i" the next message is the word recognised in file i.
    std::istringstream lines(run.out);
    int file = -1;
    int right = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::string prefix = "Сообщение: ";
        if (line.rfind(prefix, 0) != 0) continue;
        const std::string message = line.substr(prefix.size());
        if (message.rfind("загрузка файла ", 0) == 0) {
            file = std::stoi(message.substr(std::string("загрузка файла ").size()));
        } else if (file >= 0) {
            right += message == kWords[file % 10];
            file = -1;
        }
    }
    std::printf("recognised %d of 20 words of other voices\n", right);
    EXPECT_GT(right, 2);
}

}  // namespace

namespace {

// The default detector's borders against praat's silence detection
// (praat_borders.praat beside the fixtures, its figures committed): the start
// within 50 ms of praat's sounding interval in every recording, the end
// wherever praat's end agrees with the end of the speech. In four
// recordings of the voice ru+f2 (пять1, шесть1, девять1, десять1) the last
// 45 to 85 ms of the word lie more than 25 dB below its loudest part, so
// praat ends there, while the speech goes on above five times the noise up to
// its end; their ends are checked against the speech by the test above.
TEST(RecogniserRuns, BordersAgreeWithPraat) {
    std::ifstream in(std::string(TAMR_TEST_DATA) + "/recogniser/praat_borders.txt");
    int files = 0;
    int quietTails = 0;
    double worstStart = 0;
    double worstEnd = 0;
    const auto speech = SpeechBorders();
    for (std::string name; in >> name;) {
        double start = 0;
        double end = 0;
        in >> start >> end;
        SCOPED_TRACE(name);
        const std::string file = WordsFolder() + "/" + Utf8ToCp1251(name);
        EngineFixture f;
        f.engine->SetState(9);
        f.engine->ResetRecogniser();
        f.engine->FeedWav(file);
        ASSERT_EQ(f.sink.diagrams, 1);
        // Sample count c is the sample at (c - 1) / 22050 s.
        const auto seconds = [](std::int32_t c) { return (c - 1) / 22050.0; };
        EXPECT_NEAR(seconds(f.engine->wordStartSample), start, 0.05);
        worstStart = std::max(worstStart, std::abs(seconds(f.engine->wordStartSample) - start));
        ++files;
        if (std::abs(seconds(speech.at(file).second) - end) > 0.04) {
            ++quietTails;
            continue;
        }
        EXPECT_NEAR(seconds(f.engine->wordEndSample), end, 0.05);
        worstEnd = std::max(worstEnd, std::abs(seconds(f.engine->wordEndSample) - end));
    }
    EXPECT_EQ(files, 30);
    EXPECT_EQ(quietTails, 4);
    std::printf("largest differences from praat: start %.4f s, end %.4f s\n", worstStart, worstEnd);
}

}  // namespace
