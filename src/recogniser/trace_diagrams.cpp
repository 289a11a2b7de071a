// The trace diagrams of a word end: the chosen trace channels over the
// whole run, each scaled to the picture, with the axes of the first chosen
// channel and, on the signal diagram, the word's borders. Every pixel
// coordinate is truncated toward zero.

#include "recogniser/trace_diagrams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

using Colour = ui::Canvas::Colour;
using PenStyle = ui::Canvas::PenStyle;

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0x000000;
constexpr Colour kGrey = 0x808080;
constexpr Colour kRed = 0xFF0000;
constexpr Colour kMaroon = 0x800000;
constexpr Colour kGreen = 0x008000;
constexpr Colour kBlue = 0x0000FF;
constexpr Colour kPurple = 0x800080;
constexpr Colour kTeal = 0x008080;
constexpr std::array<Colour, kTraceChannelCount> kChannelColours = {
    kBlack, kRed, kPurple, kGreen, kBlue, kGreen, kBlue, kTeal, kTeal};
// A threshold channel is drawn on the scale of the value it bounds, when
// that value is drawn too.
constexpr std::array<int, kTraceChannelCount> kScaleOf = {-1, -1, -1, -1, -1, 3, 4, -1, 7};

constexpr int kLabelHeight = 11;
constexpr int kShiftedView = kRawRingLength / 2;
constexpr float kLeastSpan = 0.00001f;
// Far outside any picture, well inside what the painter can take: a
// threshold drawn on a flat channel's scale can lie millions of pixels off.
constexpr double kFarPixel = 1e6;

int Px(double position) { return static_cast<int>(std::clamp(position, -kFarPixel, kFarPixel)); }

// Per channel: pixels per value, pixels per unit, the row of the value 0,
// and the extremes (the maximum never below 0, the minimum never above).
struct Scale {
    float horizontal = 0;
    float vertical = 0;
    float offset = 0;
    float maximum = 0;
    float minimum = 0;
};

// The value above which a channel's line is drawn 2 pixels wide; taken from
// the settings as they are now, not as they were during the run.
double WideAbove(const Engine& engine, int channel) {
    const RecogniserSettings& s = engine.settings;
    const double signalLimit = static_cast<double>(engine.signalSumMax) * s.SUM_TRESHOLD;
    const double diffLimit = static_cast<double>(engine.diffSumMax) * s.SUM_TRESHOLD;
    switch (channel) {
        case 1:
            return s.MIN_SPEECH_LEN;
        case 2:
            return s.MAX_PAUSE_LEN;
        case 3:
            return signalLimit;
        case 4:
            return s.ZERO_CROSS_TRESHOLD;
        case 5:
            return signalLimit + 1;
        case 6:
            return s.ZERO_CROSS_TRESHOLD + 1.0;
        case 7:
            return diffLimit;
        case 8:
            return diffLimit + 1;
        default:
            return 60000;  // above every sample
    }
}

// The view starts in the ring's middle when the word's end lies just past
// the ring's position 0.
int ViewShift(const Engine& engine) {
    const std::int64_t start =
        (static_cast<std::int64_t>(engine.wordStartSample) + engine.settings.MAX_PAUSE_LEN) %
        kRawRingLength;
    return start > engine.wordEndSample % kRawRingLength ? kShiftedView : 0;
}

// The step between ticks of the horizontal axis over n values.
std::int64_t TickStep(std::int64_t n) {
    const int k = static_cast<int>(std::log10(static_cast<double>(n == 0 ? 1 : n)));
    std::int64_t step = 1;
    if (k >= 2 && k <= 10)
        for (int i = 1; i < k; ++i) step *= 10;
    if (const std::int64_t q = n / step; q > 12 && q <= 30) step *= 2;
    if (const std::int64_t q = n / step; q > 30 && q < 100) step *= 4;
    return step;
}

// The step between labels of the vertical axis for a value range.
double LabelStep(double range, int height) {
    // 10 to the power (the largest whole number not above log10 |range|) - 1,
    // held between 10^-6 (also for a range of 0) and 10^9.
    const double decade =
        range == 0 ? -6.0 : std::clamp(std::floor(std::log10(std::fabs(range))) - 1, -6.0, 9.0);
    double step = std::pow(10.0, decade);
    if (const double q = range / step; q > 30 && q < 100) step *= 4;
    if (const double q = range / step; q > 15 && q <= 30) step *= 3;
    if (const double q = range / step; q > 9 && q <= 15) step *= 2;
    while (range * 2 / step > height / static_cast<double>(kLabelHeight)) step *= 2;
    return step;
}

// The tick triangle under column x, its tip on the plot's lower edge.
void BottomTriangle(ui::Canvas& canvas, int x) {
    const int bottom = canvas.Height() - 20;
    canvas.MoveTo(x, bottom);
    canvas.LineTo(x - 3, bottom + 5);
    canvas.LineTo(x + 3, bottom + 5);
    canvas.LineTo(x, bottom);
}

void SetPen(ui::Canvas& canvas, Colour colour, PenStyle style) {
    canvas.SetPen(colour);
    canvas.SetPenStyle(style);
}

std::array<Scale, kTraceChannelCount> Scales(const Engine& engine, const std::vector<int>& chosen,
                                             int width, int height) {
    std::array<Scale, kTraceChannelCount> scales{};
    const auto isChosen = [&](int c) {
        return c >= 0 && std::binary_search(chosen.begin(), chosen.end(), c);
    };
    for (const int c : chosen) {
        Scale& s = scales[static_cast<std::size_t>(c)];
        const std::vector<std::int32_t>& values = engine.traceChannels[static_cast<std::size_t>(c)];
        for (const std::int32_t v : values) {
            s.maximum = std::max(s.maximum, static_cast<float>(v));
            s.minimum = std::min(s.minimum, static_cast<float>(v));
        }
        s.horizontal =
            static_cast<float>(width - 25) / static_cast<float>(values.empty() ? 1 : values.size());
        const float span = s.maximum - s.minimum == 0 ? kLeastSpan : s.maximum - s.minimum;
        s.vertical = static_cast<float>(height - 25) / span;
        const int bound = kScaleOf[static_cast<std::size_t>(c)];
        if (isChosen(bound)) s.vertical = scales[static_cast<std::size_t>(bound)].vertical;
        s.offset = s.vertical * s.maximum + 5;
        if (isChosen(bound)) s.offset = scales[static_cast<std::size_t>(bound)].offset;
    }
    return scales;
}

// One channel's curve: a line through every value while there is half a
// pixel or more per value, else one vertical bar per column spanning the
// rows of the values gathered since the previous bar. With the shifted view
// on a run shorter than the ring, positions without a value are left out.
void DrawCurve(ui::Canvas& canvas, const std::vector<std::int32_t>& values, const Scale& s,
               int shift, double wideAbove, Colour colour) {
    const auto n = static_cast<std::int64_t>(values.size());
    const auto valueAt = [&](std::int64_t j, std::int32_t& v) {
        const std::int64_t position = (j + shift) % kRawRingLength;
        if (position >= n) return false;
        v = values[static_cast<std::size_t>(position)];
        return true;
    };
    const auto x = [&](std::int64_t j) { return Px(20 + static_cast<double>(s.horizontal) * j); };
    const auto y = [&](std::int32_t v) {
        return Px(s.offset - static_cast<double>(v) * s.vertical);
    };
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.SetPen(colour);
    const auto penFor = [&](std::int32_t v) { canvas.SetPen(colour, v > wideAbove ? 2 : 1); };

    if (s.horizontal >= 0.5f) {
        bool joined = false;
        for (std::int64_t j = 0; j < n; ++j) {
            std::int32_t v = 0;
            if (!valueAt(j, v)) {
                joined = false;
                continue;
            }
            penFor(v);
            if (!joined) canvas.MoveTo(x(j), y(v));
            canvas.LineTo(x(j), y(v));
            joined = true;
        }
        return;
    }
    const auto columnStep = static_cast<std::int64_t>(1.0 / static_cast<double>(s.horizontal));
    int high = Px(s.offset), low = high;
    bool fresh = true;
    std::int64_t nextColumn = 0;
    for (std::int64_t j = 0; j < n; ++j) {
        std::int32_t v = 0;
        const bool present = valueAt(j, v);
        if (present) penFor(v);
        if (j == nextColumn) {
            nextColumn += columnStep;
            // The first bar marks the zero level; a column that gathered
            // nothing (only left-out positions) draws none.
            if (j == 0 || !fresh) {
                canvas.MoveTo(x(j), high + 1);
                canvas.LineTo(x(j), low);
            }
            fresh = true;
        } else if (present) {
            const int row = y(v);
            if (row > high || fresh) high = row;
            if (row < low || fresh) low = row;
            fresh = false;
        }
    }
}

void HorizontalAxis(ui::Canvas& canvas, std::int64_t n, const Scale& s) {
    const int bottom = canvas.Height() - 20;
    const std::int64_t step = TickStep(n);
    canvas.SetFont(kBlack, kLabelHeight);
    for (std::int64_t t = step; t < n; t += step) {
        const int x = Px(20 + static_cast<double>(s.horizontal) * t);
        SetPen(canvas, kGrey, PenStyle::Dot);
        canvas.MoveTo(x, 5);
        canvas.LineTo(x, bottom);
        SetPen(canvas, kGrey, PenStyle::Solid);
        BottomTriangle(canvas, x);
        canvas.TextOut(x, bottom + 7, std::to_string(t));
    }
}

// Labels upward from the zero level and, without a minus sign, downward.
void VerticalAxis(ui::Canvas& canvas, const Scale& s) {
    const int width = canvas.Width(), height = canvas.Height();
    const double vertical = s.vertical, offset = s.offset;
    const double top = offset / vertical;
    const double bottom = std::trunc((height - 20 - offset) / vertical);
    const double range = static_cast<double>(s.maximum) - s.minimum;
    const double step = LabelStep(range, height);
    canvas.SetFont(kBlack, kLabelHeight);
    const auto level = [&](double value, double row) {
        const int y = Px(row);
        SetPen(canvas, kGrey, PenStyle::Dot);
        canvas.MoveTo(width - 5, y);
        canvas.LineTo(20, y);
        SetPen(canvas, kGrey, PenStyle::Solid);
        canvas.MoveTo(20, y);
        canvas.LineTo(15, y - 3);
        canvas.LineTo(15, y + 3);
        canvas.LineTo(20, y);
        canvas.TextOut(0, y, GeneralFive(static_cast<float>(value)));
    };
    for (int i = 0; i * step < top; ++i) level(i * step, offset - vertical * i * step);
    for (int i = 0; i * step < bottom; ++i) level(i * step, offset + vertical * i * step);
}

// The detected borders in red and the shown pattern's marked borders in
// maroon; a marked border of -1 (not marked) and a column too near either
// edge draw no marker.
void BorderMarkers(ui::Canvas& canvas, const Engine& engine, const Scale& signal, int shift) {
    const auto mark = [&](std::int32_t border, Colour colour) {
        const std::int64_t position = (static_cast<std::int64_t>(border) + shift) % kRawRingLength;
        const int x = Px(20 + static_cast<double>(signal.horizontal) * position);
        if (x - 3 > 0 && x + 3 < canvas.Width() - 25) DrawBorderMarker(x, canvas, colour);
    };
    mark(engine.wordStartSample, kRed);
    mark(engine.wordEndSample, kRed);
    const SpeechLoader& store = engine.speechLoader;
    const std::int32_t slot = engine.shownPattern;
    if (slot < 0 || static_cast<std::size_t>(slot) >= store.slotBegins.size()) return;
    for (const std::int32_t border : {store.slotBegins[static_cast<std::size_t>(slot)],
                                      store.slotEnds[static_cast<std::size_t>(slot)]})
        if (border != -1) mark(border, kMaroon);
}

}  // namespace

void DrawBorderMarker(int x, ui::Canvas& bitmap, Colour colour) {
    SetPen(bitmap, colour, PenStyle::Dash);
    bitmap.MoveTo(x, 5);
    bitmap.LineTo(x, bitmap.Height() - 20);
    bitmap.SetPenStyle(PenStyle::Solid);
    BottomTriangle(bitmap, x);
}

std::unique_ptr<ui::Canvas> DrawTraceChannels(const Engine& engine,
                                              const std::vector<int>& channels, int width,
                                              int height) {
    const int count =
        std::min<int>(static_cast<int>(engine.traceChannels.size()), kTraceChannelCount);
    std::vector<int> chosen;
    for (const int c : channels)
        if (c >= 0 && c < count) chosen.push_back(c);
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    if (chosen.empty()) return nullptr;

    const int shift = ViewShift(engine);
    std::unique_ptr<ui::Canvas> bitmap = ui::MakeCanvas(width, height);
    ui::Canvas& canvas = *bitmap;
    const std::array<Scale, kTraceChannelCount> scales = Scales(engine, chosen, width, height);
    const int first = chosen.front();
    const Scale& axes = scales[static_cast<std::size_t>(first)];

    canvas.SetBrush(kWhite);
    canvas.Fill(kWhite);
    // Without room for a plot the scales would be 0 or negative (endless
    // axis loops, columns of infinite width): the picture stays blank.
    if (width <= 25 || height <= 25) return bitmap;
    SetPen(canvas, kBlack, PenStyle::Solid);
    canvas.MoveTo(20, Px(axes.offset));
    canvas.LineTo(width - 5, Px(axes.offset));

    for (const int c : chosen) {
        const auto index = static_cast<std::size_t>(c);
        DrawCurve(canvas, engine.traceChannels[index], scales[index], shift, WideAbove(engine, c),
                  kChannelColours[index]);
    }
    canvas.SetPen(kBlack);

    HorizontalAxis(
        canvas,
        static_cast<std::int64_t>(engine.traceChannels[static_cast<std::size_t>(first)].size()),
        axes);
    VerticalAxis(canvas, axes);
    if (first == 0) BorderMarkers(canvas, engine, axes, shift);
    return bitmap;
}

TracePictures DrawTracePictures(const Engine& engine) {
    TracePictures pictures;
    pictures.image1 = DrawTraceChannels(engine, {0, 3, 5, 7, 8}, kTraceImageWidth, kImage1Height);
    pictures.image2 = DrawTraceChannels(engine, {1, 2, 4, 6}, kTraceImageWidth, kImage2Height);
    return pictures;
}
