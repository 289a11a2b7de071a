// The speaker and dictation forms as their models state them: the speaker
// form's texts in Fixedsys, the dictation form a tool window with its word in
// large bold letters, and a fixed layout in which every control fits.

#include <gtest/gtest.h>

#include "console/workspace.h"
#include "speechbase/dictation_forms.h"
#include "support/fixed_layout.h"

namespace {

struct DictationFormsLooksTest : ::testing::Test {
    Workspace workspace;
    ui::Image speech{"Speech", 600, 150};
    TDictorForm dictorForm{workspace};
    TDicForm dicForm{workspace, speech};
};

TEST_F(DictationFormsLooksTest, FormsHaveTheirFontsAndFrames) {
    ASSERT_TRUE(dictorForm.Appearance().font);
    EXPECT_EQ(dictorForm.Appearance().font->family, "Fixedsys");
    // No control of the speaker form has a font of its own.
    for (const ui::Control* control : ui::AllControls(dictorForm))
        EXPECT_FALSE(control->Appearance().font) << control->Name();
    EXPECT_EQ(dicForm.Border, ui::BorderStyle::ToolWindow);
    ASSERT_TRUE(dicForm.WordL.Appearance().font);
    EXPECT_TRUE(dicForm.WordL.Appearance().font->bold);
    EXPECT_GT(dicForm.WordL.Appearance().font->pixelSize, dicForm.Appearance().font->pixelSize);
}

TEST_F(DictationFormsLooksTest, EveryControlFitsItsWindowWithoutOverlapping) {
    for (const ui::Form* form :
         {static_cast<ui::Form*>(&dictorForm), static_cast<ui::Form*>(&dicForm)}) {
        SCOPED_TRACE(form->Name());
        fixed_layout::ExpectFixedLayout(*form);
    }
    // The recording is shown at the size it is drawn at.
    EXPECT_EQ(dicForm.Speech.Appearance().geometry->width, speech.Width());
    EXPECT_EQ(dicForm.Speech.Appearance().geometry->height, speech.Height());
}

}  // namespace
