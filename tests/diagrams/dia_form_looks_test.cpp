// The diagram window's stated looks, checked against the rules the window
// is drawn by rather than row by row: everything placed inside its parent,
// pictures as large as their places, labels in their bold face, and the
// sonogram page's diagrams lined up for the cross-hair.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "diagrams/dia_form.h"
#include "ui/look.h"

namespace {

// A page's client area inside the 1006-pixel page control; the form's, a
// 1014 x 718 window less a 4-pixel frame and a 26-pixel caption bar.
constexpr int kPageWidth = 998, kPageHeight = 613;
constexpr int kClientWidth = 1006, kClientHeight = 718 - 8 - 26;

// The page edges a few controls overstep by a pixel or three and are cut at:
// the spectrum page's scroll bar starts left of it, the sonogram page's
// wide diagrams end right of it.
bool Overhangs(const std::string& name) {
    for (const char* overhanging :
         {"SignalZoom", "CrossSignal", "CrossZoom", "CrossSonogram", "CrossTrend"})
        if (name == overhanging) return true;
    return false;
}

void ExpectInside(const ui::Control& parent, int width, int height) {
    for (const ui::Control* control : ui::ChildrenOf(parent)) {
        const ui::Geometry& g = *control->Appearance().geometry;
        if (g.align != ui::Align::None) continue;
        const int slack = Overhangs(control->Name()) ? 3 : 0;
        EXPECT_GE(g.left, -slack) << control->Name();
        EXPECT_GE(g.top, 0) << control->Name();
        EXPECT_LE(g.left + g.width, width + slack) << control->Name();
        EXPECT_LE(g.top + g.height, height) << control->Name();
    }
}

TEST(DiaFormLooks, EveryControlStandsInsideItsParent) {
    const TDiaForm form;
    for (const ui::Control* control : ui::AllControls(form))
        EXPECT_TRUE(control->Appearance().geometry.has_value()) << control->Name();
    ExpectInside(form, kClientWidth, kClientHeight);
    ExpectInside(form.Diagrams, kPageWidth, kPageHeight);
    const ui::Geometry& box = *form.GroupBox1.Appearance().geometry;
    ExpectInside(form.GroupBox1, box.width, box.height);

    const std::vector<ui::Geometry> placed =
        ui::Arrange(form.Controls(), kClientWidth, kClientHeight);
    EXPECT_EQ(placed[0], (ui::Geometry{0, 0, kClientWidth, 641, ui::Align::Top}));
}

// A picture is drawn at its own size: a place of another size would cut it
// or leave a band the plotters never paint.
TEST(DiaFormLooks, PicturesFillTheirPlaces) {
    const TDiaForm form;
    for (const ui::Control* control : ui::AllControls(form)) {
        const auto* image = dynamic_cast<const ui::Image*>(control);
        if (image == nullptr) continue;
        const ui::Geometry& g = *image->Appearance().geometry;
        EXPECT_EQ(g.width, image->Width()) << image->Name();
        EXPECT_EQ(g.height, image->Height()) << image->Name();
    }
}

TEST(DiaFormLooks, LabelsAndTheStartButtonAreBoldSixteenPixels) {
    const TDiaForm form;
    std::vector<const ui::Control*> bold{&form.Button1};
    for (const ui::Control* control : ui::AllControls(form))
        if (dynamic_cast<const ui::Label*>(control)) bold.push_back(control);
    EXPECT_EQ(bold.size(), 15u);
    for (const ui::Control* control : bold) {
        ASSERT_TRUE(control->Appearance().font.has_value()) << control->Name();
        EXPECT_EQ(control->Appearance().font->pixelSize, 16) << control->Name();
        EXPECT_TRUE(control->Appearance().font->bold) << control->Name();
    }
}

// A click on the sonogram draws lines across the signal, the frame curve
// and the trend at the same x or y, so these must line up with it.
TEST(DiaFormLooks, SonogramPageDiagramsShareTheCrossHairsLines) {
    const TDiaForm form;
    const ui::Geometry sonogram = *form.CrossSonogram.Appearance().geometry;
    for (const ui::Image* image : {&form.CrossSignal, &form.CrossTrend}) {
        const ui::Geometry& g = *image->Appearance().geometry;
        EXPECT_EQ(g.left, sonogram.left) << image->Name();
        EXPECT_LE(std::abs(g.width - sonogram.width), 1) << image->Name();
    }
    const ui::Geometry& spectrum = *form.CrossSpectrum.Appearance().geometry;
    EXPECT_EQ(spectrum.top, sonogram.top);
    EXPECT_EQ(spectrum.height, sonogram.height);
    EXPECT_LE(spectrum.left + spectrum.width, sonogram.left);
}

}  // namespace
