#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "recogniser/recording_sink.h"
#include "recogniser/trace_diagrams.h"
#include "ui/qt/image_canvas.h"
#include "ui_qt/qt_support.h"

namespace {

using Colour = ui::Canvas::Colour;

constexpr Colour kRed = 0xFF0000;
constexpr Colour kMaroon = 0x800000;
constexpr Colour kGrey = 0x808080;
constexpr Colour kBlack = 0x000000;
constexpr Colour kBlue = 0x0000FF;
constexpr Colour kGreen = 0x008000;
constexpr int kW = kTraceImageWidth;
constexpr int kH = kImage1Height;

// Text pixels: black glyphs, antialiased at their edges.
bool Dark(Colour c) {
    return ((c >> 16) & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60;
}

int CountInColumn(const ui::Canvas& canvas, int x, int top, int bottom, Colour colour) {
    int count = 0;
    for (int y = top; y <= bottom; ++y) count += canvas.Pixel(x, y) == colour;
    return count;
}

int CountInRow(const ui::Canvas& canvas, int y, int left, int right, Colour colour) {
    int count = 0;
    for (int x = left; x <= right; ++x) count += canvas.Pixel(x, y) == colour;
    return count;
}

bool DarkIn(const ui::Canvas& canvas, int left, int top, int right, int bottom) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (Dark(canvas.Pixel(x, y))) return true;
    return false;
}

// A border marker at column x: a dashed line over the plot (some rows in
// the colour, not all) and the solid triangle under it.
bool MarkerAt(const ui::Canvas& canvas, int x, Colour colour) {
    const int h = canvas.Height();
    const int dashes = CountInColumn(canvas, x, 5, h - 20, colour);
    return dashes > (h - 25) / 4 && dashes < h - 25 && canvas.Pixel(x, h - 20) == colour &&
           CountInRow(canvas, h - 15, x - 3, x + 3, colour) == 7;
}

// The columns holding a marker's dashed line in `colour`.
std::set<int> MarkerColumns(const ui::Canvas& canvas, Colour colour) {
    std::set<int> columns;
    for (int x = 0; x < canvas.Width(); ++x)
        if (MarkerAt(canvas, x, colour)) columns.insert(x);
    return columns;
}

// The rows of the value axis's grid lines: dotted grey across the plot.
std::set<int> GridRows(const ui::Canvas& canvas) {
    std::set<int> rows;
    for (int y = 0; y < canvas.Height(); ++y)
        if (CountInRow(canvas, y, 300, canvas.Width() - 10, kGrey) > 80) rows.insert(y);
    return rows;
}

// Where a test fails, the picture goes beside the test program.
void SaveOnFailure(const ui::Canvas& canvas, const std::string& name) {
    if (!::testing::Test::HasFailure()) return;
    const auto& image = dynamic_cast<const ui::qt::ImageCanvas&>(canvas).Image();
    image.save(QString(TAMR_TEST_OUTPUT) + "/" + QString::fromStdString(name) + ".png");
}

class TraceDiagramTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        TestApplication();
        ui::qt::InstallImageCanvas();
    }
    // Nine channels of n values each, every value given by `value`.
    void Channels(std::size_t n,
                  const std::function<std::int32_t(int channel, std::size_t j)>& value) {
        engine.traceChannels.assign(kTraceChannelCount, std::vector<std::int32_t>(n));
        for (int c = 0; c < kTraceChannelCount; ++c)
            for (std::size_t j = 0; j < n; ++j) engine.traceChannels[c][j] = value(c, j);
    }
    void Borders(std::int32_t start, std::int32_t end) {
        engine.wordStartSample = start;
        engine.wordEndSample = end;
    }

    // A word longer than the longest pause, early in the ring: the view is
    // not shifted.
    void SetUp() override { Borders(0, 10000); }

    EngineFixture f;
    Engine& engine = *f.engine;
};

TEST_F(TraceDiagramTest, NothingToDrawLeavesThePictureAlone) {
    EXPECT_EQ(DrawTraceChannels(engine, {0, 3}, kW, kH), nullptr);  // no channel yet
    EXPECT_EQ(DrawTracePictures(engine).image1, nullptr);
    Channels(100, [](int, std::size_t) { return 1; });
    EXPECT_EQ(DrawTraceChannels(engine, {}, kW, kH), nullptr);
    EXPECT_EQ(DrawTraceChannels(engine, {9, -1}, kW, kH), nullptr);
    const TracePictures pictures = DrawTracePictures(engine);
    ASSERT_NE(pictures.image1, nullptr);
    ASSERT_NE(pictures.image2, nullptr);
    EXPECT_EQ(pictures.image1->Height(), kImage1Height);
    EXPECT_EQ(pictures.image2->Height(), kImage2Height);
    EXPECT_EQ(pictures.image2->Width(), kTraceImageWidth);
    // A picture without room for a plot is blank.
    const auto small = DrawTraceChannels(engine, {0}, 25, 25);
    ASSERT_NE(small, nullptr);
    for (int y = 0; y < 25; ++y) EXPECT_EQ(CountInRow(*small, y, 0, 24, 0xFFFFFF), 25) << y;
}

// 6336 values on 792 plot pixels: 8 values a pixel, x = 20 + b / 8.
TEST_F(TraceDiagramTest, BorderMarkersStandAtTheirColumns) {
    Channels(6336, [](int, std::size_t j) { return static_cast<std::int32_t>(j % 50); });
    Borders(880, 5400);  // columns 130 and 695
    engine.shownPattern = 3;
    engine.speechLoader.slotBegins[3] = 1840;  // column 250
    engine.speechLoader.slotEnds[3] = 4240;    // column 550
    const auto picture = DrawTracePictures(engine).image1;
    EXPECT_EQ(MarkerColumns(*picture, kRed), (std::set<int>{130, 695}));
    EXPECT_EQ(MarkerColumns(*picture, kMaroon), (std::set<int>{250, 550}));
    SaveOnFailure(*picture, "trace_markers");

    // Without a shown pattern only the detected borders; a marked border of
    // -1 (not marked) draws nothing; the signal diagram alone has markers.
    engine.speechLoader.slotBegins[3] = -1;
    EXPECT_EQ(MarkerColumns(*DrawTracePictures(engine).image1, kMaroon), (std::set<int>{550}));
    engine.shownPattern = -1;
    EXPECT_TRUE(MarkerColumns(*DrawTracePictures(engine).image1, kMaroon).empty());
    EXPECT_TRUE(MarkerColumns(*DrawTracePictures(engine).image2, kRed).empty());
}

// A marker 3 pixels or less from the left edge, or reaching the right end of
// the plot (x + 3 >= W - 25), is left out; its neighbours are drawn.
TEST_F(TraceDiagramTest, MarkersAtTheEdgesAreLeftOut) {
    Channels(6336, [](int, std::size_t) { return 0; });
    Borders(-136, 6152);  // columns 3 and 789
    engine.shownPattern = 0;
    engine.speechLoader.slotBegins[0] = -128;  // column 4
    engine.speechLoader.slotEnds[0] = 6144;    // column 788
    const auto picture = DrawTracePictures(engine).image1;
    for (int x = 0; x < kW; ++x) ASSERT_EQ(CountInColumn(*picture, x, 0, kH - 1, kRed), 0) << x;
    EXPECT_EQ(MarkerColumns(*picture, kMaroon), (std::set<int>{4, 788}));
    SaveOnFailure(*picture, "trace_edges");
}

// The ticks of the horizontal axis: a grey triangle with its tip on the
// plot's lower edge and the number under it.
TEST_F(TraceDiagramTest, HorizontalTicksFollowTheNumberOfValues) {
    struct Case {
        std::size_t n;
        std::set<int> columns;  // x = 20 + 792 / n * t, truncated
    };
    const Case cases[] = {
        {200, {99, 178, 257, 336, 416, 495, 574, 653, 732}},                 // t = 20 .. 180
        {500, {83, 146, 210, 273, 336, 400, 463, 526, 590, 653, 716, 780}},  // t = 40 .. 480
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Channels(c.n, [](int, std::size_t) { return 0; });
        const auto picture = DrawTraceChannels(engine, {1}, kW, kH);
        const std::set<int>& expected = c.columns;
        std::set<int> tips;
        for (int x = 0; x < kW; ++x)
            if (picture->Pixel(x, kH - 20) == kGrey &&
                CountInRow(*picture, kH - 15, x - 3, x + 3, kGrey) == 7)
                tips.insert(x);
        EXPECT_EQ(tips, expected);
        const int first = *expected.begin();
        EXPECT_TRUE(DarkIn(*picture, first, kH - 13, first + 12, kH - 1));  // its number
        EXPECT_FALSE(DarkIn(*picture, 20, kH - 13, first - 4, kH - 1));
        SaveOnFailure(*picture, "trace_ticks");
    }
}

// The value axis: the zero level, the grid rows with their labels near
// (0, y), upward from 0 and downward by the distance from 0; the curve of a
// channel of zeros lies on the zero level.
TEST_F(TraceDiagramTest, ValueLabelsAndZeroLevel) {
    struct Case {
        const char* name;
        std::int32_t maximum, minimum;
        std::set<int> rows;
        int zero;
    };
    const Case cases[] = {
        {"max 120, min -90: step 30", 120, -90, {5, 27, 50, 73, 96, 119, 142}, 96},
        {"never below 0: zero at H - 20, step 12", 80, 0, {21, 45, 69, 93, 117, 141, 165}, 165},
        {"all zero: one label at the top", 0, 0, {5}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Channels(300, [&](int, std::size_t j) {
            return j == 100 ? c.maximum : j == 200 ? c.minimum : 0;
        });
        const auto picture = DrawTraceChannels(engine, {3}, kW, kH);
        EXPECT_EQ(GridRows(*picture), c.rows);
        for (const int y : c.rows) EXPECT_TRUE(DarkIn(*picture, 0, y, 14, y + 10)) << y;
        const int lastRow = *c.rows.rbegin();
        EXPECT_FALSE(DarkIn(*picture, 0, lastRow + 12, 14, kH - 1));
        // The curve between the extremes runs on the zero level.
        EXPECT_GT(CountInRow(*picture, c.zero, 300, 600, kGreen), 150);
        SaveOnFailure(*picture, "trace_labels");
    }
}

// The second diagram: the crossing threshold on the crossings' scale and
// zero level, speech and pause lengths each on their own; the value axis is
// that of the speech length.
TEST_F(TraceDiagramTest, ThresholdSharesTheScaleOfItsValue) {
    constexpr Colour kRedCurve = 0xFF0000, kPurple = 0x800080;
    Channels(300, [](int c, std::size_t j) {
        switch (c) {
            case 1:
                return j == 0 ? 39 : 0;  // 4 pixels a unit, zero at H - 20 = 161
            case 2:
                return j == 0 ? 0 : 12;  // its maximum: y = 5
            case 4:
                return j == 0 ? 52 : 26;  // 3 pixels a unit: 26 at y = 83
            case 6:
                return 13;  // on the crossings' scale: y = 122
            default:
                return 0;
        }
    });
    const auto picture = DrawTracePictures(engine).image2;
    EXPECT_GT(CountInRow(*picture, 161, 300, 600, kRedCurve), 150);
    EXPECT_GT(CountInRow(*picture, 5, 300, 600, kPurple), 150);
    EXPECT_GT(CountInRow(*picture, 83, 300, 600, kBlue), 150);
    EXPECT_GT(CountInRow(*picture, 122, 300, 600, kBlue), 150);
    EXPECT_EQ(GridRows(*picture), (std::set<int>{1, 33, 65, 97, 129, 161}));  // step 8
    SaveOnFailure(*picture, "trace_image2");
    // Alone, the threshold takes its own scale: its constant is its maximum.
    const auto alone = DrawTraceChannels(engine, {6}, kW, kImage2Height);
    EXPECT_GT(CountInRow(*alone, 5, 300, 600, kBlue), 150);
    EXPECT_EQ(CountInRow(*alone, 122, 300, 600, kBlue), 0);
}

// Up to twice the plot width in values the curve is a line through every
// value; beyond, one bar per column from one row below the lowest point of
// its values to the highest, the first bar on the zero level at x = 20. A
// crossing count above the crossing threshold, as the settings hold it when
// drawing, is drawn 2 pixels wide.
TEST_F(TraceDiagramTest, PolylineOrColumnBars) {
    struct Case {
        const char* name;
        std::size_t n;
        std::int32_t threshold;
        int rowsAt400;
        bool barAtZero;
    };
    const Case cases[] = {
        {"line", 1584, 30, 1, false},
        {"line at the threshold", 1584, 26, 1, false},
        {"wide line above the threshold", 1584, 25, 2, false},
        {"bars", 1585, 30, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Channels(c.n, [](int, std::size_t) { return 26; });  // drawn at y = 5
        engine.settings.ZERO_CROSS_TRESHOLD = c.threshold;
        const auto picture = DrawTraceChannels(engine, {4}, kW, kImage2Height);
        const int zero = kImage2Height - 20;
        EXPECT_EQ(CountInColumn(*picture, 400, 0, zero - 1, kBlue), c.rowsAt400);
        EXPECT_EQ(picture->Pixel(400, 5), kBlue);
        EXPECT_EQ(picture->Pixel(20, zero + 1) == kBlue, c.barAtZero);
        SaveOnFailure(*picture, "trace_curve");
    }
}

// The signal is positive in the ring's first half and negative in its
// second; a word ending just past the ring's position 0 starts the view at
// position 25000, and the markers move with it.
TEST_F(TraceDiagramTest, ViewShiftStartsAtTheRingsMiddle) {
    Channels(50001, [](int, std::size_t j) { return j < 25000 ? 1000 : j < 50000 ? -1000 : 0; });
    const int top = 5, bottom = kH - 20;

    Borders(41000, 47500);  // start + 4410 and end below the same multiple
    auto picture = DrawTraceChannels(engine, {0}, kW, kH);
    EXPECT_EQ(picture->Pixel(100, top), kBlack);
    EXPECT_NE(picture->Pixel(100, bottom), kBlack);
    EXPECT_EQ(picture->Pixel(600, bottom), kBlack);
    EXPECT_EQ(MarkerColumns(*picture, kRed), (std::set<int>{669, 772}));

    Borders(45580, 50500);  // start + 4410 = 49990, end past 50000
    picture = DrawTraceChannels(engine, {0}, kW, kH);
    EXPECT_NE(picture->Pixel(100, top), kBlack);
    EXPECT_EQ(picture->Pixel(100, bottom), kBlack);
    EXPECT_EQ(picture->Pixel(600, top), kBlack);
    EXPECT_EQ(MarkerColumns(*picture, kRed), (std::set<int>{345, 423}));
    SaveOnFailure(*picture, "trace_shift");
}

// Early in a run the shifted view maps every drawing position past the
// values held: nothing of the curve is drawn and nothing is read past them.
TEST_F(TraceDiagramTest, ShiftedViewOfAShortRunLeavesOutMissingValues) {
    Channels(5000, [](int, std::size_t) { return 1000; });
    Borders(1000, 2000);
    engine.settings.MAX_PAUSE_LEN = 10000;
    const auto shifted = DrawTraceChannels(engine, {0}, kW, kH);
    const int zero = kH - 20;
    // Black stays on the zero axis: no curve, no bar but the first one.
    for (int y = 5; y < zero + 5; ++y) {
        if (y == zero) continue;
        EXPECT_EQ(CountInRow(*shifted, y, 40, kW - 10, kBlack), 0) << y;
    }
    engine.settings.MAX_PAUSE_LEN = 500;
    const auto plain = DrawTraceChannels(engine, {0}, kW, kH);
    EXPECT_GT(CountInRow(*plain, 5, 40, kW - 10, kBlack), 300);
    SaveOnFailure(*shifted, "trace_short_shift");
}

// A recognised recording drawn at its word end: the detected borders stand
// at x = 20 + (792 / n) b for the n values the channels held then.
TEST_F(TraceDiagramTest, ARecognisedRecordingShowsItsBorders) {
    struct DrawingSink : RecordingSink {
        void DrawDiagrams() override {
            RecordingSink::DrawDiagrams();
            pictures = DrawTracePictures(*engine);
            n = engine->traceChannels[0].size();
            start = engine->wordStartSample;
            end = engine->wordEndSample;
        }
        Engine* engine = nullptr;
        TracePictures pictures;
        std::size_t n = 0;
        std::int32_t start = 0, end = 0;
    } sink;
    auto recogniser = std::make_unique<Engine>(sink);
    sink.engine = recogniser.get();
    ASSERT_TRUE(recogniser->RecogniseFiles({WordsFolder() + "/два0.wav"}));
    ASSERT_EQ(sink.diagrams, 1);
    ASSERT_GT(sink.end, sink.start);
    const double scale = 792.0 / static_cast<double>(sink.n);
    const std::set<int> columns = MarkerColumns(*sink.pictures.image1, kRed);
    ASSERT_EQ(columns.size(), 2u);
    // Within a pixel: the scale is kept in single precision.
    EXPECT_NEAR(*columns.begin(), 20 + scale * sink.start, 1.0);
    EXPECT_NEAR(*columns.rbegin(), 20 + scale * sink.end, 1.0);
    EXPECT_TRUE(MarkerColumns(*sink.pictures.image2, kRed).empty());
    SaveOnFailure(*sink.pictures.image1, "trace_recording");
}

}  // namespace
