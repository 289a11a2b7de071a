#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "ui/canvas.h"

// A colour as the diagrams store it: red in the low byte, then green, then
// blue (red + 256 * green + 65536 * blue).
using DiagramColour = std::uint32_t;

// The colours the commands give their series.
namespace diagram_colours {
inline constexpr DiagramColour kBlack = 0x000000;
inline constexpr DiagramColour kRed = 0x0000FF;
inline constexpr DiagramColour kGreen = 0x008000;
inline constexpr DiagramColour kBlue = 0xFF0000;
inline constexpr DiagramColour kTeal = 0x808000;
inline constexpr DiagramColour kPurple = 0x800080;
}  // namespace diagram_colours

// The canvas's 0xRRGGBB for a diagram colour; every diagram colour reaches a
// canvas through this.
constexpr ui::Canvas::Colour CanvasColour(DiagramColour colour) {
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// One plotted series of a diagram place.
struct DiagramContext {
    // The plotted values, one per index; for a DTW trajectory the path as
    // consecutive (column, row) pairs of matrix cells.
    std::vector<float> values;
    // When set the plotters scale to fixedMax .. fixedMin instead of the
    // range of the data.
    bool fixedRange = false;
    float fixedMax = 0.0f;
    float fixedMin = 0.0f;
    // Pen of the curve; its inverse colours the marks of sonograms and
    // trajectories.
    DiagramColour color = 0;
    // Written by the plotters: pixels per index step, pixels per value unit
    // (or per frame element), and the pixel of the value 0.
    float xScale = 0.0f;
    float yScale = 0.0f;
    float zeroLine = 0.0f;
    // Groups of indices drawn as marker lines (word borders); group k is
    // drawn 5 * k pixels shorter than group 0.
    std::vector<std::vector<std::int32_t>> marks;
    // The visible span, both ends included.
    std::int32_t first = 0;
    std::int32_t last = 0;
    // Spectrum or feature frames, or the columns of a DTW cost matrix.
    std::vector<std::vector<float>> frames;
    // The frame (for a trend: the frame element) that `values` holds.
    std::int32_t currentFrame = 0;
    // The cached picture of a sonogram or trajectory; `ownsBitmap` is set
    // once the plotter has built it for this series. Shared, so that a copy
    // of a series never leaves a dangling picture behind.
    std::shared_ptr<ui::Canvas> bitmap;
    bool ownsBitmap = false;
};

// A curve of all the values, shown whole, in one colour.
inline DiagramContext CurveOf(std::span<const float> values, DiagramColour colour) {
    DiagramContext series;
    series.values.assign(values.begin(), values.end());
    series.color = colour;
    series.first = 0;
    series.last = static_cast<std::int32_t>(values.size()) - 1;
    return series;
}
