// The diagram window as the Qt renderer draws it (offscreen): every control
// at its stated place and in its stated font, and screenshots of the speech,
// sonogram and robot pages after the commands that fill them.

#include <gtest/gtest.h>

#include <QImage>
#include <QScrollArea>
#include <string>

#include "diagram_session.h"
#include "ui/qt/form_window.h"
#include "ui_qt/stated_looks.h"

namespace {

TEST(DiaFormWindow, ShowsEveryControlAsStated) {
    InstallQtCanvas();
    TDiaForm form;
    ExpectStatedLooks(form);
}

class DiaFormScreenshots : public DiagramSessionTest {
  protected:
    // The espeak-ng digits as samples of file 0 of list 0.
    void LoadRecording() {
        Run("create speechlist l");
        Run("create speechfile in speechlist 0 w");
        Run("load speech " + std::string(TAMR_TEST_DATA) + "/digits/reference_voice.wav 0 0");
        Run("convert speech 0 0 1 2");
    }

    // The window as shown after the commands: no part of it scrolls, each
    // control stands where its table says, and the picture is saved.
    void Shoot(int page, const std::string& name) {
        EXPECT_EQ(Form().Diagrams.ActivePage(), page);
        window.show();
        EXPECT_EQ(qobject_cast<QScrollArea*>(window.centralWidget()), nullptr);
        ExpectStatedLooks(window);
        EXPECT_EQ(Form().Diagrams.ActivePage(), page);
        SaveScreenshot(window, name);
    }

    ui::qt::FormWindow window{Form()};
};

TEST_F(DiaFormScreenshots, SpeechPage) {
    LoadRecording();
    Run("create energy in speechfile 0 0 e");
    Run("create diff in speechfile 0 0 d");
    Run("diff speech 0 0 0 1");
    Run("pseudoenergy speech 0 0 0 0 2 256 100");
    EXPECT_EQ(Run("diagram speech up 0 0"), std::vector<std::string>{});
    EXPECT_EQ(Run("diagram energy down 0 0 0"), std::vector<std::string>{});
    Shoot(0, "dia_form_speech");
}

TEST_F(DiaFormScreenshots, SonogramPage) {
    LoadRecording();
    Run("create diff in speechfile 0 0 d");
    Run("diff speech 0 0 0 1");
    Run("create spectrum in speechfile 0 0 s");
    Run("compute spectrum 0 0 0 0 1 8 100");
    Run("convert spectrum 0 0 0 1 2");
    for (const char* line :
         {"diagram speech cross 0 0", "diagram sonogram realspectrum cross 0 0 0",
          "diagram realspectrum cross 0 0 0", "diagram trend realspectrum cross 0 0 0"})
        EXPECT_EQ(Run(line), std::vector<std::string>{}) << line;
    Form().CrossSonogram.MouseDown(300, 200);
    Shoot(3, "dia_form_sonogram");
    // The sonogram is drawn where the window shows it, not blank and not
    // out of view.
    const QWidget* view = window.View(Form().CrossSonogram);
    ASSERT_NE(view, nullptr);
    const QImage shown =
        window.grab(QRect(view->mapTo(&window, QPoint(0, 0)), view->size())).toImage();
    // Shades of grey below white: the spectrum's energy, not the red cursor.
    int shaded = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            shaded += qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) &&
                      qRed(pixel) < 240;
        }
    }
    EXPECT_GT(shaded, shown.width() * shown.height() / 100);
}

TEST_F(DiaFormScreenshots, RobotPage) {
    EXPECT_EQ(Run("draw scorbot"), std::vector<std::string>{});
    Shoot(6, "dia_form_robot");
}

}  // namespace
