#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "qt_support.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/qt/desktop.h"
#include "ui/qt/image_canvas.h"

namespace {

constexpr ui::Canvas::Colour kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000,
                             kBlue = 0x0000FF, kGreen = 0x00FF00;

TEST(ImageCanvas, ShapesCoverThePixelsTheyName) {
    ui::qt::ImageCanvas canvas(40, 30);
    EXPECT_EQ(canvas.Pixel(0, 0), kWhite);
    canvas.SetPen(kRed);
    canvas.SetBrush(kBlue);
    canvas.Rectangle(2, 3, 10, 8);  // columns 2..9, rows 3..7
    struct Case {
        int x, y;
        ui::Canvas::Colour colour;
    };
    for (const Case& c :
         {Case{2, 3, kRed}, Case{9, 7, kRed}, Case{9, 3, kRed}, Case{5, 5, kBlue},
          Case{10, 8, kWhite}, Case{10, 5, kWhite}, Case{5, 8, kWhite}, Case{1, 3, kWhite}}) {
        EXPECT_EQ(canvas.Pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
    }

    canvas.ClearBrush();
    canvas.SetPen(kBlack);
    canvas.Rectangle(2, 3, 10, 8);  // an outline leaves the inside alone
    EXPECT_EQ(canvas.Pixel(2, 3), kBlack);
    EXPECT_EQ(canvas.Pixel(5, 5), kBlue);

    canvas.SetBrush(kGreen);
    canvas.Ellipse(20, 10, 40, 30);
    EXPECT_EQ(canvas.Pixel(30, 20), kGreen);
    EXPECT_EQ(canvas.Pixel(20, 10), kWhite);  // the box's corner is outside the ellipse
    EXPECT_EQ(canvas.Pixel(30, 10), kBlack);  // its top edge touches the box

    canvas.MoveTo(0, 25);
    canvas.LineTo(15, 25);
    EXPECT_EQ(canvas.Pixel(0, 25), kBlack);
    EXPECT_EQ(canvas.Pixel(15, 25), kBlack);
    EXPECT_EQ(canvas.Pixel(16, 25), kWhite);
    EXPECT_EQ(canvas.Pixel(7, 24), kWhite);

    canvas.SetPixel(39, 0, 0x123456);
    EXPECT_EQ(canvas.Pixel(39, 0), 0x123456u);
    canvas.SetPixel(40, 0, kBlack);  // outside: ignored
    EXPECT_EQ(canvas.Pixel(40, 0), ui::Canvas::kNoColour);
    EXPECT_EQ(canvas.Pixel(-1, 5), ui::Canvas::kNoColour);

    canvas.Fill(kWhite);
    EXPECT_EQ(canvas.Pixel(5, 5), kWhite);

    // A picture of no pixels takes every operation and shows nothing.
    ui::qt::ImageCanvas empty(0, 0);
    empty.Rectangle(0, 0, 5, 5);
    empty.MoveTo(0, 0);
    empty.LineTo(3, 3);
    empty.SetPixel(0, 0, kRed);
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Pixel(0, 0), ui::Canvas::kNoColour);
}

TEST(ImageCanvas, TextIsDrawnBelowAndRightOfItsPoint) {
    TestApplication();  // fonts
    ui::qt::ImageCanvas canvas(60, 40);
    canvas.SetFont(kBlack, 16, true);
    canvas.TextOut(10, 10, "Ж");
    int inside = 0, outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            (x >= 10 && y >= 10 && x < 30 && y < 30 ? inside : outside) +=
                canvas.Pixel(x, y) != kWhite;
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);
}

class PictureForm : public ui::Form {
  public:
    PictureForm() : ui::Form("PictureForm", "Picture", 0, 0, 120, 80) { AddControl(Picture); }
    ui::Image Picture{"Picture", 32, 16};
};

TEST(ImageView, ShowsWhatIsDrawnAfterTheEventsAreProcessed) {
    TestApplication();
    ui::Application application;
    PictureForm form;
    ui::qt::Desktop desktop(application, {&form});
    auto* label = qobject_cast<QLabel*>(desktop.Window(form)->View(form.Picture));
    ASSERT_NE(label, nullptr);

    ui::Canvas& canvas = form.Picture.Picture();
    canvas.SetPen(kRed);
    canvas.SetBrush(kRed);
    canvas.Rectangle(0, 0, 8, 8);
    canvas.SetPixel(31, 15, kBlue);
    QCoreApplication::processEvents();
    const QImage shown = label->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(32, 16));
    EXPECT_EQ(shown.pixel(4, 4) & 0xFFFFFF, kRed);
    EXPECT_EQ(shown.pixel(31, 15) & 0xFFFFFF, kBlue);
    EXPECT_EQ(shown.pixel(20, 4) & 0xFFFFFF, kWhite);
}

}  // namespace
