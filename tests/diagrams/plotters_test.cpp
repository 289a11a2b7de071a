// The diagram places and the plotters on Qt canvases.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "diagram_session.h"
#include "diagrams/dia_form.h"
#include "support/failure_of.h"

namespace {

constexpr ui::Canvas::Colour kWhite = 0xFFFFFF, kBlack = 0x000000, kGrey = 0x808080,
                             kBlue = 0x0000FF, kRed = 0xFF0000, kNavy = 0x000080;

class PlotterTest : public ::testing::Test {
  protected:
    PlotterTest() { InstallQtCanvas(); }

    static DiagramContext Curve(std::vector<float> values, DiagramColour colour = 0x000000) {
        DiagramContext series;
        series.values = std::move(values);
        series.color = colour;
        series.last = static_cast<std::int32_t>(series.values.size()) - 1;
        return series;
    }

    TDiaForm form;
};

// Rows of the image in which most pixels between the margins are `colour`
// or grey (a dotted line leaves every other pixel as it was).
std::vector<int> RowsOf(ui::Image& image, ui::Canvas::Colour colour, int least) {
    std::vector<int> rows;
    for (int y = 0; y < image.Height(); ++y) {
        int count = 0;
        for (int x = 21; x < image.Width() - 5; ++x) count += At(image, x, y) == colour;
        if (count >= least) rows.push_back(y);
    }
    return rows;
}

TEST_F(PlotterTest, PlacesAreLookedUpByNumber) {
    EXPECT_EQ(FailureOf([&] { form.GetDiagramPlace(0); }),
              "Такого места для диаграммы не предусмотрено");
    EXPECT_EQ(FailureOf([&] { form.GetDiagramPlace(16); }),
              "Такого места для диаграммы не предусмотрено");
    EXPECT_EQ(FailureOf([&] { form.ClearPlace(16); }),
              "Такого места для диаграммы не предусмотрено");

    // Place 11 is the dictation form's picture: the window stays hidden.
    EXPECT_EQ(&form.GetDiagramPlace(11).image, &form.DictationSpeech);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(form.Diagrams.ActivePage(), 9);  // "Уточнение ДП" first

    int focus = 0;
    form.Subscribe([&](ui::Control&, ui::Change change) { focus += change == ui::Change::Focus; });
    DiagramPlace path = form.GetDiagramPlace(9);
    EXPECT_EQ(&path.image, &form.DTWPath);
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.Diagrams.ActivePage(), 4);
    EXPECT_EQ(focus, 0);
    DiagramPlace trend = form.GetDiagramPlace(8);
    EXPECT_EQ(&trend.image, &form.CrossTrend);
    EXPECT_EQ(&trend.scrollBar, &form.CrossZoom);
    EXPECT_EQ(form.Diagrams.ActivePage(), 3);
    EXPECT_EQ(focus, 1);
}

// Kind 0, kind 1, kind 0 again: the kind-1 series moves to position 0.
TEST_F(PlotterTest, ANewSeriesOfAKindReplacesTheOldOneAndIsDrawnLast) {
    form.PutSeries(1, 0, Curve({1, 2, 3}, 0x000001), false);
    form.PutSeries(1, 1, Curve({4, 5, 6}, 0x000002), false);
    form.PutSeries(1, 0, Curve({7, 8, 9}, 0x000003), false);
    DiagramPlace place = form.GetDiagramPlace(1);
    ASSERT_EQ(place.series.size(), 2u);
    EXPECT_EQ(place.series[0].color, 0x000002u);
    EXPECT_EQ(place.series[1].color, 0x000003u);
    EXPECT_EQ(place.kinds, (std::map<int, int>{{0, 1}, {1, 0}}));

    // Cleaning leaves the picture; the next drawing shows only its own curve.
    const QImage before = Shown(form.Speech);
    form.ClearPlace(1);
    EXPECT_TRUE(place.series.empty());
    EXPECT_TRUE(place.kinds.empty());
    EXPECT_EQ(Shown(form.Speech), before);
    form.PutSeries(1, 3, Curve({1, 0}), false);
    EXPECT_EQ(place.series.size(), 1u);
}

// Values 0 to 1 on the 293-pixel Algo image: yScale 268, zero line at 273,
// labels 0, 0.2 ... 1 (rows 273, 219, 165, 112, 58, 5 less the truncation).
// The last value is drawn but not scanned, so 1 comes before it.
TEST_F(PlotterTest, ValueLabelsOfACurveFromZeroToOne) {
    std::vector<float> values(101);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i) / 100;
    values.push_back(0.5f);
    form.PutSeries(2, 0, Curve(values, 0x800000), false);
    const DiagramContext& series = form.GetDiagramPlace(2).series[0];
    EXPECT_EQ(series.yScale, 268.0f);
    EXPECT_EQ(series.zeroLine, 273.0f);
    EXPECT_FLOAT_EQ(series.xScale, 971.0f / 101);

    // Grid rows: dotted grey over most of the width.
    const std::vector<int> grey = RowsOf(form.Algo, kGrey, 300);
    EXPECT_EQ(grey, (std::vector<int>{5, 58, 112, 165, 219, 273}));
    // Their arrows in the left margin, where the labels stand.
    for (const int row : grey) EXPECT_EQ(At(form.Algo, 19, row), kGrey) << row;

    const std::string png = SavePng(form.Algo, "curve_0_to_1");
    EXPECT_EQ(MagickSize(png), "996 293");
    // The zero line is black where no grid dot covers it; the curve's first
    // point stands on it in navy (a circle: xScale > 2).
    std::vector<std::pair<int, int>> points;
    for (int x = 100; x < 200; ++x) points.emplace_back(x, 273);
    points.emplace_back(2, 2);
    const std::vector<ui::Canvas::Colour> read = MagickPixels(png, points);
    ASSERT_EQ(read.size(), points.size());
    EXPECT_GT(std::count(read.begin(), read.end() - 1, kBlack), 0);
    EXPECT_EQ(read.back(), kWhite);
    // Index ticks every 10 (n = 101 steps): dotted columns at 20 + 96.1 k.
    for (const int column : {116, 212, 308}) {
        int dots = 0;
        for (int y = 5; y < 200; ++y) dots += At(form.Algo, column, y) == kGrey;
        EXPECT_GT(dots, 50) << column;
    }
}

// The window's zoom controls move every series of their places and redraw
// them; a scroll leaves the bar where the user put it.
TEST_F(PlotterTest, ZoomAndScrollControlsMoveTheirPlaces) {
    form.PutSeries(1, 0, Curve(std::vector<float>(1000, 1.0f)), false);
    form.PutSeries(2, 0, Curve(std::vector<float>(1000, 2.0f)), false);
    form.PutSeries(6, 0, Curve(std::vector<float>(1000, 3.0f)), false);
    DiagramContext& upper = form.GetDiagramPlace(1).series[0];
    DiagramContext& lower = form.GetDiagramPlace(2).series[0];
    form.ZoomIn.Click();
    EXPECT_EQ((Span{upper.first, upper.last}), (Span{250, 748}));
    EXPECT_EQ((Span{lower.first, lower.last}), (Span{250, 748}));
    EXPECT_EQ(form.Zoom.PageSize(), 498);  // from series 0 of the last place drawn
    EXPECT_EQ(form.Zoom.Position(), 250);

    form.Zoom.UserScroll(500);
    EXPECT_EQ((Span{upper.first, upper.last}), (Span{499, 996}));
    EXPECT_EQ(form.Zoom.Position(), 500);
    EXPECT_FALSE(form.scrolling);

    form.ZoomAll.Click();
    EXPECT_EQ((Span{upper.first, upper.last}), (Span{0, 999}));
    form.CrossZoomAll.Click();
    const DiagramContext& cross = form.GetDiagramPlace(6).series[0];
    EXPECT_EQ((Span{cross.first, cross.last}), (Span{0, 998}));
    EXPECT_EQ(form.Diagrams.ActivePage(), 3);
}

TEST_F(PlotterTest, CurveRulesAndRefusals) {
    // An empty place draws nothing and raises nothing.
    std::vector<DiagramContext> none;
    form.DrawCurves(none, form.Speech, form.Zoom, false);
    EXPECT_FALSE(form.Speech.HasPicture());
    // Series 0 without values: refused, the series stays on the place.
    EXPECT_EQ(FailureOf([&] { form.PutSeries(1, 0, Curve({}), false); }),
              "рисовать нечего - диаграммы не будет");
    EXPECT_EQ(form.GetDiagramPlace(1).series.size(), 1u);

    // All values 0: range 0.00001, zero line at 5; first = last: span 1.
    std::vector<DiagramContext> zeros{Curve({0, 0, 0})};
    zeros[0].first = zeros[0].last = 1;
    form.DrawCurves(zeros, form.Algo, form.Zoom, false);
    EXPECT_EQ(zeros[0].zeroLine, 5.0f);
    EXPECT_EQ(zeros[0].xScale, 971.0f);
    // The scroll bar follows series 0: page (0 * 1000) / 3 -> 2, position 333.
    EXPECT_EQ(form.Zoom.PageSize(), 2);
    EXPECT_EQ(form.Zoom.Position(), 333);

    // 100000 values: envelope strokes, one column at a time.
    std::vector<float> dense(100000);
    for (std::size_t i = 0; i < dense.size(); ++i) dense[i] = (i % 2 ? 1.0f : -1.0f);
    std::vector<DiagramContext> many{Curve(dense, 0x0000FF)};
    form.DrawCurves(many, form.Speech, form.Zoom, false);
    int red = 0;
    for (int y = 0; y < form.Speech.Height(); ++y) red += At(form.Speech, 500, y) == kRed;
    EXPECT_GT(red, 200);  // the stroke of one bucket spans the range
}

// Values that are no finite number are left out of a curve: the scales come
// from the finite values alone, which keep their places on the index axis,
// and the line breaks where a left-out value stands. PutSeries tells how
// many it left out.
TEST_F(PlotterTest, ValuesThatAreNoFiniteNumberAreLeftOutOfTheCurve) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Eleven values 0.5 but at 4, 7 and 9: a line at row 5 from x 20 by 97.1
    // per index, a navy circle at every finite value.
    std::vector<float> values(11, 0.5f);
    values[4] = kInf;
    values[7] = kNaN;
    values[9] = -kInf;
    EXPECT_EQ(form.PutSeries(1, 12, Curve(values), false), 3u);
    const DiagramContext& drawn = form.GetDiagramPlace(1).series[0];
    EXPECT_EQ(drawn.yScale, 480.0f);
    EXPECT_EQ(drawn.zeroLine, 245.0f);
    const auto x = [&](int index) { return static_cast<int>(drawn.xScale * index + 20); };
    const auto count = [&](int from, int to, int top, int bottom, ui::Canvas::Colour colour) {
        int n = 0;
        for (int column = from; column <= to; ++column)
            for (int row = top; row <= bottom; ++row) n += At(form.Speech, column, row) == colour;
        return n;
    };
    // The line joins neighbours that are both finite, and only those.
    const bool joined[10] = {true, true, true, false, false, true, false, false, false, false};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(count(x(k) + 4, x(k + 1) - 4, 5, 5, kBlack) > 0, joined[k]) << k;
    for (int k = 0; k < 11; ++k) {
        const bool finite = k != 4 && k != 7 && k != 9;
        EXPECT_EQ(count(x(k) - 2, x(k) + 2, 3, 7, kNavy) > 0, finite) << k;
    }

    // Dense values +-1 as buckets of strokes: a bucket keeps the extremes of
    // its finite values; one without any draws no stroke.
    std::vector<float> dense(100000);
    for (std::size_t i = 0; i < dense.size(); ++i) dense[i] = (i % 2 ? 1.0f : -1.0f);
    for (std::size_t i = 0; i < dense.size(); i += 1000) dense[i] = kInf;
    for (std::size_t i = 501; i < dense.size(); i += 1000) dense[i] = -kInf;
    std::fill(dense.begin() + 50000, dense.begin() + 50400, kNaN);
    EXPECT_EQ(form.PutSeries(2, 12, Curve(dense, 0x0000FF), false), 599u);
    const DiagramContext& envelope = form.GetDiagramPlace(2).series[0];
    EXPECT_EQ(envelope.yScale, 134.0f);
    EXPECT_EQ(envelope.zeroLine, 139.0f);
    int stroke = 0, gap = 0;
    for (int y = 0; y < form.Algo.Height(); ++y) {
        stroke += At(form.Algo, 300, y) == kRed;
        gap += At(form.Algo, static_cast<int>(envelope.xScale * 50200 + 20), y) == kRed;
    }
    EXPECT_GT(stroke, 200);
    EXPECT_EQ(gap, 0);
}

// Marks: group 1 five pixels shorter; a mark too near an edge is left out.
TEST_F(PlotterTest, MarksAreDashedAndShortenedByGroup) {
    DiagramContext series = Curve(std::vector<float>(1001, 0.5f), 0x808000);
    series.marks = {{100, 0, 1000}, {500}};
    form.PutSeries(1, 0, series, false);
    const float xScale = form.GetDiagramPlace(1).series[0].xScale;
    const int word = static_cast<int>(xScale * 100 + 20);
    const int speech = static_cast<int>(xScale * 500 + 20);
    const int height = form.Speech.Height();
    auto run = [&](int x, ui::Canvas::Colour colour) {
        int count = 0, last = -1;
        for (int y = 0; y < height; ++y)
            if (At(form.Speech, x, y) == colour) {
                ++count;
                last = y;
            }
        return std::pair(count, last);
    };
    const auto [wordDashes, wordEnd] = run(word, kRed);
    EXPECT_GT(wordDashes, 60);
    EXPECT_LT(wordDashes, 200);  // dashed, not solid
    EXPECT_EQ(wordEnd, height - 15);  // the arrow's base
    const auto [speechDashes, speechEnd] = run(speech, 0xBF4040);
    EXPECT_GT(speechDashes, 60);
    EXPECT_EQ(speechEnd, height - 20);
    // 0 stands at p = 20 (drawn), 1000 at the right edge (left out).
    EXPECT_GT(run(20, kRed).first, 0);
    EXPECT_EQ(run(static_cast<int>(xScale * 1000 + 20), kRed).first, 0);
}

// Place 7 stands upright: values along x, larger to the left.
TEST_F(PlotterTest, VerticalCurveRunsUp) {
    form.PutSeries(7, 4, Curve({0, 1, 0.5f}, 0x008000), true);
    const int width = form.CrossSpectrum.Width(), height = form.CrossSpectrum.Height();
    const DiagramContext& series = form.GetDiagramPlace(7).series[0];
    EXPECT_EQ(series.xScale, (height - 25) / 2.0f);
    EXPECT_EQ(series.yScale, static_cast<float>(width - 25));
    EXPECT_EQ(series.zeroLine, width - 20.0f);
    // Index 0 on the zero line at the bottom (93, 349), index 1 at the value
    // 1 on the left (5, 177): the line between them is green at its middle.
    EXPECT_EQ(At(form.CrossSpectrum, (93 + 5) / 2, (349 + 177) / 2), 0x008000u);
    EXPECT_EQ(At(form.CrossSpectrum, 100, 60), kWhite);
}

TEST_F(PlotterTest, SonogramGreysAndMarks) {
    DiagramContext series;
    series.frames = {{0, 1}, {0.5f, 0}, {1, 1}};
    series.last = 2;
    series.color = 0x000000;
    series.marks = {{1}};
    form.DrawSonogram(series, form.CrossSonogram, true);
    ASSERT_TRUE(series.ownsBitmap);
    const int width = form.CrossSonogram.Width(), height = form.CrossSonogram.Height();
    // Frame 0 in the first third, element 0 at the bottom: 0 is white, 1 black.
    EXPECT_EQ(At(form.CrossSonogram, 25, height - 21), kWhite);
    EXPECT_EQ(At(form.CrossSonogram, 25, 6), kBlack);
    EXPECT_EQ(At(form.CrossSonogram, 330, height - 21), 0x7F7F7Fu);  // frame 1: 0.5
    EXPECT_EQ(At(form.CrossSonogram, width - 10, height - 21), kBlack);
    // The mark of frame 1 in the inverse colour, white on the black frames.
    const int p = static_cast<int>(series.xScale + 20);
    EXPECT_EQ(At(form.CrossSonogram, p, 2), kWhite);

    // Without rebuild only the cached picture is copied.
    form.CrossSonogram.Picture().Fill(kBlue);
    series.frames = {{1}};
    form.DrawSonogram(series, form.CrossSonogram, false);
    EXPECT_EQ(At(form.CrossSonogram, 25, height - 21), kWhite);

    // Only zeros and no fixed range: white, not a division by zero.
    DiagramContext zeros;
    zeros.frames = {{0, 0}, {0, 0}};
    zeros.last = 1;
    form.DrawSonogram(zeros, form.CrossSonogram, true);
    EXPECT_EQ(At(form.CrossSonogram, 100, 100), kWhite);

    DiagramContext empty;
    EXPECT_EQ(FailureOf([&] { form.DrawSonogram(empty, form.CrossSonogram, true); }),
              "рисовать нечего - сонограммы не будет");
    EXPECT_EQ(FailureOf([&] { form.DrawTrajectory(empty, form.DTWPath, true); }),
              "рисовать нечего - траектории не будет");
}

TEST_F(PlotterTest, SimpleCurveOfZerosAndItsTicks) {
    std::vector<float> trapezoid(100, 0.0f);
    form.DrawSimpleCurve(trapezoid, form.Image1, 0, 99);  // all 0: no division by zero
    std::fill(trapezoid.begin() + 20, trapezoid.begin() + 60, 1.0f);
    form.DrawSimpleCurve(trapezoid, form.Image1, 0, 99);
    // The plateau at the top (y 5) in its circles (2.07 pixels a step), the
    // zero line black at the bottom (y 100) under it.
    const int height = form.Image1.Height();
    EXPECT_NE(At(form.Image1, 100, 5), kWhite);
    EXPECT_EQ(At(form.Image1, 100, 40), kWhite);
    EXPECT_EQ(At(form.Image1, 100, height - 5), kBlack);
    // Ticks every 4 (99 steps) on the Words strip: an arrow's tip at
    // x = 4 * 2.07 + 5, a dotted grid column above it on the image.
    EXPECT_EQ(At(form.Words, static_cast<int>(4 * 207.0f / 100 + 5), 0), kGrey);
    EXPECT_EQ(At(form.Words, 40, 1), kWhite);
    EXPECT_EQ(FailureOf([&] { form.DrawSimpleCurve({}, form.Image1, 0, 0); }),
              "рисовать нечего - диаграммы не будет");

    // Values up to the float limits and denormals: a range beyond the
    // largest float is taken in double, one whose scale would lie beyond it
    // is drawn as the least range, and the zero line stands at
    // 95 * hi / (hi - lo) + 5, black right of the last point.
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kLeast = std::numeric_limits<float>::denorm_min();
    const std::pair<std::vector<float>, int> limits[] = {
        {{3e38f, -3e38f, 0}, 52},
        {{kMax, -kMax, 0}, 52},
        {{3.4e38f, -1e38f, 0}, 78},
        {{kMax, 0, 0}, 100},
        {{-kMax, 0, 0}, 5},
        {{kLeast, -kLeast, 0}, 5},
        {{kLeast, kMax, -std::numeric_limits<float>::min(), -kMax}, 52},
    };
    for (const auto& [values, zero] : limits) {
        form.DrawSimpleCurve(values, form.Image1, 0, static_cast<int>(values.size()) - 1);
        EXPECT_EQ(At(form.Image1, form.Image1.Width() - 7, zero), kBlack) << values[0];
    }
}

TEST_F(PlotterTest, PictureOfPixelsInAHatchedFrame) {
    // 3 x 2 pixels, rows bottom-up: the first row lands at the bottom.
    const std::vector<PixelRGB> pixels = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255},
                                          {1, 2, 3},   {4, 5, 6},   {7, 8, 9}};
    TDiaForm::DrawImage(pixels, 3, 2, form.ImageSrc);
    EXPECT_EQ(At(form.ImageSrc, 5, 6), kRed);  // (j + 5, h - i + 4) for i = 0
    EXPECT_EQ(At(form.ImageSrc, 6, 6), 0x00FF00u);
    EXPECT_EQ(At(form.ImageSrc, 7, 6), kBlue);
    EXPECT_EQ(At(form.ImageSrc, 5, 5), 0x010203u);
    EXPECT_EQ(At(form.ImageSrc, 7, 5), 0x070809u);
    // The frame (4, 4) - (9, 8): hatched grey pixels on it, white inside and out.
    int frame = 0;
    for (int x = 4; x < 9; ++x) frame += (At(form.ImageSrc, x, 4) == kGrey) + (At(form.ImageSrc, x, 7) == kGrey);
    for (int y = 4; y < 8; ++y) frame += (At(form.ImageSrc, 4, y) == kGrey) + (At(form.ImageSrc, 8, y) == kGrey);
    EXPECT_GT(frame, 0);
    EXPECT_EQ(At(form.ImageSrc, 3, 3), kWhite);
    EXPECT_EQ(At(form.ImageSrc, 9, 9), kWhite);

    EXPECT_EQ(FailureOf([&] { TDiaForm::DrawImage({}, 1, 1, form.ImageSrc); }),
              "рисовать нечего - рисунка не будет");
    EXPECT_EQ(FailureOf([&] { TDiaForm::DrawImage(pixels, 3, 3, form.ImageSrc); }),
              "неверно обозначены размеры рисунка");
}

TEST_F(PlotterTest, TrajectoryMarksThePathCells) {
    DiagramContext series;
    series.frames = {{1, 2}, {-1, 0}};  // column 1 row 0 is a negated path cell
    series.last = 1;
    series.values = {0, 0, 1, 1};
    form.DrawTrajectory(series, form.DTWPath, true);
    // Square cells of min(544 / 2, 576 / 2) = 272 pixels; bitmap 569 x 569.
    EXPECT_EQ(series.bitmap->Width(), 569);
    EXPECT_EQ(At(form.DTWPath, 20 + 136, 549 - 136), 0xFF004Fu);  // cell (0, 0)
    EXPECT_EQ(At(form.DTWPath, 20 + 272 + 136, 549 - 272 - 136), 0xFF004Fu);  // (1, 1)
    EXPECT_EQ(At(form.DTWPath, 20 + 136, 549 - 272 - 136), kBlack);  // 2 of 2: black
    EXPECT_EQ(At(form.DTWPath, 568, 590), kWhite);  // below the bitmap: white
}

// A value far below a fixed range leaves the picture downward: its line runs
// from the point before it to the bottom edge, none of it above.
TEST_F(PlotterTest, AValueFarBelowAFixedRangeLeavesThroughTheBottom) {
    DiagramContext series = Curve({0.5f, 0.5f, -1e15f, 0.5f, 0.5f}, 0x0000FF);
    series.fixedRange = true;
    series.fixedMax = 1;
    series.fixedMin = 0;
    form.PutSeries(2, 0, series, false);
    // Index 1 at x 20 + 971 / 4 and y 273 - 0.5 * 268 = 139.
    const int x = static_cast<int>(971.0f / 4 + 20);
    int below = 0, above = 0;
    for (int y = 150; y < form.Algo.Height(); ++y) below += At(form.Algo, x, y) == kRed;
    for (int y = 5; y < 130; ++y) above += At(form.Algo, x, y) == kRed;
    EXPECT_GT(below, 30);
    EXPECT_EQ(above, 0);
}

// Values that are no number or infinite, and marks at the ends of the int
// range, are drawn without converting them to pixels unchecked (the
// sanitized build stops at such a conversion): the finite rest is drawn.
TEST_F(PlotterTest, ValuesThatAreNoNumberOrInfiniteDrawTheRest) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    DiagramContext curve = Curve({0, 1, nan, 0.5f, 1, 0.5f}, 0x00FF00);
    curve.first = 1;
    curve.marks = {
        {std::numeric_limits<std::int32_t>::min(), 3, std::numeric_limits<std::int32_t>::max()}};
    form.PutSeries(1, 0, curve, false);
    const DiagramContext& drawn = form.GetDiagramPlace(1).series[0];
    // The mark at index 3 stands at 20 + 2 * xScale, dashed red; the curve
    // is green.
    const int mark = static_cast<int>(2 * drawn.xScale + 20);
    int dashes = 0;
    for (int y = 0; y < form.Speech.Height(); ++y) dashes += At(form.Speech, mark, y) == kRed;
    EXPECT_GT(dashes, 60);
    // Nothing finite but 0: no curve is left, and the picture is drawn all
    // the same.
    EXPECT_EQ(form.PutSeries(2, 0, Curve({0, inf, -inf, nan}), false), 3u);
    EXPECT_TRUE(form.Algo.HasPicture());

    // Elements that are no number or infinite are black in the sonogram.
    DiagramContext sonogram;
    sonogram.frames = {{nan, nan}, {inf, -inf}, {1, 1}};
    sonogram.last = 2;
    form.DrawSonogram(sonogram, form.CrossSonogram, true);
    const int height = form.CrossSonogram.Height();
    EXPECT_EQ(At(form.CrossSonogram, 25, height - 21), kBlack);   // nan
    EXPECT_EQ(At(form.CrossSonogram, 330, height - 21), kBlack);  // inf
    EXPECT_EQ(At(form.CrossSonogram, 330, 6), kBlack);            // -inf
    DiagramContext path;
    path.frames = {{nan, 1}, {1, inf}};
    path.last = 1;
    path.values = {0, 0, nan, nan};
    form.DrawTrajectory(path, form.DTWPath, true);
    EXPECT_EQ(At(form.DTWPath, 20 + 136, 549 - 136), 0xFF004Fu);  // cell (0, 0)
    form.DrawSimpleCurve({0, inf, 1}, form.Image1, 0, 2);
    EXPECT_TRUE(form.Image1.HasPicture());
}

}  // namespace
