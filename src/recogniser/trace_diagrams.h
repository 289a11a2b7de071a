#pragma once

#include <memory>
#include <vector>

#include "recogniser/engine.h"
#include "ui/canvas.h"

inline constexpr int kTraceImageWidth = 817;
inline constexpr int kImage1Height = 185;  // Image1 at (0, 160)
inline constexpr int kImage2Height = 181;  // Image2 at (0, 348)

// Draws the chosen channels of the engine's present run into a new picture
// of width x height; null when there is nothing to draw (no channel, or no
// channel chosen), so that the image keeps its picture. Numbers outside the
// engine's channels are not drawn. Only reads the engine, so it may run on
// the thread that feeds it.
std::unique_ptr<ui::Canvas> DrawTraceChannels(const Engine& engine,
                                              const std::vector<int>& channels, int width,
                                              int height);

// The two diagrams of a word end: channels {0, 3, 5, 7, 8} for Image1 and
// {1, 2, 4, 6} for Image2, each at its stated size.
struct TracePictures {
    std::shared_ptr<ui::Canvas> image1;
    std::shared_ptr<ui::Canvas> image2;
};
TracePictures DrawTracePictures(const Engine& engine);

// A border: a dashed vertical line over the plot height at column x and a
// solid triangle whose tip touches its lower end. Leaves the pen solid, in
// `colour`.
void DrawBorderMarker(int x, ui::Canvas& bitmap, ui::Canvas::Colour colour);
