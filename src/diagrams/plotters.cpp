// The plotters of the diagram window: curves with axes, grid, labels and
// marks; sonograms and DTW trajectories as cached pictures; a simple curve;
// a picture of pixels. A curve is scaled to its finite values and leaves the
// others out. Every position is truncated toward zero on its way
// to a pixel (Px), and no value that is not a number, or lies beyond an int,
// is ever converted to one. The ticks and labels of an axis are bounded in
// number by the picture's size, whatever the values.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "console/failure.h"
#include "diagrams/dia_form.h"

namespace {

using namespace ui::paint;
constexpr ui::Canvas::Colour kPathCell = 0xFF004F;  // (255, 0, 79)
constexpr int kLabelHeight = 11;
// The smallest value range a curve is scaled to: all values 0 still draw.
constexpr float kLeastRange = 0.00001f;
// Value labels closer than this many pixels are spread to a label's height
// apart, so that their number is bounded by the picture's size whatever the
// values are.
constexpr double kLeastLabelGap = 4;

// How far beyond the picture a position may lie: a line or mark that leaves
// the picture still leaves it at the same place, and the canvas's own
// arithmetic on it stays far inside an int.
constexpr double kFarthest = 1 << 20;

// A position farther out, infinite or no number at all (from a value that is
// none, or from a scale that a range of infinities gives) lies at that
// distance; a position that is no number, above or to the left.
int Px(double position) {
    if (std::isnan(position)) return static_cast<int>(-kFarthest);
    return static_cast<int>(std::clamp(position, -kFarthest, kFarthest));
}

void Pen(ui::Canvas& canvas, ui::Canvas::Colour colour, ui::Canvas::PenStyle style) {
    canvas.SetPen(colour);
    canvas.SetPenStyle(style);
}

void Line(ui::Canvas& canvas, double x0, double y0, double x1, double y1) {
    canvas.MoveTo(Px(x0), Px(y0));
    canvas.LineTo(Px(x1), Px(y1));
}

// An arrow head: from the tip to two corners and back.
void Arrow(ui::Canvas& canvas, double x, double y, double x1, double y1, double x2, double y2) {
    canvas.MoveTo(Px(x), Px(y));
    canvas.LineTo(Px(x1), Px(y1));
    canvas.LineTo(Px(x2), Px(y2));
    canvas.LineTo(Px(x), Px(y));
}

// A value label: general format, five significant digits.
std::string ValueText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5g", value);
    return text;
}

// The series draws when its values cover its visible span.
bool Covers(const DiagramContext& series) {
    return series.first >= 0 && series.first <= series.last &&
           static_cast<std::size_t>(series.last) < series.values.size();
}

// Pixels per value unit when `pixels` show `range`, in float as the series
// keeps it. A range of 0, or one so small that its scale lies beyond the
// largest float, is drawn as the least range; a range beyond the largest
// float (values near both float limits, their difference taken in double)
// is scaled in double.
float ValueScale(int pixels, double range) {
    const auto narrow = static_cast<float>(range);
    if (std::isinf(narrow)) return static_cast<float>(pixels / range);
    const float scale = static_cast<float>(pixels) / narrow;
    return std::isinf(scale) ? static_cast<float>(pixels) / kLeastRange : scale;
}

// The first of 1, 2, 5, 10, 20, 50, ... that is not below `factor`;
// infinite for an infinite factor, 1 for one that is no number.
double RoundFactor(double factor) {
    if (!(factor > 1)) return 1;
    const double decade = std::pow(10.0, std::floor(std::log10(factor)));
    for (const double multiple : {1.0, 2.0, 5.0})
        if (decade * multiple >= factor) return decade * multiple;
    return decade * 10;
}

// The step between index ticks over `count` index steps.
std::int64_t IndexStep(std::int64_t count) {
    if (count == 0) count = 1;
    const int digits = static_cast<int>(std::log10(static_cast<double>(count)));
    std::int64_t step = 1;
    if (digits >= 2 && digits <= 10)
        for (int i = 1; i < digits; ++i) step *= 10;
    std::int64_t q = count / step;
    if (q > 12 && q <= 30) step *= 2;
    q = count / step;
    if (q > 30 && q < 100) step *= 4;
    return step;
}

using Values = std::vector<float>::const_iterator;

// The smallest and the largest finite value of [from, to); none when no
// value there is finite.
std::optional<std::pair<float, float>> FiniteExtremes(Values from, Values to) {
    std::optional<std::pair<float, float>> extremes;
    for (; from != to; ++from) {
        if (!std::isfinite(*from)) continue;
        if (!extremes) extremes.emplace(*from, *from);
        extremes->first = std::min(extremes->first, *from);
        extremes->second = std::max(extremes->second, *from);
    }
    return extremes;
}

// The range a curve is scaled to: the smallest and the largest of 0 and the
// finite values of [from, to).
std::pair<float, float> ValueRange(Values from, Values to) {
    const auto extremes = FiniteExtremes(from, to);
    if (!extremes) return {0.0f, 0.0f};
    return {std::min(0.0f, extremes->first), std::max(0.0f, extremes->second)};
}

// Draws the curve of `values` over a .. b (the line, circle and envelope
// rules of the plotters); `at` writes an (index, value) pixel position as a
// point of the surface. A value that is no finite number is left out: the
// curve breaks there, and the finite values keep their places.
template <class At>
void Curve(ui::Canvas& canvas, ui::Canvas::Colour colour, const std::vector<float>& values,
           int a, int b, double xScale, double yScale, double zero, double left, At at) {
    Pen(canvas, colour, ui::Canvas::PenStyle::Solid);
    auto moveTo = [&](double u, double v) {
        const auto [x, y] = at(u, v);
        canvas.MoveTo(Px(x), Px(y));
    };
    auto lineTo = [&](double u, double v) {
        const auto [x, y] = at(u, v);
        canvas.LineTo(Px(x), Px(y));
    };
    // Set while the pen stands at no point of the curve: the next point
    // begins a new piece of it.
    bool broken = !std::isfinite(values[static_cast<std::size_t>(a)]);
    if (!broken) moveTo(left, zero - values[static_cast<std::size_t>(a)] * yScale);
    if (xScale >= 0.5) {
        for (int k = a; k <= b; ++k) {
            const float value = values[static_cast<std::size_t>(k)];
            if (!std::isfinite(value)) {
                broken = true;
                continue;
            }
            const double u = xScale * (k - a) + left;
            const double v = zero - value * yScale;
            if (broken)
                moveTo(u, v);
            else
                lineTo(u, v);
            broken = false;
            if (xScale > 2) {
                const auto [x, y] = at(u, v);
                canvas.SetPen(kNavy);
                canvas.SetBrush(kWhite);
                canvas.Ellipse(Px(x - 2), Px(y - 2), Px(x + 2), Px(y + 2));
                canvas.SetPen(colour);
            }
        }
        return;
    }
    // Dense data: buckets of 1 / xScale values, each drawn as a stroke from
    // the zero line through the pixel extremes of the values between its
    // start and the next bucket's start, at the next bucket's start. A value
    // v is drawn at zero - v * yScale, so the pixel extremes are those of the
    // largest and the smallest value.
    const auto step = static_cast<std::int64_t>(1 / xScale);
    for (std::int64_t start = a; start <= b; start += step) {
        if (start == a) continue;
        const auto from = values.begin() + (start - step + 1);
        const auto extremes = FiniteExtremes(from, values.begin() + start);
        if (!extremes) {
            broken = true;
            continue;
        }
        const auto [smallest, largest] = *extremes;
        const double u = xScale * static_cast<double>(start - a) + left;
        const double hi = std::max(zero, zero - smallest * yScale);
        const double lo = std::min(zero, zero - largest * yScale);
        if (broken) moveTo(u, zero);
        broken = false;
        if (hi != zero) lineTo(u, hi);
        if (lo != zero) lineTo(u, lo);
    }
}

// The grey level of a matrix element scaled to `range`: 0 white, `range`
// black, the low eight bits of the truncated level as in the picture's
// palette. A float level beyond an int is a multiple of 256, its low bits 0;
// a level that is infinite or no number shows the same black.
ui::Canvas::Colour Grey(float element, float range) {
    const float level = 255 * (1 - element / range);
    if (!(std::fabs(level) < 2147483648.0f)) return kBlack;
    const auto low = static_cast<unsigned>(static_cast<int>(level)) & 0xFFu;
    return (low << 16) | (low << 8) | low;
}

// The largest element (of its absolute value, with `absolute`) of the
// frames first .. last - 1, starting from 0.
float LargestElement(const DiagramContext& series, bool absolute) {
    float largest = 0;
    const auto end = std::min<std::size_t>(static_cast<std::size_t>(std::max(series.last, 0)),
                                           series.frames.size());
    for (std::size_t f = static_cast<std::size_t>(std::max(series.first, 0)); f < end; ++f)
        for (const float element : series.frames[f])
            largest = std::max(largest, absolute ? std::fabs(element) : element);
    return largest;
}

// The element of row `row` of frame `frame`, 0 where the frame is shorter.
float ElementAt(const DiagramContext& series, std::int64_t frame, std::int64_t row) {
    if (frame < 0 || static_cast<std::size_t>(frame) >= series.frames.size()) return 0;
    const std::vector<float>& column = series.frames[static_cast<std::size_t>(frame)];
    if (row < 0 || static_cast<std::size_t>(row) >= column.size()) return 0;
    return column[static_cast<std::size_t>(row)];
}

// Renders the frames of a sonogram or trajectory column by column into the
// picture's drawing area, the colour of each element given by `colour`.
template <class ColourOf>
void RenderFrames(ui::Canvas& bitmap, const DiagramContext& series, ColourOf colour) {
    const int width = bitmap.Width(), height = bitmap.Height();
    if (!(series.xScale > 0) || !(series.yScale > 0)) return;
    for (int x = 20; x < width - 5; ++x) {
        const auto frame = static_cast<std::int64_t>(series.first + (x - 20) / series.xScale);
        for (int y = 5; y < height - 20; ++y) {
            const auto row = static_cast<std::int64_t>((y - 5) / series.yScale);
            bitmap.SetPixel(x, (height - 20) - (y - 5), colour(ElementAt(series, frame, row)));
        }
    }
}

// The marks of a sonogram or trajectory, dotted in the inverse colour;
// `groupStep` shortens each further group.
void FrameMarks(ui::Canvas& bitmap, const DiagramContext& series, int groupStep) {
    const int width = bitmap.Width(), height = bitmap.Height();
    Pen(bitmap, CanvasColour(~series.color & 0xFFFFFFu), ui::Canvas::PenStyle::Dot);
    for (std::size_t g = 0; g < series.marks.size(); ++g) {
        const int bottom = height - groupStep * static_cast<int>(g) - 20;
        for (const std::int32_t m : series.marks[g]) {
            const int p = Px((static_cast<double>(m) - series.first) * series.xScale + 20);
            if (!(p > 3 && p + 3 < width)) continue;
            Line(bitmap, p, 5, p, bottom);
            bitmap.LineTo(p - 3, bottom + 5);
            bitmap.LineTo(p + 3, bottom + 5);
            bitmap.LineTo(p, bottom);
        }
    }
}

}  // namespace

void TDiaForm::DrawCurves(std::vector<DiagramContext>& all, ui::Image& image,
                          ui::ScrollBar& scrollBar, bool vertical) {
    if (all.empty()) return;
    if (!Covers(all[0])) throw Failure("рисовать нечего - диаграммы не будет");
    const int width = image.Width(), height = image.Height();
    const std::unique_ptr<ui::Canvas> bitmap = ui::MakeCanvas(width, height);
    ui::Canvas& canvas = *bitmap;

    for (DiagramContext& series : all) {
        if (!Covers(series)) continue;
        const auto [lo, hi] =
            ValueRange(series.values.begin() + series.first, series.values.begin() + series.last);
        const int span = series.last - series.first == 0 ? 1 : series.last - series.first;
        series.xScale = static_cast<float>((vertical ? height : width) - 25) / span;
        const double range = series.fixedRange
                                 ? static_cast<double>(series.fixedMax) - series.fixedMin
                                 : static_cast<double>(hi) - lo;
        series.yScale = ValueScale((vertical ? width : height) - 25, range);
        series.zeroLine = series.yScale * (series.fixedRange ? series.fixedMax : hi) + 5;
    }
    const DiagramContext& axes = all[0];

    if (!scrolling) {
        const auto n = static_cast<unsigned>(axes.values.size());
        const auto maximum = static_cast<unsigned>(scrollBar.Max());
        unsigned pageSize = static_cast<unsigned>(axes.last - axes.first) * maximum / n;
        if (pageSize == 0) pageSize = 2;
        scrollBar.SetPageSize(static_cast<int>(pageSize));
        scrollBar.SetPosition(static_cast<int>(static_cast<unsigned>(axes.first) * maximum / n));
    }

    canvas.Fill(kWhite);
    Pen(canvas, kBlack, ui::Canvas::PenStyle::Solid);
    if (vertical) {
        Line(canvas, axes.zeroLine, 5, axes.zeroLine, height - 20);
    } else {
        Line(canvas, 20, axes.zeroLine, width - 5, axes.zeroLine);
    }

    for (const DiagramContext& series : all) {
        if (!Covers(series)) continue;
        Curve(canvas, CanvasColour(series.color), series.values, series.first, series.last,
              series.xScale, series.yScale, series.zeroLine, 20, [&](double u, double v) {
                  return vertical ? std::pair(v, height - u) : std::pair(u, v);
              });
    }

    canvas.SetFont(kBlack, kLabelHeight);
    // Index ticks.
    const std::int64_t step = IndexStep(axes.last - axes.first);
    for (std::int64_t t = axes.first / step * step + step; t < axes.last; t += step) {
        const double p = axes.xScale * static_cast<double>(t - axes.first) + 20;
        const std::string text = std::to_string(t);
        if (vertical) {
            Pen(canvas, kGrey, ui::Canvas::PenStyle::Dot);
            Line(canvas, 5, height - p, width - 20, height - p);
            Pen(canvas, kGrey, ui::Canvas::PenStyle::Solid);
            Arrow(canvas, width - 20, height - p, width - 15, height - p + 3, width - 15,
                  height - p - 3);
            canvas.TextOut(width - 13, Px(height - p), text);
        } else {
            Pen(canvas, kGrey, ui::Canvas::PenStyle::Dot);
            Line(canvas, p, 5, p, height - 20);
            Pen(canvas, kGrey, ui::Canvas::PenStyle::Solid);
            Arrow(canvas, p, height - 20, p - 3, height - 15, p + 3, height - 15);
            canvas.TextOut(Px(p), height - 13, text);
        }
    }

    // Value ticks: the step, then the labels above and below the zero line.
    // Both bounds are taken in double: near the float limits the value at
    // the picture's edge lies beyond the largest float, and an infinite
    // bound would never end its labels.
    const double extent = (vertical ? width : height) - 20;
    const double below = std::trunc((extent - axes.zeroLine) / axes.yScale);
    const double above = static_cast<double>(axes.zeroLine) / axes.yScale;
    double r = std::min(below, above);
    if (r <= 0) r = above - below;
    const double decade = std::clamp(std::floor(std::log10(std::fabs(r))), -5.0, 10.0);
    double e = std::pow(10.0, decade - 1);
    if (r / e > 30 && r / e < 100) e *= 4;
    if (r / e > 15 && r / e <= 30) e *= 3;
    if (r / e > 9 && r / e <= 15) e *= 2;
    while (2 * r / e > height / kLabelHeight) e *= 2;
    // The step follows the smaller side of the zero line; when the other
    // side reaches far beyond it, the labels there would crowd together by
    // the thousand. A step closer than kLeastLabelGap pixels grows by a
    // whole multiple to a label's height, so every label stays a multiple of
    // the step.
    const double gap = e * std::fabs(axes.yScale);
    if (gap < kLeastLabelGap) e *= RoundFactor(kLabelHeight / gap);
    auto label = [&](double value, double p) {
        if (vertical) {
            Pen(canvas, kGrey, ui::Canvas::PenStyle::Dot);
            Line(canvas, p, 5, p, height - 20);
            Pen(canvas, kGrey, ui::Canvas::PenStyle::Solid);
            Arrow(canvas, p, height - 20, p - 3, height - 15, p + 3, height - 15);
            canvas.TextOut(Px(p), height - 13, ValueText(value));
        } else {
            Pen(canvas, kGrey, ui::Canvas::PenStyle::Dot);
            Line(canvas, width - 5, p, 20, p);
            Pen(canvas, kGrey, ui::Canvas::PenStyle::Solid);
            Arrow(canvas, 20, p, 15, p - 3, 15, p + 3);
            canvas.TextOut(0, Px(p), ValueText(value));
        }
    };
    for (int i = 0; i * e < above; ++i) label(i * e, axes.zeroLine - axes.yScale * i * e);
    for (int i = 0; i * e < below; ++i) label(i * e, axes.zeroLine + axes.yScale * i * e);

    // Marks, group k shorter by 5k pixels.
    const int indexExtent = vertical ? height : width;
    for (const DiagramContext& series : all) {
        for (std::size_t g = 0; g < series.marks.size(); ++g) {
            // Groups beyond the fourth take the fourth's colour.
            const int shade = 64 * static_cast<int>(std::min<std::size_t>(g, 3));
            const auto colour = static_cast<ui::Canvas::Colour>(((255 - shade) << 16) |
                                                                (shade << 8) | shade);
            const int shorter = 5 * static_cast<int>(g);
            for (const std::int32_t m : series.marks[g]) {
                const int p = Px(series.xScale * (static_cast<double>(m) - series.first) + 20);
                if (!(p > 3 && p + 3 < indexExtent - 25)) continue;
                if (vertical) {
                    Pen(canvas, colour, ui::Canvas::PenStyle::Dash);
                    Line(canvas, 5, height - p, width - shorter - 20, height - p);
                    Pen(canvas, colour, ui::Canvas::PenStyle::Solid);
                    Arrow(canvas, width - shorter - 20, height - p, width - shorter - 15,
                          height - p - 3, width - shorter - 15, height - p + 3);
                } else {
                    Pen(canvas, colour, ui::Canvas::PenStyle::Dash);
                    Line(canvas, p, 5, p, height - shorter - 20);
                    Pen(canvas, colour, ui::Canvas::PenStyle::Solid);
                    Arrow(canvas, p, height - shorter - 20, p - 3, height - shorter - 15, p + 3,
                          height - shorter - 15);
                }
            }
        }
    }

    image.Picture().Draw(0, 0, canvas);
}

void TDiaForm::DrawSonogram(DiagramContext& series, ui::Image& image, bool rebuild) {
    if (series.frames.empty()) throw Failure("рисовать нечего - сонограммы не будет");
    if (rebuild || !series.bitmap) {
        const int width = image.Width(), height = image.Height();
        series.bitmap = ui::MakeCanvas(width, height);
        series.ownsBitmap = true;
        ui::Canvas& bitmap = *series.bitmap;
        bitmap.Fill(kWhite);
        const float largest = LargestElement(series, false);
        series.xScale = static_cast<float>(width - 25) / (series.last - series.first + 1);
        const float range = series.fixedRange ? series.fixedMax - series.fixedMin : largest;
        const auto rows = series.frames[0].size();
        series.yScale = rows == 0 ? 0.0f : static_cast<float>(height - 25) / rows;
        // A sonogram of zeros without a fixed range is white.
        RenderFrames(bitmap, series, [&](float element) {
            return range == 0 ? kWhite : Grey(element, range);
        });
        FrameMarks(bitmap, series, 5);
    }
    image.Picture().Draw(0, 0, *series.bitmap);
}

void TDiaForm::DrawTrajectory(DiagramContext& series, ui::Image& image, bool rebuild) {
    if (series.frames.empty()) throw Failure("рисовать нечего - траектории не будет");
    if (rebuild || !series.bitmap) {
        const auto columns = static_cast<double>(series.frames.size());
        const auto rows = static_cast<double>(series.frames[0].size());
        const double cell = rows == 0 ? 0.0
                                      : std::min((image.Width() - 25) / columns,
                                                 (image.Height() - 25) / rows);
        series.bitmap = ui::MakeCanvas(Px(columns * cell + 25), Px(rows * cell + 25));
        series.ownsBitmap = true;
        ui::Canvas& bitmap = *series.bitmap;
        float range = series.fixedRange ? series.fixedMax - series.fixedMin
                                        : LargestElement(series, true);
        if (range == 0) range = 1;
        series.xScale = static_cast<float>(bitmap.Width() - 25) / (series.last - series.first + 1);
        series.yScale = rows == 0 ? 0.0f : static_cast<float>((bitmap.Height() - 25) / rows);
        bitmap.Fill(kWhite);
        image.Picture().Fill(kWhite);
        RenderFrames(bitmap, series, [&](float element) {
            return element < 0 ? kRed : Grey(std::fabs(element), range);
        });
        const double base = bitmap.Height() - 20;
        bitmap.SetPen(kPathCell);
        bitmap.SetPenStyle(ui::Canvas::PenStyle::Solid);
        bitmap.SetBrush(kPathCell);
        for (std::size_t i = 0; i + 1 < series.values.size(); i += 2) {
            const double x = 20 + series.values[i] * cell;
            const double y = base - series.values[i + 1] * cell;
            bitmap.Rectangle(Px(x), Px(y - cell), Px(x + cell), Px(y));
        }
        FrameMarks(bitmap, series, 0);
    }
    image.Picture().Draw(0, 0, *series.bitmap);
}

void TDiaForm::DrawSimpleCurve(const std::vector<float>& values, ui::Image& image, int a, int b) {
    if (values.empty() || a < 0 || b < a || static_cast<std::size_t>(b) >= values.size())
        throw Failure("рисовать нечего - диаграммы не будет");
    const int width = image.Width(), height = image.Height();
    const auto [lo, hi] = ValueRange(values.begin(), values.end());
    const float xScale = static_cast<float>(width - 10) / (b - a + 1);
    const float yScale = ValueScale(height - 10, static_cast<double>(hi) - lo);
    const float zero = hi * yScale + 5;

    ui::Canvas& canvas = image.Picture();
    canvas.Fill(kWhite);
    Pen(canvas, kBlack, ui::Canvas::PenStyle::Solid);
    Line(canvas, 5, zero, width - 5, zero);
    Curve(canvas, kBlue, values, a, b, xScale, yScale, zero, 5,
          [](double u, double v) { return std::pair(u, v); });

    ui::Canvas& strip = Words.Picture();
    strip.Fill(kWhite);
    strip.SetFont(kBlack, kLabelHeight);
    const std::int64_t step = IndexStep(b - a);
    for (std::int64_t t = a / step * step + step; t < b; t += step) {
        const int x = Px(static_cast<double>(t - a) * xScale + 5);
        Pen(canvas, kGrey, ui::Canvas::PenStyle::Dot);
        Line(canvas, x, 5, x, height - 10);
        Pen(strip, kGrey, ui::Canvas::PenStyle::Solid);
        Arrow(strip, x, 0, x - 3, 5, x + 3, 5);
        strip.TextOut(x, 7, std::to_string(t));
    }
}

void TDiaForm::DrawImage(const std::vector<PixelRGB>& pixels, int width, int height,
                         ui::Image& image) {
    if (pixels.empty()) throw Failure("рисовать нечего - рисунка не будет");
    if (width < 0 || height < 0 ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > pixels.size())
        throw Failure("неверно обозначены размеры рисунка");
    ui::Canvas& canvas = image.Picture();
    canvas.Fill(kWhite);
    canvas.HatchedFrame(4, 4, width + 6, height + 6, kGrey);
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            const PixelRGB& pixel = pixels[static_cast<std::size_t>(width) * i + j];
            const DiagramColour colour = pixel.red + 256u * pixel.green + 65536u * pixel.blue;
            canvas.SetPixel(j + 5, height - i + 4, CanvasColour(colour));
        }
    }
}
