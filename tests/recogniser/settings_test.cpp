#include "recogniser/settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "console/tagged_text.h"
#include "platform/cp1251.h"
#include "recogniser/recording_sink.h"
#include "speech/temp_dir.h"
#include "support/failure_of.h"

namespace {

const char* const kDefaultFile =
    "BUF_A_LEN#value 256\r\n"
    "SUM_TRESHOLD#parameter 5.000000\r\n"
    "ZERO_CROSS_TRESHOLD#value 30\r\n"
    "BORDER_EXTEND#value 2\r\n"
    "MIN_SPEECH_LEN#value 5512\r\n"
    "MAX_PAUSE_LEN#value 4410\r\n"
    "detectmean#value 4\r\n"
    "FRAME_STEP#value 220\r\n"
    "REAL_BORDER#value 25\r\n"
    "REJECT_TRESHOLD#parameter 1.000000\r\n"
    "BORDER_VARIATION#value 200\r\n";

TEST(RecogniserSettings, SavingTheStartValuesWritesTheElevenLines) {
    TempDir dir;
    EngineFixture f;
    f.engine->SaveSettingsFile(dir / "s.cfg");
    EXPECT_EQ(FileText(dir / "s.txt"), kDefaultFile);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"s.txt"});
}

TEST(RecogniserSettings, SavedNameGetsTheTextExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"x.cfg", "x.txt"}, {"x", "x.txt"}, {"x.txt", "x.txt"}, {"d.1/x", "d.1/x.txt"}};
    for (const auto& [chosen, written] : cases) EXPECT_EQ(SettingsFileName(chosen), written);
}

// A changed value of every setting survives a save and a load, under a
// locale whose decimal separator is a comma.
TEST(RecogniserSettings, LoadRestoresEverySettingUnderACommaLocale) {
    RecogniserSettings changed;
    changed.BUF_A_LEN = 300;
    changed.SUM_TRESHOLD = 7.25f;
    changed.ZERO_CROSS_TRESHOLD = 41;
    changed.BORDER_EXTEND = 3;
    changed.MIN_SPEECH_LEN = 4000;
    changed.MAX_PAUSE_LEN = 3000;
    changed.detectmean = 2;
    changed.FRAME_STEP = 110;
    changed.REAL_BORDER = 12;
    changed.REJECT_TRESHOLD = 0.5f;
    changed.BORDER_VARIATION = 150;
    TempDir dir;
    SaveSettings(dir / "s.txt", changed);

    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const bool comma = std::setlocale(LC_ALL, "ru_RU.UTF-8") != nullptr;
    EngineFixture f;
    EXPECT_TRUE(f.engine->LoadSettingsFile(dir / "s.txt"));
    std::setlocale(LC_ALL, previous.c_str());
    if (!comma) GTEST_SKIP() << "the locale ru_RU.UTF-8 is not installed";

    const RecogniserSettings& s = f.engine->settings;
    EXPECT_EQ(s.BUF_A_LEN, 300);
    EXPECT_EQ(s.SUM_TRESHOLD, 7.25f);
    EXPECT_EQ(s.ZERO_CROSS_TRESHOLD, 41);
    EXPECT_EQ(s.BORDER_EXTEND, 3);
    EXPECT_EQ(s.MIN_SPEECH_LEN, 4000);
    EXPECT_EQ(s.MAX_PAUSE_LEN, 3000);
    EXPECT_EQ(s.detectmean, 2);
    EXPECT_EQ(s.FRAME_STEP, 110);
    EXPECT_EQ(s.REAL_BORDER, 12);
    EXPECT_EQ(s.REJECT_TRESHOLD, 0.5f);
    EXPECT_EQ(s.BORDER_VARIATION, 150);
    EXPECT_EQ(f.sink.state, "остановлено");
}

TEST(RecogniserSettings, MissingKeysKeepTheirValuesAndALaterLineWins) {
    const RecogniserSettings s =
        ParseSettings({"FRAME_STEP#value 110", "REJECT_TRESHOLD#parameter 0.5",
                       "FRAME_STEP#value 55", "DETECTMEAN#value 2"},
                      RecogniserSettings{});
    EXPECT_EQ(s.FRAME_STEP, 55);
    EXPECT_EQ(s.REJECT_TRESHOLD, 0.5f);
    EXPECT_EQ(s.detectmean, 4);  // keys are matched with their case
    EXPECT_EQ(s.BUF_A_LEN, 256);
    EXPECT_EQ(s.SUM_TRESHOLD, 5.0f);
}

// A refused file applies nothing, also the keys before the refused one: the
// reader's refusals of the text's form and of its numbers, a key written as
// the other kind, and a value that the reader took but that is not wholly a
// number in its key's range, refused in the words `--set` uses for it.
TEST(RecogniserSettings, RefusedFilesApplyNothing) {
    const std::pair<const char*, const char*> forms[] = {
        {"BUF_A_LEN 256", "data out of param definition: BUF_A_LEN"},
        {"BUF_A_LEN#section 1@2", "parser error: unterminated definition: BUF_A_LEN#section"},
        {"BORDER_VARIATION#value 00", "incorrect number: 00"},
        {"BORDER_VARIATION#value +0", "incorrect number: +0"},
        {"BORDER_VARIATION#value -0", "incorrect number: -0"},
        {"BUF_A_LEN#value 00", "incorrect number: 00"},
        {"BUF_A_LEN#value nan", "incorrect number: nan"},
        {"BUF_A_LEN#value inf", "incorrect number: inf"},
        {"ZERO_CROSS_TRESHOLD#value 2147483648", "incorrect number: 2147483648"},
        {"SUM_TRESHOLD#parameter x", "incorrect number: x"},
        {"SUM_TRESHOLD#parameter 5abc", "incorrect number: 5abc"},
        {"SUM_TRESHOLD#parameter nan", "incorrect number: nan"},
        {"SUM_TRESHOLD#parameter inf", "incorrect number: inf"},
        {"SUM_TRESHOLD#parameter 7,5", "incorrect number: 7,5"},
        {"SUM_TRESHOLD#parameter 1e39", "incorrect number: 1e39"},
        {"REJECT_TRESHOLD#parameter 1e-50", "incorrect number: 1e-50"},
        {"BUF_A_LEN#parameter 100", "неверный вид настройки BUF_A_LEN: нужно BUF_A_LEN#value"},
        {"SUM_TRESHOLD#value 2",
         "неверный вид настройки SUM_TRESHOLD: нужно SUM_TRESHOLD#parameter"},
        {"detectmean#number 2", "неверный вид настройки detectmean: нужно detectmean#value"},
    };
    // A value in a file under its key's own header, and why it is refused.
    const struct {
        const char* header;
        const char* value;
        const char* why;
    } values[] = {
        {"BUF_A_LEN#value", "1e39", "не целое число"},
        {"BUF_A_LEN#value", "5abc", "не число"},
        {"BUF_A_LEN#value", "2.0", "не целое число"},
        {"BUF_A_LEN#value", "70000", "допустимо от 1 до 16384"},
        {"detectmean#value", "260", "допустимо от 1 до 4"},
        {"MAX_PAUSE_LEN#value", "-5", "допустимо не меньше 0"},
        {"REJECT_TRESHOLD#parameter", "-0.5", "допустимо не меньше 0"},
    };
    std::vector<std::pair<std::string, std::string>> cases(std::begin(forms), std::end(forms));
    for (const auto& v : values) {
        const std::string header = v.header;
        const std::string key = header.substr(0, header.find('#'));
        const std::string refusal =
            "недопустимое значение настройки " + key + ": " + v.value + " (" + v.why + ")";
        cases.emplace_back(header + " " + v.value, refusal);
        EXPECT_EQ(FailureOf([&] { SetSetting(key, v.value, RecogniserSettings{}); }), refusal);
    }
    for (const auto& [line, failure] : cases) {
        SCOPED_TRACE(line);
        TempDir dir;
        {
            std::ofstream out(dir / "s.txt", std::ios::binary);
            out << "ZERO_CROSS_TRESHOLD#value 44\r\n" << line << "\r\n";
        }
        EngineFixture f;
        f.engine->SetPageSetting("FRAME_STEP", "99");
        f.engine->SetState(1);
        const std::vector<std::string> before = SettingsLines(f.engine->settings);
        EXPECT_FALSE(f.engine->LoadSettingsFile(dir / "s.txt"));
        EXPECT_EQ(f.sink.Message(), failure);
        EXPECT_EQ(SettingsLines(f.engine->settings), before);
        EXPECT_EQ(f.engine->PageSettings().FRAME_STEP, 99);
    }
}

// Numbers that both the reader and the settings take whole: leading zeros,
// signs, a real written as an integer.
TEST(RecogniserSettings, WholeNumbersLoadWithZerosAndSigns) {
    const RecogniserSettings s = ParseSettings(
        {"BORDER_VARIATION#value 0150", "ZERO_CROSS_TRESHOLD#value +41", "MIN_SPEECH_LEN#value 0",
         "SUM_TRESHOLD#parameter 007.25", "REJECT_TRESHOLD#parameter 2"},
        RecogniserSettings{});
    EXPECT_EQ(s.BORDER_VARIATION, 150);
    EXPECT_EQ(s.ZERO_CROSS_TRESHOLD, 41);
    EXPECT_EQ(s.MIN_SPEECH_LEN, 0);
    EXPECT_EQ(s.SUM_TRESHOLD, 7.25f);
    EXPECT_EQ(s.REJECT_TRESHOLD, 2.0f);
}

TEST(RecogniserSettings, OneSettingIsSetByItsKeyWithTheFileChecks) {
    RecogniserSettings s = SetSetting("SUM_TRESHOLD", "7.5", RecogniserSettings{});
    s = SetSetting("detectmean", "2", s);
    EXPECT_EQ(s.SUM_TRESHOLD, 7.5f);
    EXPECT_EQ(s.detectmean, 2);
    EXPECT_EQ(FailureOf([&] { SetSetting("BUF_A_LEN", "0", s); }),
              "недопустимое значение настройки BUF_A_LEN: 0 (допустимо от 1 до 16384)");
    EXPECT_EQ(FailureOf([&] { SetSetting("PATTERN_BORDER", "3", s); }),
              "неизвестная настройка: PATTERN_BORDER");
    EXPECT_EQ(SetSetting("REAL_BORDER", "10", s).REAL_BORDER, 10);
}

TEST(RecogniserSettings, ATypedIntegerIsAWholeNumberInItsRange) {
    const RecogniserSettings s;
    const std::pair<const char*, const char*> accepted[] = {
        {"BUF_A_LEN", " 16384 "}, {"BUF_A_LEN", "+1"}, {"MAX_PAUSE_LEN", "2147483647"}};
    for (const auto& [key, value] : accepted) EXPECT_NO_THROW(SetSetting(key, value, s)) << value;
    EXPECT_EQ(SetSetting("MAX_PAUSE_LEN", "2147483647", s).MAX_PAUSE_LEN, 2147483647);

    const std::string head = "недопустимое значение настройки ";
    const std::pair<std::string, std::string> refused[] = {
        {"BUF_A_LEN=1e30", "BUF_A_LEN: 1e30 (не целое число)"},
        {"BUF_A_LEN=2.5", "BUF_A_LEN: 2.5 (не целое число)"},
        {"BUF_A_LEN=5abc", "BUF_A_LEN: 5abc (не число)"},
        {"BUF_A_LEN=5 6", "BUF_A_LEN: 5 6 (не число)"},
        {"BUF_A_LEN=-", "BUF_A_LEN: - (не число)"},
        {"BUF_A_LEN=2147483648", "BUF_A_LEN: 2147483648 (допустимо от 1 до 16384)"},
        {"MAX_PAUSE_LEN=2147483648", "MAX_PAUSE_LEN: 2147483648 (допустимо от 0 до 2147483647)"},
        {"MAX_PAUSE_LEN=-99999999999999999999",
         "MAX_PAUSE_LEN: -99999999999999999999 (допустимо не меньше 0)"},
        {"REAL_BORDER=99999999999999999999",
         "REAL_BORDER: 99999999999999999999 (допустимо от 1 до 2147483647)"},
    };
    for (const auto& [pair, failure] : refused) {
        const std::size_t equals = pair.find('=');
        EXPECT_EQ(
            FailureOf([&] { SetSetting(pair.substr(0, equals), pair.substr(equals + 1), s); }),
            head + failure);
    }
}

TEST(RecogniserSettings, AMissingFileChangesNothingAndSaysNothing) {
    TempDir dir;
    EngineFixture f;
    f.engine->SetPageSetting("FRAME_STEP", "99");
    EXPECT_TRUE(f.engine->LoadSettingsFile(dir / "none.txt"));
    EXPECT_EQ(f.engine->settings.FRAME_STEP, 99);
    EXPECT_EQ(f.sink.messages, std::vector<std::string>{"нет"});
}

TEST(RecogniserSettings, TheCorridorFollowsTheLoadedWidthAtTheNextStateChange) {
    EngineFixture f;
    f.engine->SetPageSetting("REAL_BORDER", "10");
    EXPECT_EQ(f.engine->settings.PATTERN_BORDER, 25);
    f.engine->SetState(9);
    EXPECT_EQ(f.engine->settings.PATTERN_BORDER, 10);
}

// Settings given as "KEY=VALUE" pairs, separated by blanks.
std::vector<std::pair<std::string, std::string>> Pairs(const std::string& row) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::istringstream in(row);
    for (std::string pair; in >> pair;) {
        const std::size_t equals = pair.find('=');
        pairs.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    }
    return pairs;
}

// The value of `key` as a settings file holds it, read back as its kind
// reads it, written as typed: a real in its shortest form.
std::string LineOf(const RecogniserSettings& settings, const std::string& key) {
    for (const std::string& line : SettingsLines(settings)) {
        if (line.rfind(key + "#", 0) != 0) continue;
        const std::string value = line.substr(line.find(' ') + 1);
        return line.find("#parameter") == std::string::npos ? value
                                                            : ShortestReal(ReadFloat(value));
    }
    return "";
}

// Every setting at either end of its range, given as `ardel --set` gives it
// (the page, then a state change), saved and loaded, runs the engine on a
// real word: the word loaded as a reference, recognised, and its
// borders tested against marked borders at the ends of 32 bits. Under the
// sanitizers an overflow or a float converted out of range ends the test.
// One case per row of settings.
class SettingsAtTheirLimits : public ::testing::TestWithParam<const char*> {};

TEST_P(SettingsAtTheirLimits, RunTheEngineOnAWord) {
    TempDir dir;
    const std::string word = dir / "word.wav";
    std::filesystem::copy_file(Cp1251ToUtf8(WordsFolder() + "/пять0.wav"), word);
    std::ofstream(dir / "word.txt", std::ios::binary)
        << "words#list\r\nw\r\nendlist\r\nborders#section\r\n-2147483648@2147483647\r\n"
           "endsection\r\n";

    EngineFixture typed;
    for (const auto& [key, value] : Pairs(GetParam())) {
        typed.engine->SetPageSetting(key, value);
        typed.engine->SetState(1);
    }
    SaveSettings(dir / "s.txt", typed.engine->settings);
    EngineFixture loaded;
    ASSERT_TRUE(loaded.engine->LoadSettingsFile(dir / "s.txt")) << loaded.sink.Message();
    EXPECT_EQ(SettingsLines(loaded.engine->settings), SettingsLines(typed.engine->settings));
    for (const auto& [key, value] : Pairs(GetParam()))
        EXPECT_EQ(LineOf(loaded.engine->settings, key), value);

    // The two engines hold the same settings, so the loaded one runs for
    // both; its runs' state changes take the page, which shows the loaded
    // values, and keep the settings typed.
    Engine& engine = *loaded.engine;
    EXPECT_TRUE(engine.LoadPatterns({word})) << loaded.sink.Message();
    EXPECT_EQ(engine.patternCount, 1);
    EXPECT_TRUE(engine.RecogniseFiles({word})) << loaded.sink.Message();
    EXPECT_TRUE(engine.BorderTest()) << loaded.sink.Message();
    EXPECT_EQ(loaded.sink.state, "остановлено");
    EXPECT_EQ(SettingsLines(engine.settings), SettingsLines(typed.engine->settings));
}

INSTANTIATE_TEST_SUITE_P(
    RecogniserSettings, SettingsAtTheirLimits,
    ::testing::Values("BUF_A_LEN=1", "BUF_A_LEN=16384", "SUM_TRESHOLD=0",
                      "SUM_TRESHOLD=3.4028235e+38", "ZERO_CROSS_TRESHOLD=0",
                      "ZERO_CROSS_TRESHOLD=2147483647", "BORDER_EXTEND=0", "BORDER_EXTEND=399",
                      "MIN_SPEECH_LEN=0", "MIN_SPEECH_LEN=2147483647", "MAX_PAUSE_LEN=0",
                      "MAX_PAUSE_LEN=2147483647", "detectmean=1", "detectmean=4", "FRAME_STEP=1",
                      "FRAME_STEP=32767", "REAL_BORDER=1", "REAL_BORDER=2147483647",
                      "REJECT_TRESHOLD=0", "REJECT_TRESHOLD=3.4028235e+38", "BORDER_VARIATION=0",
                      "BORDER_VARIATION=2147483647",
                      // The longest extension in samples, reaching before the
                      // start of the run, with either detector; the shortest
                      // pause and corridor with it; and the largest threshold
                      // with the widest window.
                      "BORDER_EXTEND=399 FRAME_STEP=32767 MIN_SPEECH_LEN=0 detectmean=1",
                      "BORDER_EXTEND=399 FRAME_STEP=32767 MIN_SPEECH_LEN=0 detectmean=4",
                      "BORDER_EXTEND=399 MAX_PAUSE_LEN=0 REAL_BORDER=1",
                      "SUM_TRESHOLD=3.4028235e+38 BUF_A_LEN=16384 detectmean=1 "
                      "ZERO_CROSS_TRESHOLD=0"));

// One step past either end of a range is refused naming the key and the
// range, typed and from a file, in the same words; so is a number past the
// setting's width, unless the file's reader refuses it first.
TEST(RecogniserSettings, OnePastEveryLimitIsRefusedNamingTheRange) {
    struct Case {
        const char* key;
        const char* value;
        const char* range;
        // In a file: the reader's refusal of a number past 32 bits or past
        // the float's range, where it refuses one first.
        const char* readerFailure = nullptr;
    };
    const Case cases[] = {
        {"BUF_A_LEN", "0", "от 1 до 16384"},
        {"BUF_A_LEN", "16385", "от 1 до 16384"},
        {"SUM_TRESHOLD", "-0.001", "не меньше 0"},
        {"SUM_TRESHOLD", "1e39", "от 0 до 3.4028235e+38", "incorrect number: 1e39"},
        {"ZERO_CROSS_TRESHOLD", "-1", "не меньше 0"},
        {"ZERO_CROSS_TRESHOLD", "2147483648", "от 0 до 2147483647", "incorrect number: 2147483648"},
        {"BORDER_EXTEND", "-1", "от 0 до 399"},
        {"BORDER_EXTEND", "400", "от 0 до 399"},
        {"BORDER_EXTEND", "2147483647", "от 0 до 399"},
        {"MIN_SPEECH_LEN", "-1", "не меньше 0"},
        {"MAX_PAUSE_LEN", "-1", "не меньше 0"},
        {"detectmean", "0", "от 1 до 4"},
        {"detectmean", "5", "от 1 до 4"},
        {"FRAME_STEP", "0", "от 1 до 32767"},
        {"FRAME_STEP", "32768", "от 1 до 32767"},
        {"REAL_BORDER", "0", "не меньше 1"},
        {"REJECT_TRESHOLD", "-1e-6", "не меньше 0"},
        {"REJECT_TRESHOLD", "-1e39", "не меньше 0", "incorrect number: -1e39"},
        {"BORDER_VARIATION", "-1", "не меньше 0"},
    };
    const RecogniserSettings defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        const std::string refusal = std::string("недопустимое значение настройки ") + c.key + ": " +
                                    c.value + " (допустимо " + c.range + ")";
        EXPECT_EQ(FailureOf([&] { SetSetting(c.key, c.value, defaults); }), refusal);

        const bool real =
            c.key == std::string("SUM_TRESHOLD") || c.key == std::string("REJECT_TRESHOLD");
        const std::string line = std::string(c.key) + (real ? "#parameter " : "#value ") + c.value;
        EXPECT_EQ(FailureOf([&] { ParseSettings({line}, defaults); }),
                  c.readerFailure ? c.readerFailure : refusal);
    }
}

}  // namespace
