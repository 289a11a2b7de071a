// The attach editor as the Qt renderer draws it (offscreen), filled by
// "edit attach" from a real recording and its attach file.

#include <gtest/gtest.h>

#include <QScrollArea>
#include <string>

#include "dispatch/console_session.h"
#include "speech/voice_file_data.h"
#include "ui/qt/form_window.h"
#include "ui/qt/image_canvas.h"
#include "ui_qt/qt_support.h"
#include "ui_qt/stated_looks.h"

namespace {

class VoiceFileDataWindow : public ConsoleSessionTest {
  protected:
    VoiceFileDataWindow() {
        TestApplication();
        ui::qt::InstallImageCanvas();
    }
};

TEST_F(VoiceFileDataWindow, ShowsTheEditedFileAsStated) {
    Run("create speechlist l");
    Run("create speechfile in speechlist 0 w");
    Run("load speech " + std::string(TAMR_TEST_DATA) + "/digits/reference_voice.wav 0 0");
    EXPECT_EQ(Run("edit attach 0 0"), std::vector<std::string>{});
    TVoiceFileData& form = *bench.workspace.voiceFileData;
    ASSERT_EQ(form.Words.RowCount(), 11);

    ui::qt::FormWindow window(form);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(qobject_cast<QScrollArea*>(window.centralWidget()), nullptr);
    ExpectStatedLooks(window);
    SaveScreenshot(window, "voice_file_data");
}

}  // namespace
