// The speaker and dictation forms drawn by the Qt renderer on the offscreen
// platform: each control at its place in its face, nothing cut or hidden,
// and a screenshot of each.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "console/workspace.h"
#include "speechbase/dictation_forms.h"
#include "support/whole_views.h"
#include "ui/qt/form_window.h"
#include "ui/qt/image_canvas.h"
#include "ui_qt/qt_support.h"
#include "ui_qt/stated_looks.h"

namespace {

TEST(DictationFormsViews, BothFormsShowTheirControlsWhole) {
    TestApplication();
    ui::qt::InstallImageCanvas();
    Workspace workspace;
    ui::Image speech{"Speech", 600, 150};
    TDictorForm dictorForm{workspace};
    TDicForm dicForm{workspace, speech};
    dictorForm.PseudonymeEdit.UserType("диктор");
    dicForm.WordL.SetCaption("девять");
    speech.Picture().Fill(0xFFFFFF);
    struct Row {
        ui::Form& form;
        const char* screenshot;
    };
    for (const Row& row : {Row{dictorForm, "dictation_speaker"}, Row{dicForm, "dictation_words"}}) {
        SCOPED_TRACE(row.form.Name());
        row.form.Show();
        ui::qt::FormWindow window(row.form);
        QCoreApplication::processEvents();
        ExpectStatedLooks(window);
        whole_views::ExpectShownWhole(window);
        SaveScreenshot(window, row.screenshot);
        row.form.Hide();
    }
}

}  // namespace
