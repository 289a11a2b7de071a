#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QPoint>

#include "ui/canvas.h"

namespace ui::qt {

// A canvas drawn with QPainter on a QImage, without antialiasing, so that
// shapes cover exactly the pixels the canvas contract names. Text needs a
// running QGuiApplication (its fonts); shapes and pixels do not.
class ImageCanvas : public Canvas {
  public:
    ImageCanvas(int width, int height);

    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }

    void SetPen(Colour colour, int width = 1) override;
    void SetPenStyle(PenStyle style) override;
    void SetBrush(Colour colour) override;
    void ClearBrush() override;
    void SetFont(Colour colour, int pixelSize, bool bold = false) override;

    void Fill(Colour colour) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void TextOut(int x, int y, std::string_view text) override;
    void HatchedFrame(int left, int top, int right, int bottom, Colour colour) override;
    void Draw(int x, int y, const Canvas& source) override;

    Colour Pixel(int x, int y) const override;
    void SetPixel(int x, int y, Colour colour) override;

    const QImage& Image() const { return image_; }

  private:
    enum class Shape { Rectangle, Ellipse };
    void DrawShape(Shape shape, int left, int top, int right, int bottom);

    QImage image_;
    QPen pen_;
    QColor brush_;
    bool brushSet_ = true;
    QFont font_;
    QColor fontColour_;
    QPoint current_;
};

// Makes every ui::Image draw on an ImageCanvas.
void InstallImageCanvas();

}  // namespace ui::qt
