// Spectrum and feature conversion and normalisation from the console, their
// batches over a list, the band-filter batches, the direct feature chain and
// the feature origin file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console/name_tables.h"
#include "console_session.h"
#include "spectral/band_filter_evaluator.h"
#include "spectral/feature_normalizer.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;


// The lines of `printed` that a batch issued: those after a prompt line.
Lines Issued(const Lines& printed) {
    // Collects the command lines a batch issued, both the echoed ones and the nested ones.
    Lines issued;
    // A line counts if it is a prompt with text after it, which is an echoed command. A nested
    // norm or feature command is printed without the ">" on the line after a bare prompt, so it is
    // matched by its prefix instead.
    for (std::size_t i = 0; i < printed.size(); ++i)
        if (printed[i].starts_with(">") && printed[i].size() > 1)
            issued.push_back(printed[i]);
        else if (i > 0 && printed[i - 1] == ">" && !printed[i].starts_with(">") &&
                 (printed[i].starts_with("norm") || printed[i].starts_with("feature")))
            issued.push_back(printed[i]);
    return issued;
}

class SpectralPostprocessingTest : public ConsoleSessionTest {
  protected:
    // List 0 of the files a, b and c; a and c hold the recording, its
    // differences of order 1 and a spectrum computed from them; b has none.
    SpectralPostprocessingTest() {
        MakeThreeFileList();
    }

    // Spectra go only to files 0 and 2 (a and c), leaving b without one so the batches below must
    // address it as missing. The tail "1 9 100" is window type 1, a 2^9 = 512-point transform and
    // a step of 100.
    void ComputeSpectra() {
        for (const char* file : {"0", "2"}) {
            const std::string address = std::string("0 ") + file;
            Run("create spectrum in speechfile " + address + " s");
            Run("compute spectrum " + address + " 0 0 1 9 100");
        }
    }

    SpeechFile& File(std::size_t i) { return *bench.workspace.speechFileLists.at(0)->files.at(i); }
    // The first spectrum of file i, which ComputeSpectra makes index 0.
    Spectrum& SpectrumOf(std::size_t i) { return *File(i).spectra.at(0); }
};

// Converting 1 to 6 nests its steps. It first needs 5, so "1 5" runs, and that in turn needs 2, so
// "1 2" and then "2 5" run inside it. Only then does "5 6" run, which issues a gmax normalisation
// of the log spectrum. Each nested command closes with its own prompt, giving the interleaved
// lines below.
TEST_F(SpectralPostprocessingTest, ConversionIntoANormalisedLogSpectrumNestsItsSteps) {
    ComputeSpectra();
    const Lines expected = AsUtf8(Lines{"параметры корректны.",
                                        ">convert spectrum 0 0 0 1 5",
                                        "параметры корректны.",
                                        ">convert spectrum 0 0 0 1 2",
                                        "параметры корректны.",
                                        "команда выполнена",
                                        ">",
                                        ">convert spectrum 0 0 0 2 5",
                                        "параметры корректны.",
                                        "команда выполнена",
                                        ">",
                                        "команда выполнена",
                                        ">",
                                        ">convert spectrum 0 0 0 5 6",
                                        "параметры корректны.",
                                        ">norm logspectrum gmax 0 0 0 ",
                                        "параметры корректны.",
                                        "команда выполнена",
                                        ">",
                                        "команда выполнена",
                                        ">",
                                        "команда выполнена"});
    EXPECT_EQ(Enter("convert spectrum 0 0 0 1 6"), expected);
    EXPECT_EQ(SpectrumOf(0).types, (std::set<std::int32_t>{1, 2, 5, 6}));
    // Code 6 normalises the log spectrum, so it has one normalised frame per log frame.
    EXPECT_EQ(SpectrumOf(0).normMaxFrames.size(), SpectrumOf(0).logFrames.size());
}

TEST_F(SpectralPostprocessingTest, RefusalsOfTheConvertersAndNormalisers) {
    // The amplitude spectrum, a band feature and a gmax normalisation give the converters a real
    // source, so each case below fails on its own rule rather than on empty data.
    ComputeSpectra();
    Run("convert spectrum 0 0 0 1 2");
    Run("create feature in speechfile 0 0 f");
    Run("feature filterband 0 0 0 0 20 1 1");
    Run("norm spectrum gmax 0 0 0");
    // Worked refusals: 3 to 5 fails because gmax normalisation discarded the maximum. 2 to 4 fails
    // without word borders. Spectrum index 1 and file index 3 do not exist. A log-spectrum norm
    // fails because code 5 was never computed.
    const std::pair<const char*, const char*> cases[] = {
        {"convert spectrum 0 0 0 9 15", "SpectrumConverter: нет источника"},
        {"convert spectrum 0 0 0 3 5",
         "SpectrumConverter: такое преобразование невозможно - нормирование необратимая "
         "операция, т.к. теряется max"},
        {"convert spectrum 0 0 0 3 4",
         "SpectrumConverter: такое преобразование невозможно - недостаточно информации о спектре "
         "в источнике"},
        {"convert spectrum 0 0 0 2 4",
         "SpectrumConverter: такое преобразование невозможно - недостаточно информации о "
         "границах слов в источнике"},
        {"convert spectrum 0 0 0 2 16", "SpectrumConverter: неизвестный тип целевого спектра"},
        {"convert spectrum 0 0 1 1 2", "неправильный индекс объекта спектра"},
        {"convert spectrum 0 3 0 1 2", "неправильный индекс речевого файла"},
        {"norm spectrum wmax 0 0 0 0", "неправильный индекс объекта границ слов"},
        {"norm logspectrum gmax 0 0 0", "SpectrumNormalizer: в спектре нет данных"},
        {"convert feature 0 0 0 1 2",
         "FeatureConverter: в исходном ВП недостаточно информации для конверсии"},
        {"convert feature 0 0 0 1 6",
         "FeatureConverter: такое преобразование невозможно - недостаточно информации о "
         "границах слов в источнике"},
        {"convert feature 0 0 0 1 9", "FeatureConverter: неизвестный тип целевого ВП"},
        {"convert feature 0 0 0 5 3", "FeatureConverter: нет источника"},
        {"convert feature 0 0 1 1 3", "неправильный индекс объекта ВП"},
        {"norm feature general 0 0 0",
         "FeatureNormalizer: неверный индекс объекта границ слов, будьте внимательны"},
        {"multinorm spectrum wmax 3", "неправильный индекс списка файлов"},
    };
    for (const auto& [line, failure] : cases) EXPECT_EQ(Fail(line), AsUtf8(failure)) << line;
    // Equal codes or a present target: nothing at all, even for a refused pair.
    EXPECT_TRUE(Run("convert spectrum 0 0 0 7 7").empty());
    // Code 2 already exists, so the conversion prints nothing.
    EXPECT_TRUE(Run("convert spectrum 0 0 0 1 2").empty());
}

TEST_F(SpectralPostprocessingTest, AStaleCodeIsRecomputed) {
    ComputeSpectra();
    Run("convert spectrum 0 0 0 1 5");
    // The decibel frames are copied before normalising so they can be compared once code 5 is
    // recomputed.
    const FrameTable decibels = SpectrumOf(0).logFrames;
    Run("norm spectrum gmax 0 0 0");
    // Code 12 rewrites the log frames from the normalised frames and removes code 5.
    Run("convert spectrum 0 0 0 3 12");
    // The log frames now hold the logarithm of the normalised frames: 5 went.
    EXPECT_EQ(SpectrumOf(0).types, (std::set<std::int32_t>{1, 2, 3, 12}));
    EXPECT_NE(SpectrumOf(0).logFrames, decibels);
    // Converting 2 to 5 rewrites the same log frames from the amplitudes, which restores the first
    // decibels and removes code 12.
    Run("convert spectrum 0 0 0 2 5");
    EXPECT_EQ(SpectrumOf(0).logFrames, decibels);
    EXPECT_EQ(SpectrumOf(0).types, (std::set<std::int32_t>{1, 2, 3, 5}));
    // A new normalisation drops the codes made of the old one.
    Run("convert spectrum 0 0 0 3 12");
    Run("norm spectrum vgmax 0 0 0");
    // Only 1 and 2, which come before any normalisation, survive next to the new code 8.
    EXPECT_EQ(SpectrumOf(0).types, (std::set<std::int32_t>{1, 2, 8}));
}

TEST_F(SpectralPostprocessingTest, BatchesOverThreeFiles) {
    ComputeSpectra();
    // Every file gets code 2 first, so the gmax normalisation below has amplitudes in a and c.
    Run("multiconvert spectrum 0 1 2");
    const Lines printed = Run("multinorm spectrum gmax 0");
    // b has no spectrum, so its command carries index -1, yet the closing count still names all
    // three files.
    EXPECT_EQ(Issued(printed),
              AsUtf8(Lines{">norm spectrum gmax 0 0 0 ", ">norm spectrum gmax 0 1 -1 ",
                           ">norm spectrum gmax 0 2 0 "}));
    EXPECT_EQ(printed.back(), AsUtf8("преобразован спектр у 3 файлов"));
    EXPECT_TRUE(SpectrumOf(2).types.contains(3));
    // In word: b has no borders and is named; a and c use their borders.
    Run("create borders in speechfile 0 0 w");
    const Lines inWord = Run("multinorm spectrum wmax 0");
    EXPECT_NE(
        std::find(inWord.begin(), inWord.end(), AsUtf8("у файла с речью индекс 1 нет границ слов")),
        inWord.end());
    EXPECT_EQ(inWord.back(), AsUtf8("преобразован спектр у 3 файлов"));

    // With economic set, each file's spectrum is dismissed right after its feature is made, as the
    // issued dismiss lines show.
    Run("set feature economic 1");
    const Lines bands = Run("multifeature filterband 0 20 1 1");
    EXPECT_EQ(
        Issued(bands),
        AsUtf8(Lines{
            ">create feature in speechfile 0 0 a_FFT_band", ">feature filterband 0 0 0 0 20 1 1",
            ">dismiss spectrum from speechfile 0 0 0",
            ">create feature in speechfile 0 1 b_FFT_band", ">feature filterband 0 1 -1 0 20 1 1",
            ">dismiss spectrum from speechfile 0 1 -1",
            ">create feature in speechfile 0 2 c_FFT_band", ">feature filterband 0 2 0 0 20 1 1",
            ">dismiss spectrum from speechfile 0 2 0"}));
    EXPECT_EQ(bands.back(), AsUtf8("рассчитан ВП у 3 файлов"));
    EXPECT_TRUE(File(0).spectra.empty());
    const Lines features = Run("multiconvert feature 0 1 3");
    EXPECT_EQ(features.back(), AsUtf8("преобразован ВП у 3 файлов"));
    // After converting 1 to 3, the feature holds code 3 alone.
    EXPECT_EQ(File(0).features.at(0)->types, (std::set<std::int32_t>{3}));
}

TEST_F(SpectralPostprocessingTest, DirectFeatureChainRunTwice) {
    // These settings describe the whole chain: a 512-point complex spectrum every 100 samples, a
    // gmax normalisation of the log spectrum, log band features of dimension 20, and economic
    // dismissal of the spectrum.
    for (const char* line :
         {"set directfeature wtype 1", "set directfeature fftrange 9",
          "set directfeature fftstep 100", "set directfeature complex 1",
          "set directfeature snorm 2", "set directfeature fftmean 4",
          "set directfeature snormsource logspectrum", "set directfeature snormdomain gmax",
          "set directfeature fsource filterbandlog", "set directfeature fdim 20",
          "set directfeature fbandt 1", "set directfeature ffiltt 1", "set feature economic 1"})
        Run(line);
    // Worked count: a and c each issue 10 lines (8 plus the nested "1 2" and "2 5"), and b issues
    // 8, so 10 + 8 + 10 = 28.
    const Lines first = Issued(Run("multieval directfeature 0"));
    const Lines expected =
        AsUtf8(Lines{">create spectrum in speechfile 0 0 a_FFTspectrum",
                     ">compute spectrumex 0 0 0 0 1 9 100 1 2 4", ">convert spectrum 0 0 0 1 5",
                     ">convert spectrum 0 0 0 1 2", ">convert spectrum 0 0 0 2 5",
                     "norm logspectrum gmax 0 0 0 ", ">create feature in speechfile 0 0 a_FFT_band",
                     "feature filterbandlog 0 0 0 0 20 1 1",
                     ">dismiss spectrum from speechfile 0 0 0", "norm feature general 0 0 0 "});
    // Eight lines a file and the two steps nested in the conversion of the
    // files that have a spectrum.
    ASSERT_EQ(first.size(), 28u);
    EXPECT_EQ(Lines(first.begin(), first.begin() + 10), expected);
    EXPECT_EQ(first[11], AsUtf8(">compute spectrumex 0 1 -1 0 1 9 100 1 2 4"));
    // Each line ran: the feature holds log band outputs of the spectrum.
    EXPECT_EQ(File(0).features.at(0)->vectors.front().size(), 20u);
    // The spectrum was dismissed after its feature because economic is set.
    EXPECT_TRUE(File(0).spectra.empty());
    const Lines second = Issued(Run("multieval directfeature 0"));
    ASSERT_EQ(second.size(), 28u);
    // With economic set the spectrum is again the first; the feature the second.
    Lines again = expected;
    // The first run's feature remains at index 0, so the new one is index 1. The spectrum is index
    // 0 again because the old one was dismissed.
    again[7] = AsUtf8("feature filterbandlog 0 0 0 1 20 1 1");
    again[9] = AsUtf8("norm feature general 0 0 1 ");
    EXPECT_EQ(Lines(second.begin(), second.begin() + 10), again);
    // In word without borders the chain stops with its own failure.
    Run("set directfeature snormdomain wmax");
    EXPECT_EQ(
        Fail("multieval directfeature 0"),
        AsUtf8("BandFilterEvaluator: некорректный вызов нормирования в слове, нет границ слов"));
}

// The int32 values and the closing text of an origin file.
struct Origin {
    std::vector<std::int32_t> values;
    std::string text;
};

// Reads little-endian int32 values in host byte order until one equals the count of bytes after
// it. That value is taken as the length of the closing text. Example: 15 values, then a length of
// 10 and 10 text bytes make a 74-byte file. At offset 60 the value 10 gives 60 + 4 + 10 = 74, so
// the text starts at 64.
Origin ReadOrigin(const std::string& path) {
    const std::vector<unsigned char> raw = FileBytes(path);
    const std::string bytes(raw.begin(), raw.end());
    Origin origin;
    std::size_t at = 0;
    // The text is the last field: its length leaves exactly its bytes.
    while (at + 4 <= bytes.size()) {
        std::int32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        // The sum is tested first and the sign second. A negative value cast to size_t becomes
        // huge and will not match the file size in practice.
        if (at + 4 + static_cast<std::size_t>(value) == bytes.size() && value >= 0) {
            origin.text = bytes.substr(at + 4);
            break;
        }
        origin.values.push_back(value);
        at += 4;
    }
    return origin;
}

TEST_F(SpectralPostprocessingTest, FeatureOriginFileInBothForms) {
    TempDir dir;
    // No feature exists yet, so the command is refused before any file is written.
    EXPECT_EQ(Fail("binarize feature origin 0 " + dir.Path()),
              AsUtf8("BandFilterEvaluator: ВП у списка речевых файлов не получен"));
    ComputeSpectra();
    Run("convert spectrum 0 0 0 1 2");
    Run("create feature in speechfile 0 0 f");
    Run("feature filterband 0 0 0 0 20 1 1");
    Run("binarize feature origin 0 " + dir.Path());
    Origin origin = ReadOrigin(dir.Path() + "/l.fvd");
    // 15 values and the text, whose length makes the 16th int32.
    EXPECT_EQ(origin.values.size(), 15u);
    EXPECT_EQ(origin.values[2], 1);  // the differentiation order
    EXPECT_EQ(origin.text, File(0).features[0]->history);
    // These settings switch to spectrum-sourced word normalisation and a gmax feature norm, which
    // adds three values to the header.
    for (const char* line :
         {"set directfeature snormsource spectrum", "set directfeature snormdomain wmax",
          "set directfeature fsource filterbandlognormword", "set directfeature fnorm gmax"})
        Run(line);
    Run("binarize feature origin 0 " + dir.Path());
    origin = ReadOrigin(dir.Path() + "/l.fvd");
    // The settings above add three fields, so 15 values become 18.
    ASSERT_EQ(origin.values.size(), 18u);
    EXPECT_EQ(origin.values[8], 1);
    EXPECT_EQ(origin.values[9], 2);
    EXPECT_EQ(origin.values[14], 6);
    EXPECT_EQ(origin.values[15], 1);
    EXPECT_EQ(origin.values[16], 3);  // featurenorm type
    EXPECT_EQ(origin.values[17], 1);  // renorm
    // A list name that is no file name is refused.
    Run("create speechlist ..");
    EXPECT_EQ(Fail("binarize feature origin 1 " + dir.Path()),
              AsUtf8("BandFilterEvaluator: список речевых файлов пуст"));
    Run("create speechfile in speechlist 1 x");
    Run("create feature in speechfile 1 0 f");
    EXPECT_EQ(Fail("binarize feature origin 1 " + dir.Path()),
              AsUtf8("BandFilterEvaluator: имя списка речевых файлов не годится для имени файла"));
}

TEST_F(SpectralPostprocessingTest, GeneralFeatureNormalisationOverThreeFiles) {
    ComputeSpectra();
    Run("multiconvert spectrum 0 1 2");
    Run("multifeature filterband 0 20 1 1");
    // Borders go to a and c only, so b has none to normalise in.
    for (const char* file : {"0", "2"})
        Run(std::string("create borders in speechfile 0 ") + file + " w");
    const Lines printed = Run("multinorm feature general 0");
    // The batch sets bindex before each file: 0 for a file with attached borders and -1 for b.
    EXPECT_EQ(Issued(printed),
              AsUtf8(Lines{">set featurenorm bindex 0", ">norm feature general 0 0 0 ",
                           ">set featurenorm bindex -1", ">norm feature general 0 1 0 ",
                           ">set featurenorm bindex 0", ">norm feature general 0 2 0 "}));
    EXPECT_EQ(printed.back(), AsUtf8("нормирован ВП у 3 файлов"));
    // b's feature was never filled: its bindex of -1 is refused first.
    EXPECT_EQ(std::count(printed.begin(), printed.end(),
                         AsUtf8("FeatureNormalizer: неверный индекс объекта границ слов, будьте "
                                "внимательны")),
              1);
    const Feature& feature = *File(2).features.at(0);
    // Code 7 is added beside the band feature's code 1.
    EXPECT_EQ(feature.types, (std::set<std::int32_t>{1, 7}));
    const NameTables& names = EnumerationNames();
    // The history closes with the names of normalisation type 2 and metric 1, taken from the same
    // tables the console uses.
    EXPECT_TRUE(
        feature.history.ends_with("\n тип нормирования: " + names.featureNormTypes[2] +
                                  "\n метрика для нормирования к себе: " + names.metricsTypes[1]));
    // With renormalisation by 100 the longest vector is 100 long.
    Run("set featurenorm isrenorm 1");
    Run("set featurenorm renorm 100");
    Run("norm feature general 0 2 0");
    float longest = 0.0f;
    // Each normalised vector's Euclidean length is measured, and the largest should equal the
    // renorm value.
    for (const auto& vector : feature.normMaxVectors) {
        float sum = 0.0f;
        for (const float e : vector) sum += e * e;
        longest = std::max(longest, std::sqrt(sum));
    }
    EXPECT_NEAR(longest, 100.0f, 1e-3f);
}

// Three files of a 1 kHz tone: the batch's features peak in the band that
// holds 1 kHz and equal the single-file command's.
TEST_F(ConsoleSessionTest, ToneThroughTheBandFilterBatch) {
    // Fixture-free setup: three identical tone files, each with order-1 differences and a
    // 512-point spectrum every 100 samples.
    const std::string tone = std::string(TAMR_TEST_DATA) + "/spectral/tone1k.wav";
    Run("create speechlist t");
    for (int i = 0; i < 3; ++i) {
        const std::string address = "0 " + std::to_string(i);
        Run("create speechfile in speechlist 0 f" + std::to_string(i));
        Run("load speech " + tone + " " + address);
        Run("convert speech " + address + " 1 2");
        Run("create diff in speechfile " + address + " d");
        Run("diff speech " + address + " 0 1");
        Run("create spectrum in speechfile " + address + " s");
        Run("compute spectrum " + address + " 0 0 1 9 100");
    }
    Run("multiconvert spectrum 0 1 2");
    // Bark band 8 spans 920-1080 Hz, mel band 9 938-1062 Hz.
    for (const auto& [scale, band] : {std::pair{1, 8}, std::pair{2, 9}}) {
        const std::string tail = " 20 " + std::to_string(scale) + " 1";
        EXPECT_EQ(Run("multifeature filterband 0" + tail).back(),
                  AsUtf8("рассчитан ВП у 3 файлов"));
        SpeechFile& file = *bench.workspace.speechFileLists.at(0)->files.at(1);
        const Feature& batch = *file.features.back();
        // The index the next feature will take, computed before it is created, so the single-file
        // command writes into the new feature.
        const std::string single = std::to_string(file.features.size());
        Run("create feature in speechfile 0 1 x");
        Run("feature filterband 0 1 0 " + single + tail);
        // The batch and the single command must give identical vectors for the same file.
        EXPECT_EQ(file.features.back()->vectors, batch.vectors);
        ASSERT_FALSE(batch.vectors.empty());
        // Every frame of the tone peaks in the band holding 1 kHz, for both scales.
        for (const auto& vector : batch.vectors)
            EXPECT_EQ(std::max_element(vector.begin(), vector.end()) - vector.begin(), band);
    }
}

// Each batch issues its single-file command for every file: the lines for
// file a, whose last spectrum, feature and (attached) borders are index 0.
// The progress window names the file a batch is at, whichever loop runs it.
TEST_F(SpectralPostprocessingTest, BatchesShowTheFileTheyAreAt) {
    ComputeSpectra();
    Workspace& w = bench.workspace;
    std::set<std::string> shown;
    // The pump records the progress caption each time events are pumped, so every file a batch
    // reaches leaves its caption in the set.
    w.application.SetEventPump([&] { shown.insert(w.progress.Prediction.Caption()); });
    for (const char* batch : {"multiconvert spectrum 0 1 2", "multinorm spectrum gmax 0"}) {
        // Cleared per batch so each one must show all three files by itself.
        shown.clear();
        Run(batch);
        // b has no spectrum, so its run reports nothing: the windows see its
        // name when its line is issued.
        EXPECT_EQ(shown, (std::set<std::string>{"файл 1 из 3", "файл 2 из 3", "файл 3 из 3"}))
            << batch;
    }
}

TEST_F(SpectralPostprocessingTest, EachBatchIssuesItsCommand) {
    ComputeSpectra();
    Run("multiconvert spectrum 0 1 2");
    Run("multifeature filterband 0 20 1 1");
    for (const char* file : {"0", "2"})
        Run(std::string("create borders in speechfile 0 ") + file + " w");
    // Features pile up over the cases, so each filterband variant writes the next index, 1 through
    // 5. The wmax and vwmax forms carry an extra borders index of 0 for file a.
    const std::pair<const char*, const char*> cases[] = {
        {"multiconvert spectrum 0 2 5", ">convert spectrum 0 0 0 2 5"},
        {"multinorm spectrum vgmax 0", ">norm spectrum vgmax 0 0 0 "},
        {"multinorm logspectrum gmax 0", ">norm logspectrum gmax 0 0 0 "},
        {"multinorm logspectrum vgmax 0", ">norm logspectrum vgmax 0 0 0 "},
        {"multinorm spectrum vwmax 0", ">norm spectrum vwmax 0 0 0 0 "},
        {"multinorm logspectrum wmax 0", ">norm logspectrum wmax 0 0 0 0 "},
        {"multinorm logspectrum vwmax 0", ">norm logspectrum vwmax 0 0 0 0 "},
        {"multiconvert feature 0 1 3", ">convert feature 0 0 0 1 3"},
        {"multinorm feature gmax 0", ">norm feature gmax 0 0 0 "},
        {"multinorm feature vgmax 0", ">norm feature vgmax 0 0 0 "},
        {"multinorm feature wmax 0", ">norm feature wmax 0 0 0 0 "},
        {"multinorm feature vwmax 0", ">norm feature vwmax 0 0 0 0 "},
        {"multifeature filterbandlog 0 20 1 1", ">feature filterbandlog 0 0 0 1 20 1 1"},
        {"multifeature filterbandnormglobal 0 20 1 1",
         ">feature filterbandnormglobal 0 0 0 2 20 1 1"},
        {"multifeature filterbandlognormglobal 0 20 1 1",
         ">feature filterbandlognormglobal 0 0 0 3 20 1 1"},
        {"multifeature filterbandnormword 0 20 1 1", ">feature filterbandnormgword 0 0 0 4 20 1 1"},
        {"multifeature filterbandlognormword 0 20 1 1",
         ">feature filterbandlognormword 0 0 0 5 20 1 1"},
    };
    for (const auto& [line, first] : cases) {
        const Lines printed = Run(line);
        const Lines issued = Issued(printed);
        const std::string expected = AsUtf8(first);
        EXPECT_NE(std::find(issued.begin(), issued.end(), expected), issued.end()) << line;
        ASSERT_FALSE(printed.empty()) << line;
        // Every batch ends with its count of all three files, even though b has no spectrum.
        EXPECT_TRUE(printed.back().ends_with(AsUtf8(" 3 файлов"))) << line;
    }
}

TEST_F(SpectralPostprocessingTest, OutDataWritesTheDebugFiles) {
    ComputeSpectra();
    TempDir dir;
    // The debug files go to the working directory. It is moved into the temporary directory and
    // restored afterwards so other tests keep their own directory.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    // OUTDATA set to 1 makes the converters and normalisers dump their input and output. It is
    // reset at the end so later tests write nothing.
    bench.workspace.commConsole->IntVars["OUTDATA"] = 1;
    Run("convert spectrum 0 0 0 1 5");
    Run("norm spectrum gmax 0 0 0");
    Run("create feature in speechfile 0 0 f");
    Run("feature filterband 0 0 0 0 20 1 1");
    Run("norm feature vgmax 0 0 0");
    bench.workspace.commConsole->IntVars["OUTDATA"] = 0;
    std::filesystem::current_path(before);
    for (const char* name :
         {"convertsp_ampl_in.dat", "convertsp_ampl_out.dat", "convertsp_log_in.dat",
          "convertsp_log_out.dat", "spectrum_norm_in.dat", "spectrum_norm_out.dat",
          "feature_norm_in.dat", "feature_norm_out.dat"})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    // A float table: the frame count, then each frame's count and floats.
    const FrameTable& log = SpectrumOf(0).logFrames;
    // Worked size: two frames of 256 floats give 4 + 2 × (4 + 1024) = 2060 bytes.
    std::size_t bytes = 4;
    for (const auto& frame : log) bytes += 4 + 4 * frame.size();
    EXPECT_EQ(FileBytes(dir / "convertsp_log_out.dat").size(), bytes);
}

}  // namespace
