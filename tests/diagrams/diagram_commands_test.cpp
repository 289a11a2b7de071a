// The diagram commands typed into the console, with the pictures they draw.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/time_series.h"
#include "diagram_session.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"

namespace {

using Lines = std::vector<std::string>;

constexpr ui::Canvas::Colour kWhite = 0xFFFFFF, kTeal = 0x008080, kRed = 0xFF0000,
                             kGroup1 = 0xBF4040;

class DiagramCommandsTest : public DiagramSessionTest {
  protected:
    SpeechFile& File(int index = 0) {
        return *bench.workspace.speechFileLists.at(0)->files.at(static_cast<std::size_t>(index));
    }

    // File 0 of list 0 holding `wav` as samples.
    void LoadFile(const std::string& wav) {
        Run("create speechlist l");
        Run("create speechfile in speechlist 0 w");
        Run("load speech " + std::string(TAMR_TEST_DATA) + wav + " 0 0");
        Run("convert speech 0 0 1 2");
    }

    // Spectrum object 0 and feature object 0 of file 0, created when missing,
    // every table of both holding `frames`, the spectrum listing `types`.
    void SetFrames(const FloatTable& frames, std::set<std::int32_t> types) {
        if (File().spectra.empty()) Run("create spectrum in speechfile 0 0 s");
        if (File().features.empty()) Run("create feature in speechfile 0 0 v");
        Spectrum& spectrum = *File().spectra[0];
        spectrum.amplitudeFrames = spectrum.normMaxFrames = spectrum.normWordFrames =
            spectrum.logFrames = frames;
        spectrum.types = std::move(types);
        Feature& feature = *File().features[0];
        feature.vectors = feature.normMaxVectors = feature.normWordVectors = frames;
    }
};

// "diagram speech up" then "diagram energy up" of the espeak-ng digits with
// estimated borders: a teal curve, a red contour over it, dashed marks at
// the border columns, everything within the margins 20 / 5 / 5 / 20.
TEST_F(DiagramCommandsTest, SpeechAndEnergyOnTheUpperPlace) {
    LoadFile("/digits/reference_voice.wav");
    Run("create diff in speechfile 0 0 d");
    Run("diff speech 0 0 0 1");
    Run("create energy in speechfile 0 0 e");
    Run("pseudoenergy speech 0 0 0 0 2 256 100");
    Run("create borders in speechfile 0 0 b");
    Run("estimate speech borders pseudoenergy 0 0 0 0 3 50 250 200");
    const WordBorders& borders = *File().borders[0];
    ASSERT_FALSE(borders.wordBorders.empty());

    EXPECT_EQ(Run("diagram speech up 0 0"), Lines{});
    EXPECT_EQ(Run("diagram energy up 0 0 0"), Lines{});
    TDiaForm& form = Form();
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.Diagrams.ActivePage(), 0);
    const std::vector<DiagramContext>& series = Series(1);
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].color, 0x808000u);
    EXPECT_EQ(series[1].color, 0x0000FFu);
    ASSERT_EQ(series[0].marks.size(), 2u);
    EXPECT_EQ(series[0].marks[0].size(), 2 * borders.wordBorders.size());
    EXPECT_EQ(series[0].marks[0][0], borders.wordBorders[0].first);

    const std::string png = SavePng(form.Speech, "speech_energy_up");
    EXPECT_EQ(MagickSize(png), "996 265");
    const int width = form.Speech.Width(), height = form.Speech.Height();
    // The curves lie inside the margins: teal and red only in x 20 .. W - 5,
    // y 5 .. H - 20, and teal reaches both ends of the index axis.
    std::vector<int> markColumns;
    for (const auto& group : series[0].marks)
        for (const int m : group) markColumns.push_back(static_cast<int>(series[0].xScale * m + 20));
    auto isMark = [&](int x) {
        for (const int column : markColumns)
            if (std::abs(x - column) <= 3) return true;
        return false;
    };
    int tealLeft = width, tealRight = -1, redCurve = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const ui::Canvas::Colour colour = At(form.Speech, x, y);
            if (colour == kTeal) {
                EXPECT_TRUE(x >= 20 && x <= width - 5 && y >= 5 && y <= height - 20) << x << "," << y;
                tealLeft = std::min(tealLeft, x);
                tealRight = std::max(tealRight, x);
            }
            if (colour == kRed && !isMark(x)) {
                EXPECT_TRUE(x >= 20 && x <= width - 5 && y >= 5 && y <= height - 20) << x << "," << y;
                ++redCurve;
            }
        }
    }
    EXPECT_LE(tealLeft, 21);
    EXPECT_GE(tealRight, width - 6);
    EXPECT_GT(redCurve, 100);
    // ImageMagick sees the same colours in the PNG: a word border's column is
    // dashed red down to its arrow; where a speech border (group 1, drawn
    // later, 5 pixels shorter) stands on the same column, only the last 5
    // pixels of the word border's dashes stay red.
    const int start = static_cast<int>(series[0].xScale * series[0].marks[0][1] + 20);
    std::vector<std::pair<int, int>> column;
    for (int y = 5; y < height - 20; ++y) column.emplace_back(start, y);
    column.emplace_back(start, height - 15);  // the arrow's base
    column.emplace_back(10, 2);
    const std::vector<ui::Canvas::Colour> read = MagickPixels(png, column);
    ASSERT_EQ(read.size(), column.size());
    const auto dashes = std::count_if(read.begin(), read.end() - 2, [](ui::Canvas::Colour c) {
        return c == kRed || c == kGroup1;
    });
    EXPECT_GT(dashes, (height - 25) / 4);
    EXPECT_LT(dashes, height - 25);
    EXPECT_EQ(read[read.size() - 2], kRed);
    EXPECT_EQ(read.back(), kWhite);
    const int speechStart = static_cast<int>(series[0].xScale * series[0].marks[1][0] + 20);
    int speechDashes = 0;
    for (int y = 5; y < height - 25; ++y) speechDashes += At(form.Speech, speechStart, y) == kGroup1;
    EXPECT_GT(speechDashes, 0);
}

TEST_F(DiagramCommandsTest, SignalCommandsCheckIndicesAndReplaceTheirKind) {
    MakeThreeFileList();
    // The list's files: a and c hold samples and a diff object, b nothing.
    EXPECT_EQ(Fail("diagram speech up 1 0"), AsUtf8("индекс списка за пределами"));
    EXPECT_EQ(Fail("diagram speech up 0 3"), AsUtf8("индекс файла за пределами"));
    EXPECT_EQ(Fail("diagram speech down 0 1"),
              AsUtf8("перед изображением сигнала его требуется конвертировать в вектор сэмплов"));
    EXPECT_EQ(Fail("diagram borders up 0 1 0"), AsUtf8("неправильный индекс объекта границ слов"));
    EXPECT_EQ(Fail("diagram diffs up 0 0 1"),
              AsUtf8("неправильный индекс объекта дифференцированных отсчетов"));
    EXPECT_EQ(Fail("diagram energy signal 0 0 0"), AsUtf8("неправильный индекс объекта энергии"));
    EXPECT_EQ(Fail("diagram zerocross cross 0 0 0"),
              AsUtf8("неправильный индекс объекта обобщенной частоты"));
    EXPECT_FALSE(Form().Visible());  // failures bring nothing up

    // Borders present but the samples not held as a vector.
    Run("create borders in speechfile 0 1 w");
    EXPECT_EQ(Fail("diagram borders cross 0 1 0"),
              AsUtf8("РС не содержит сэмплы в формате вектора отсчетов"));

    // Two border objects, neither attached: speech marks the second; an
    // attached first one wins.
    Run("create borders in speechfile 0 0 w1");
    Run("create borders in speechfile 0 0 w2");
    File(0).borders[0]->wordBorders = {{10, 20}};
    File(0).borders[1]->wordBorders = {{30, 40}};
    Run("diagram speech up 0 0");
    EXPECT_EQ(Series(1)[0].marks, (std::vector<std::vector<std::int32_t>>{{30, 40}, {}}));
    File(0).borders[0]->attached = true;
    Run("diagram speech up 0 0");
    ASSERT_EQ(Series(1).size(), 1u);  // the same kind again: one series
    EXPECT_EQ(Series(1)[0].marks[0], (std::vector<std::int32_t>{10, 20}));
    // File c has no borders: no marks.
    Run("diagram speech signal 0 2");
    EXPECT_TRUE(Series(3)[0].marks.empty());

    // speech, diffs, borders on place 2: the diffs and the borders' samples.
    Run("diagram speech down 0 0");
    Run("diagram diffs down 0 0 0");
    Run("diagram borders down 0 0 1");
    ASSERT_EQ(Series(2).size(), 2u);
    EXPECT_EQ(Series(2)[0].color, 0x800080u);
    EXPECT_EQ(Series(2)[1].marks[0], (std::vector<std::int32_t>{30, 40}));
    EXPECT_EQ(Kinds(2), (std::map<int, int>{{0, 1}, {1, 0}}));
    // "clean down" then "diagram zerocross"-less drawing: only the new curve.
    EXPECT_EQ(Run("clean down"), Lines{});
    EXPECT_TRUE(Series(2).empty());
    Run("diagram diffs down 0 0 0");
    EXPECT_EQ(Series(2).size(), 1u);

    // The commands of every place word reach their place.
    struct Case {
        const char* line;
        int place;
        int page;
    };
    for (const Case& c : {Case{"diagram diffs up 0 0 0", 1, 0}, Case{"diagram diffs signal 0 0 0", 3, 2},
                          Case{"diagram diffs cross 0 0 0", 6, 3}, Case{"diagram speech cross 0 0", 6, 3},
                          Case{"diagram borders signal 0 0 0", 3, 2}, Case{"diagram borders up 0 0 0", 1, 0}}) {
        Run(c.line);
        EXPECT_EQ(Form().Diagrams.ActivePage(), c.page) << c.line;
        EXPECT_FALSE(Form().GetDiagramPlace(c.place).series.empty()) << c.line;
    }
}

// 336 draws on the dictation form's picture; neither window comes up, no
// page changes; 342 empties it.
TEST_F(DiagramCommandsTest, RecordPlace) {
    MakeThreeFileList();
    EXPECT_EQ(Run("diagram speech record 0 0"), Lines{});
    EXPECT_FALSE(Form().Visible());
    EXPECT_EQ(Form().Diagrams.ActivePage(), 9);
    EXPECT_TRUE(Form().DictationSpeech.HasPicture());
    EXPECT_EQ(At(Form().DictationSpeech, 2, 2), kWhite);
    EXPECT_EQ(Form().GetDiagramPlace(11).series.size(), 1u);
    EXPECT_EQ(Run("clean record"), Lines{});
    EXPECT_TRUE(Form().GetDiagramPlace(11).series.empty());
}

TEST_F(DiagramCommandsTest, SpectrumAndFeatureCurves) {
    MakeThreeFileList();
    EXPECT_EQ(Fail("diagram realspectrum spectrum 0 0 0"),
              AsUtf8("неправильный индекс объекта спектра"));
    EXPECT_EQ(Fail("diagram feature cross 0 0 0"), AsUtf8("неправильный индекс объекта ВП"));
    Run("create spectrum in speechfile 0 0 s");
    Run("create feature in speechfile 0 0 v");
    File().spectra[0]->types = {3};
    EXPECT_EQ(Fail("diagram logspectrum spectrum 0 0 0"),
              AsUtf8("нет такого типа спектра в данном объекте"));
    EXPECT_EQ(Enter("diagram normmaxspectrum spectrum 0 0 0"),
              AsUtf8(Lines{"параметры корректны.", "что-то не вышло", "спектр пуст, рисовать нечего",
                           "в объекте спектра нет: 3. гармонический А. спектр, нормированный к max "
                           "по всему сигналу; есть: 3. гармонический А. спектр, нормированный к "
                           "max по всему сигналу"}));
    EXPECT_EQ(Fail("diagram normwordfeature spectrum 0 0 0"), AsUtf8("ВП пуст, рисовать нечего"));
    EXPECT_FALSE(Form().Visible());

    const FloatTable frames = {{1, 3, 2}, {0.5f, 0.25f, 0}};
    Spectrum& spectrum = *File().spectra[0];
    spectrum.amplitudeFrames = spectrum.normMaxFrames = spectrum.logFrames = frames;
    spectrum.types = {2, 3, 5};
    File().features[0]->vectors = frames;

    Run("diagram realspectrum spectrum 0 0 0");
    Run("diagram feature spectrum 0 0 0");
    Run("diagram normmaxspectrum spectrum 0 0 0");
    std::vector<DiagramContext>& place4 = Series(4);
    ASSERT_EQ(place4.size(), 3u);
    EXPECT_EQ(place4[0].values, frames[0]);
    EXPECT_EQ(place4[0].frames, frames);
    EXPECT_EQ(place4[0].last, 2);
    EXPECT_EQ(place4[0].color, 0x008000u);
    EXPECT_FALSE(place4[0].fixedRange);
    EXPECT_TRUE(place4[2].fixedRange);
    EXPECT_EQ(place4[2].fixedMax, 1.0f);
    EXPECT_EQ(Kinds(4), (std::map<int, int>{{4, 0}, {5, 2}, {8, 1}}));
    Run("diagram realspectrum spectrum 0 0 0");  // replaces only its own
    EXPECT_EQ(Kinds(4), (std::map<int, int>{{4, 2}, {5, 1}, {8, 0}}));

    // The same frame on place 7, drawn upright: index scale along the height.
    Run("diagram realspectrum cross 0 0 0");
    const DiagramContext& upright = Series(7)[0];
    EXPECT_EQ(upright.values, frames[0]);
    EXPECT_EQ(upright.xScale, (Form().CrossSpectrum.Height() - 25) / 2.0f);
}

TEST_F(DiagramCommandsTest, SonogramsAndTrends) {
    MakeThreeFileList();
    Run("create spectrum in speechfile 0 0 s");
    // The failure says which frames are missing: none computed yet, or a
    // complex spectrum not yet converted to amplitudes.
    const auto emptyFailure = [&](const std::string& reason) {
        return AsUtf8(Lines{"параметры корректны.", "что-то не вышло", "спектр пуст, рисовать нечего",
                            "в объекте спектра нет: 2. гармонический амплитудный(A) спектр; " +
                                reason});
    };
    EXPECT_EQ(Enter("diagram sonogram realspectrum cross 0 0 0"),
              emptyFailure("спектр еще не вычислен"));
    File().spectra[0]->types = {1};
    EXPECT_EQ(Enter("diagram sonogram realspectrum cross 0 0 0"),
              emptyFailure("есть: 1. гармонический комплексный спектр; амплитудный спектр дает "
                           "convert spectrum из комплексного"));
    File().spectra[0]->types.clear();
    EXPECT_EQ(Fail("diagram sonogram feature cross 0 0 0"), AsUtf8("неправильный индекс объекта ВП"));
    Run("create feature in speechfile 0 0 v");
    EXPECT_EQ(Fail("diagram trend feature cross 0 0 0"), AsUtf8("ВП пуст, рисовать нечего"));

    FloatTable frames(120, std::vector<float>{0, 0});
    for (std::size_t f = 0; f < frames.size(); ++f) frames[f] = {static_cast<float>(f), 1};
    Spectrum& spectrum = *File().spectra[0];
    spectrum.logFrames = frames;
    spectrum.amplitudeFrames = frames;
    spectrum.types = {2};
    // The sonogram does not consult the types; the trend does.
    EXPECT_EQ(Run("diagram sonogram logspectrum cross 0 0 0"), Lines{});
    EXPECT_EQ(Fail("diagram trend logspectrum cross 0 0 0"),
              AsUtf8("нет такого типа спектра в данном объекте"));
    EXPECT_EQ(Form().Diagrams.ActivePage(), 3);
    EXPECT_EQ(Series(5).size(), 1u);
    EXPECT_EQ(Series(5)[0].last, 119);
    EXPECT_TRUE(Kinds(5).empty());
    File().features[0]->normMaxVectors = frames;
    Run("diagram sonogram normmaxfeature cross 0 0 0");
    ASSERT_EQ(Series(5).size(), 1u);  // only the second
    EXPECT_TRUE(Series(5)[0].fixedRange);

    Run("diagram trend realspectrum cross 0 0 0");
    spectrum.types = {2, 5};
    Run("diagram trend logspectrum cross 0 0 0");
    ASSERT_EQ(Series(8).size(), 2u);
    EXPECT_EQ(Series(8)[0].values.size(), 120u);
    EXPECT_EQ(Series(8)[0].last, 119);
    EXPECT_EQ(Series(8)[0].values[7], 7.0f);
    EXPECT_EQ(Kinds(8), (std::map<int, int>{{4, 0}, {7, 1}}));

    for (const char* line : {"clean up", "clean down", "clean spectred", "clean spectrum", "clean signal",
                             "clean sonogram", "clean curspectrum", "clean trend"})
        EXPECT_EQ(Run(line), Lines{}) << line;
    for (int place = 1; place <= 8; ++place) EXPECT_TRUE(Series(place).empty()) << place;
}

// The sonogram of a 1 kHz tone (SoX): its darkest row is the band that
// holds 1 kHz; a click there shows that frame on place 7 and that band's
// course on place 8.
TEST_F(DiagramCommandsTest, ToneSonogramAndAClickOnIt) {
    LoadFile("/spectral/tone1k.wav");
    Run("create diff in speechfile 0 0 d");
    Run("diff speech 0 0 0 1");
    Run("create spectrum in speechfile 0 0 s");
    Run("compute spectrum 0 0 0 0 1 8 100");  // 256 samples: 128 bands of 86.1 Hz
    Run("convert spectrum 0 0 0 1 2");
    const Spectrum& spectrum = *File().spectra[0];
    ASSERT_FALSE(spectrum.amplitudeFrames.empty());
    const auto bands = static_cast<int>(spectrum.amplitudeFrames[0].size());
    ASSERT_EQ(bands, 128);

    Run("diagram sonogram realspectrum cross 0 0 0");
    Run("diagram realspectrum cross 0 0 0");
    Run("diagram trend realspectrum cross 0 0 0");
    ui::Image& image = Form().CrossSonogram;
    const std::string png = SavePng(image, "tone_sonogram");
    EXPECT_EQ(MagickSize(png), "881 369");
    const int height = image.Height();
    int darkestRow = -1;
    long darkest = 1L << 40;
    for (int y = 5; y < height - 20; ++y) {
        long sum = 0;
        for (int x = 20; x < image.Width() - 5; ++x) sum += At(image, x, y) & 0xFF;
        if (sum < darkest) {
            darkest = sum;
            darkestRow = y;
        }
    }
    const float yScale = Series(5)[0].yScale;
    const int band = static_cast<int>((height - 20 - darkestRow) / yScale);
    const double bandWidth = 22050.0 / 256;
    EXPECT_EQ(band, static_cast<int>(1000 / bandWidth + 0.5)) << darkestRow;
    EXPECT_EQ(MagickPixels(png, {{400, darkestRow}}), (std::vector{At(image, 400, darkestRow)}));

    // The click: frame f under x, band b under y counted from the bottom.
    const int x = 300, y = darkestRow;
    image.MouseDown(x, y);
    const DiagramContext& sonogram = Series(5)[0];
    const int f = static_cast<int>(sonogram.first + (x - 20) * static_cast<double>(sonogram.last - sonogram.first) /
                                                        (image.Width() - 25));
    const int b = static_cast<int>(static_cast<double>(height - y - 20) * bands / (height - 20));
    const DiagramContext& frame = Series(7)[0];
    EXPECT_EQ(frame.currentFrame, f);
    const auto row = spectrum.amplitudeFrames[static_cast<std::size_t>(f)];
    EXPECT_EQ(frame.values, std::vector<float>(row.begin(), row.end()));
    const DiagramContext& trend = Series(8)[0];
    EXPECT_EQ(trend.currentFrame, b);
    ASSERT_EQ(trend.values.size(), spectrum.amplitudeFrames.size());
    EXPECT_EQ(trend.values[3], spectrum.amplitudeFrames[3][static_cast<std::size_t>(b)]);
    // The red cross-hair over the sonogram.
    EXPECT_EQ(At(image, x, 2), kRed);
    EXPECT_EQ(At(image, 2, y), kRed);

    // Outside the drawing area nothing changes.
    image.MouseDown(20, y);
    EXPECT_EQ(Series(7)[0].currentFrame, f);
}

// A Qt canvas that also keeps every text drawn on it, with its position and
// the number and size of its picture. No picture holds kMostTexts texts: the
// canvas stops a drawing that writes more, so that a label loop that runs
// away fails its command instead of running for hours.
struct DrawnText {
    int picture, width, height;
    int x, y;
    std::string text;
};
constexpr std::size_t kMostTexts = 2000;
class TextKeepingCanvas : public ui::qt::ImageCanvas {
  public:
    TextKeepingCanvas(int width, int height, int picture,
                      std::shared_ptr<std::vector<DrawnText>> texts)
        : ImageCanvas(width, height), picture_(picture), texts_(std::move(texts)) {}
    void TextOut(int x, int y, std::string_view text) override {
        if (texts_->size() >= kMostTexts) throw std::length_error("more texts than a picture holds");
        texts_->push_back({picture_, Width(), Height(), x, y, std::string(text)});
        ImageCanvas::TextOut(x, y, text);
    }

  private:
    int picture_;
    std::shared_ptr<std::vector<DrawnText>> texts_;
};

// Values at the ends of the float range, denormals, values far apart and
// values that span no range at all, drawn by every plotter the commands
// reach: a time series; the frame curve, trend and sonogram of spectra and
// features; the DTW path pages of a hypothesis whose matrices and path
// distances hold them. Every drawing ends, every curve with a finite scale
// and its zero line on the value axis, and its value labels are finite,
// inside the picture, at least a few pixels apart, and reach at least half
// way to the farthest value and not beyond it. A label step taken from the
// small side of the zero line alone would run through billions of labels on
// the far side; the value at the picture's edge taken in float is infinite
// near the float limits, and its labels would never end. Values that are
// no finite number are left out: the curve commands say how many, and the
// scales and labels follow the finite values.
TEST_F(DiagramCommandsTest, ExtremeValuesGetFewFiniteLabelsOnEveryPlotter) {
    const auto texts = std::make_shared<std::vector<DrawnText>>();
    int pictures = 0;
    ui::SetCanvasFactory([texts, &pictures](int width, int height) {
        return std::make_unique<TextKeepingCanvas>(width, height, ++pictures, texts);
    });
    std::vector<float> sine(200);
    for (std::size_t i = 0; i < sine.size(); ++i) sine[i] = std::sin(static_cast<float>(i) / 10);
    std::vector<float> farAbove = sine, farBelow = sine;
    farAbove[50] = -1.5f;
    farAbove[120] = 1e9f;
    farBelow[50] = 1.5f;
    farBelow[120] = -1e9f;
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kLeastNormal = std::numeric_limits<float>::min();
    constexpr float kLeast = std::numeric_limits<float>::denorm_min();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<float> values;  // the last one is drawn, not scanned
        double reach;               // the largest label at least
    };
    const Case cases[] = {
        {"far above", farAbove, 5e8},
        {"far below", farBelow, 5e8},
        {"near the least normal float", {0, 1e-38f, -1e-38f, 1e-38f, 0}, 0},
        {"near both float limits", {3e38f, -3e38f, 3e38f, -3e38f, 0}, 1.5e38},
        {"nearer both float limits", {3.3e38f, -3.3e38f, 0}, 1.5e38},
        {"at both float limits", {3.4028235e38f, -3.4028235e38f, 0}, 1.5e38},
        {"at the upper limit, far from the lower", {3.4e38f, -1e38f, 0}, 1.5e38},
        {"the largest float alone", {kMax, 0}, 1.5e38},
        {"its negation alone", {-kMax, 0}, 1.5e38},
        {"denormals", {1e-45f, -1.4e-45f, 0}, 0},
        {"least normal floats", {kLeastNormal, -kLeastNormal, 0}, 0},
        {"limits and denormals mixed", {kLeast, kMax, -kLeast, -kMax, kLeastNormal, 0}, 1.5e38},
        {"one value", {5}, 0},
        {"all equal", {7, 7, 7, 7, 7}, 3.5},
        {"infinities and no numbers among the values",
         {0.5f, kInf, -2, kNaN, -kInf, 3, 1, kNaN},
         1.5},
        {"nothing finite but 0", {kInf, kNaN, -kInf, 0}, 0},
    };

    // Along which axis of its picture a plotter's value labels stand.
    enum class Labels { Across, Upright, None };
    struct Plotter {
        const char* command;
        int place;
        Labels labels;
        bool curve;  // a curve command: it says what it left out
    };
    const Plotter plotters[] = {
        {"diagram timeseries up 0 0", 1, Labels::Across, true},
        {"diagram realspectrum spectrum 0 0 0", 4, Labels::Across, true},
        {"diagram feature cross 0 0 0", 7, Labels::Upright, true},
        {"diagram trend logspectrum cross 0 0 0", 8, Labels::Across, true},
        {"diagram sonogram realspectrum cross 0 0 0", 5, Labels::None, false},
        {"diagram sonogram feature cross 0 0 0", 5, Labels::None, false},
        {"diagram dtw pathdist tract hypothesis 0 0 0 0 0", 12, Labels::Across, false},
        {"diagram dtw pathdtw notract hypothesis 0 0 0 0 0", 13, Labels::Across, false},
    };

    Run("create timeserieslist l");
    Run("create timeseries in timeserieslist 0 s");
    Run("create speechlist l");
    Run("create speechfile in speechlist 0 w");
    Run("create hypothesys in speechfile 0 0 h");
    // The word warped along the path is silent: its curve has labels 0 only.
    File().samples.assign(100, 0.0f);
    Hypothesis& hypothesis = *File().hypotheses[0];
    hypothesis.step = 4;
    for (const Case& c : cases) {
        // Frame i holds the values from the i-th on, so that frame 0 and
        // element 0 of every frame are the values.
        const std::size_t n = c.values.size();
        FloatTable frames(n, std::vector<float>(n));
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) frames[i][j] = c.values[(i + j) % n];
        bench.workspace.timeSeriesLists[0]->series[0]->samples = c.values;
        SetFrames(frames, {2, 5});
        Assumpt path;
        path.distanceMatrix = path.dtwMatrix = frames;
        for (std::size_t i = 0; i < n; ++i) {
            const auto cell = static_cast<std::int32_t>(i);
            path.trajectory.push_back({cell, cell, c.values[i], {}});
        }
        hypothesis.wordHypotheses = {{path}};
        double extreme = 0;
        for (const float value : c.values)
            if (std::isfinite(value)) extreme = std::max(extreme, std::fabs(double{value}));
        const auto leftOut = std::count_if(c.values.begin(), c.values.end(),
                                           [](float v) { return !std::isfinite(v); });
        const Lines said{AsUtf8("не нарисованы значения, не являющиеся конечными числами: " +
                                std::to_string(leftOut))};

        for (const Plotter& p : plotters) {
            SCOPED_TRACE(std::string(c.name) + ": " + p.command);
            Form().ClearPlace(p.place);
            texts->clear();
            EXPECT_EQ(Run(p.command), p.curve && leftOut > 0 ? said : Lines{});
            // A drawing stopped by the canvas has failed already.
            if (p.labels == Labels::None || texts->size() >= kMostTexts) continue;
            const bool upright = p.labels == Labels::Upright;
            ui::Image& image = Form().GetDiagramPlace(p.place).image;
            const DiagramContext& drawn = Series(p.place).at(0);
            EXPECT_TRUE(std::isfinite(drawn.yScale) && drawn.yScale > 0) << drawn.yScale;
            EXPECT_GE(drawn.zeroLine, 5);
            EXPECT_LE(drawn.zeroLine, (upright ? image.Width() : image.Height()) - 20);

            // Value labels stand at the left edge (upright: at the bottom),
            // index labels below the curve (upright: on the right).
            std::map<int, std::set<int>> positions;  // of each picture
            double largest = -1;
            for (const DrawnText& text : *texts) {
                if (upright ? text.y != text.height - 13 : text.x != 0) continue;
                char* end = nullptr;
                const double value = std::strtod(text.text.c_str(), &end);
                EXPECT_TRUE(*end == '\0' && std::isfinite(value) && value >= 0) << text.text;
                largest = std::max(largest, value);
                const int at = upright ? text.x : text.y;
                EXPECT_TRUE(at >= 0 && at < (upright ? text.width : text.height)) << at;
                positions[text.picture].insert(at);
            }
            EXPECT_GE(largest, c.reach);
            EXPECT_LE(largest, 1.1 * extreme);
            for (const auto& [picture, at] : positions)
                for (auto row = at.begin(); row != at.end() && std::next(row) != at.end(); ++row)
                    EXPECT_GE(*std::next(row) - *row, 3) << "picture " << picture << " at " << *row;
        }
    }
    ui::qt::InstallImageCanvas();
}

}  // namespace
