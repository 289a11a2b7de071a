#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace ui {

// A surface to draw on: a pen for lines and outlines, a brush for fills, a
// font for text, and single pixels. Coordinates are pixels from the top left
// corner; a rectangle or an ellipse given by (left, top, right, bottom)
// covers the columns left to right - 1 and the rows top to bottom - 1.
// Colours are 0xRRGGBB. A toolkit supplies the implementation.
class Canvas {
  public:
    using Colour = std::uint32_t;
    // What Pixel returns outside the surface.
    static constexpr Colour kNoColour = 0xFFFFFFFF;

    virtual ~Canvas() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    virtual void SetPen(Colour colour, int width = 1) = 0;
    // The pattern of the pen's lines; SetPen leaves it as it is.
    enum class PenStyle { Solid, Dot, Dash };
    virtual void SetPenStyle(PenStyle style) = 0;
    virtual void SetBrush(Colour colour) = 0;
    // Rectangles and ellipses are then outlined only.
    virtual void ClearBrush() = 0;
    virtual void SetFont(Colour colour, int pixelSize, bool bold = false) = 0;

    // Paints the whole surface in one colour.
    virtual void Fill(Colour colour) = 0;
    virtual void MoveTo(int x, int y) = 0;
    // A line in the pen from the current point to (x, y), which becomes the
    // current point.
    virtual void LineTo(int x, int y) = 0;
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    // Text in code page 1251, its top left corner at (x, y).
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    // A one-pixel frame along the edge of the rectangle, painted through a
    // diagonal cross-hatch in `colour` (the pixels between the hatch lines
    // stay as they were).
    virtual void HatchedFrame(int left, int top, int right, int bottom, Colour colour) = 0;
    // Copies the whole of `source` with its top left corner at (x, y).
    virtual void Draw(int x, int y, const Canvas& source) = 0;

    virtual Colour Pixel(int x, int y) const = 0;
    // Ignored outside the surface.
    virtual void SetPixel(int x, int y, Colour colour) = 0;

    // Called after every drawing operation, so that a picture can tell its
    // renderer to show the new content.
    std::function<void()> OnChange;

  protected:
    void Changed() {
        if (OnChange) OnChange();
    }
};

// Makes a canvas of the given size; the toolkit in use installs it.
using CanvasFactory = std::function<std::unique_ptr<Canvas>(int width, int height)>;
void SetCanvasFactory(CanvasFactory factory);
// Throws std::logic_error when no toolkit has installed a factory.
std::unique_ptr<Canvas> MakeCanvas(int width, int height);

// The colours the pictures are drawn in.
namespace paint {
inline constexpr Canvas::Colour kWhite = 0xFFFFFF;
inline constexpr Canvas::Colour kBlack = 0x000000;
inline constexpr Canvas::Colour kGrey = 0x808080;
inline constexpr Canvas::Colour kNavy = 0x000080;
inline constexpr Canvas::Colour kBlue = 0x0000FF;
inline constexpr Canvas::Colour kRed = 0xFF0000;
}  // namespace paint

}  // namespace ui
