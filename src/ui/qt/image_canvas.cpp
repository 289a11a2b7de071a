#include "ui/qt/image_canvas.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/qt/qt_text.h"

namespace ui::qt {

namespace {

QColor ToQColor(Canvas::Colour colour) { return QColor::fromRgb(colour & 0xFFFFFF); }

}  // namespace

ImageCanvas::ImageCanvas(int width, int height)
    : image_(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32),
      pen_(QColor(Qt::black), 1),
      brush_(Qt::white),
      fontColour_(Qt::black) {
    image_.fill(Qt::white);
    pen_.setCapStyle(Qt::SquareCap);
    pen_.setJoinStyle(Qt::MiterJoin);
}

void ImageCanvas::SetPen(Colour colour, int width) {
    pen_.setColor(ToQColor(colour));
    pen_.setWidth(std::max(width, 1));
}

void ImageCanvas::SetPenStyle(PenStyle style) {
    switch (style) {
        case PenStyle::Solid:
            pen_.setStyle(Qt::SolidLine);
            break;
        case PenStyle::Dot:
            pen_.setStyle(Qt::DotLine);
            break;
        case PenStyle::Dash:
            pen_.setStyle(Qt::DashLine);
            break;
    }
    // A patterned line ends where it is cut, not a half pixel beyond.
    pen_.setCapStyle(style == PenStyle::Solid ? Qt::SquareCap : Qt::FlatCap);
}

void ImageCanvas::SetBrush(Colour colour) {
    brush_ = ToQColor(colour);
    brushSet_ = true;
}

void ImageCanvas::ClearBrush() { brushSet_ = false; }

void ImageCanvas::SetFont(Colour colour, int pixelSize, bool bold) {
    fontColour_ = ToQColor(colour);
    font_.setPixelSize(std::max(pixelSize, 1));
    font_.setBold(bold);
}

void ImageCanvas::Fill(Colour colour) {
    if (image_.isNull()) return;
    image_.fill(ToQColor(colour));
    Changed();
}

void ImageCanvas::MoveTo(int x, int y) { current_ = QPoint(x, y); }

void ImageCanvas::LineTo(int x, int y) {
    if (image_.isNull()) return;
    {
        QPainter painter(&image_);
        painter.setPen(pen_);
        painter.drawLine(current_, QPoint(x, y));
    }
    current_ = QPoint(x, y);
    Changed();
}

void ImageCanvas::DrawShape(Shape shape, int left, int top, int right, int bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1 || image_.isNull()) return;
    {
        QPainter painter(&image_);
        // A one-pixel outline of a w x h box runs along its last column and
        // row when the rectangle is given one pixel smaller.
        const QRect box(left, top, right - left, bottom - top);
        const QRect outline = box.adjusted(0, 0, -1, -1);
        if (brushSet_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(brush_);
            if (shape == Shape::Rectangle) {
                painter.drawRect(box);
            } else {
                painter.drawEllipse(box);
            }
        }
        painter.setPen(pen_);
        painter.setBrush(Qt::NoBrush);
        if (shape == Shape::Rectangle) {
            painter.drawRect(outline);
        } else {
            painter.drawEllipse(outline);
        }
    }
    Changed();
}

void ImageCanvas::Rectangle(int left, int top, int right, int bottom) {
    DrawShape(Shape::Rectangle, left, top, right, bottom);
}

void ImageCanvas::Ellipse(int left, int top, int right, int bottom) {
    DrawShape(Shape::Ellipse, left, top, right, bottom);
}

void ImageCanvas::TextOut(int x, int y, std::string_view text) {
    if (image_.isNull()) return;
    {
        QPainter painter(&image_);
        painter.setFont(font_);
        painter.setPen(fontColour_);
        const QFontMetrics metrics(font_);
        painter.drawText(QPoint(x, y + metrics.ascent()), FromCp1251(text));
    }
    Changed();
}

void ImageCanvas::HatchedFrame(int left, int top, int right, int bottom, Colour colour) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1 || image_.isNull()) return;
    {
        QPainter painter(&image_);
        const QBrush hatch(ToQColor(colour), Qt::DiagCrossPattern);
        const int width = right - left, height = bottom - top;
        painter.fillRect(left, top, width, 1, hatch);
        painter.fillRect(left, bottom - 1, width, 1, hatch);
        painter.fillRect(left, top, 1, height, hatch);
        painter.fillRect(right - 1, top, 1, height, hatch);
    }
    Changed();
}

void ImageCanvas::Draw(int x, int y, const Canvas& source) {
    if (image_.isNull()) return;
    if (const auto* drawn = dynamic_cast<const ImageCanvas*>(&source)) {
        QPainter painter(&image_);
        painter.drawImage(QPoint(x, y), drawn->image_);
    } else {
        for (int row = 0; row < source.Height(); ++row)
            for (int column = 0; column < source.Width(); ++column)
                if (image_.valid(x + column, y + row))
                    image_.setPixel(x + column, y + row, 0xFF000000u | source.Pixel(column, row));
    }
    Changed();
}

Canvas::Colour ImageCanvas::Pixel(int x, int y) const {
    if (!image_.valid(x, y)) return kNoColour;
    return image_.pixel(x, y) & 0xFFFFFF;
}

void ImageCanvas::SetPixel(int x, int y, Colour colour) {
    if (!image_.valid(x, y)) return;
    image_.setPixel(x, y, 0xFF000000u | (colour & 0xFFFFFF));
    Changed();
}

void InstallImageCanvas() {
    SetCanvasFactory(
        [](int width, int height) { return std::make_unique<ImageCanvas>(width, height); });
}

}  // namespace ui::qt
