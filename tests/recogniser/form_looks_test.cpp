// The recogniser's four windows as their models state them: the stated
// client areas, frames, fonts and colours, the diagrams at the places their
// drawing expects, and a fixed layout in which every control fits.

#include <gtest/gtest.h>

#include "recogniser/main_form.h"
#include "recogniser/trace_diagrams.h"
#include "support/fixed_layout.h"

namespace {

struct FormLooksTest : ::testing::Test {
    ui::Application application;
    TMainForm form{application};
};

TEST_F(FormLooksTest, WindowsHaveTheirStatedAreasFramesFontsAndColours) {
    struct Row {
        const ui::Form& window;
        int width, height;
        ui::BorderStyle border;
    };
    for (const Row& row : {Row{form, 1016, 574, ui::BorderStyle::Sizeable},
                           Row{form.LoginF, 344, 103, ui::BorderStyle::None},
                           Row{form.DForm, 250, 350, ui::BorderStyle::None},
                           Row{form.EnterWordForm, 423, 117, ui::BorderStyle::None}}) {
        const std::string& name = row.window.Name();
        EXPECT_TRUE(row.window.ClientSized) << name;
        EXPECT_EQ(row.window.Width(), row.width) << name;
        EXPECT_EQ(row.window.Height(), row.height) << name;
        EXPECT_EQ(row.window.Border, row.border) << name;
        ASSERT_TRUE(row.window.Appearance().font) << name;
        EXPECT_EQ(row.window.Appearance().font->charset, ui::Charset::Russian) << name;
    }
    const ui::Font window{"Arial", 11, true, ui::Charset::Russian, ui::kBlack};
    EXPECT_EQ(form.Appearance().font, window);
    EXPECT_EQ(form.EnterWordForm.Appearance().background, ui::kOlive);
    EXPECT_EQ(form.Pager.Appearance().geometry, (ui::Geometry{0, 0, 0, 0, ui::Align::Client}));
    EXPECT_EQ(form.Image1.Appearance().geometry,
              (ui::Geometry{0, 160, kTraceImageWidth, kImage1Height}));
    EXPECT_EQ(form.Image2.Appearance().geometry,
              (ui::Geometry{0, 348, kTraceImageWidth, kImage2Height}));
    // The pictures are drawn at the size of their images.
    EXPECT_EQ(form.Image1.Width(), 817);
    EXPECT_EQ(form.Image1.Height(), 185);
    EXPECT_EQ(form.Image2.Height(), 181);
}

TEST_F(FormLooksTest, EveryControlFitsItsWindowWithoutOverlapping) {
    for (const ui::Form* window :
         {static_cast<ui::Form*>(&form), static_cast<ui::Form*>(&form.LoginF),
          static_cast<ui::Form*>(&form.DForm), static_cast<ui::Form*>(&form.EnterWordForm)}) {
        SCOPED_TRACE(window->Name());
        fixed_layout::ExpectFixedLayout(*window);
    }
}

// Each labelled field has its label: the hypotheses above their memo, the
// state and message fields before them.
TEST_F(FormLooksTest, FieldsHaveTheirLabels) {
    struct Row {
        const ui::Label& label;
        const ui::Control& field;
        const char* caption;
        bool above;
    };
    for (const Row& row : {Row{form.StateLabel, form.State, "Состояние: ", false},
                           Row{form.MsgLabel, form.Msg, "Сообщение: ", false},
                           Row{form.HypLabel, form.HypMemo, "Гипотезы: ", true}}) {
        const ui::Geometry label = *row.label.Appearance().geometry;
        const ui::Geometry field = *row.field.Appearance().geometry;
        EXPECT_EQ(row.label.Caption(), row.caption);
        if (row.above) {
            EXPECT_EQ(label.left, field.left) << row.caption;
            EXPECT_LT(label.top, field.top) << row.caption;
            EXPECT_GE(label.top, field.top - 20) << row.caption;
        } else {
            EXPECT_EQ(label.top, field.top) << row.caption;
            EXPECT_LT(label.left, field.left) << row.caption;
        }
    }
}

}  // namespace
