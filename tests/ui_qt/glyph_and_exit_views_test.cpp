// The run buttons' glyph, the speed buttons' pictures and hints, and the
// edit's end of editing, as the Qt views show and report them.

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

#include "qt_support.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/qt/desktop.h"

namespace {

class RunButtonsForm : public ui::Form {
  public:
    RunButtonsForm() : ui::Form("RunButtonsForm", "Runs", 0, 0, 400, 120) {
        AddControls({&Field, &Other, &Listen, &Plain});
    }
    ui::Edit Field{"Field"};
    ui::Edit Other{"Other"};
    ui::Button Listen{"Listen", "Прослушивание"};
    ui::Button Plain{"Plain", "Открыть"};
};

class GlyphAndExitViewsTest : public ::testing::Test {
  protected:
    GlyphAndExitViewsTest() { form.Show(); }
    template <class View>
    View& ViewOf(const ui::Control& control) {
        return *qobject_cast<View*>(desktop.Window(form)->View(control));
    }

    // The mean column of the glyph's green in the button as drawn, or -1
    // where none is drawn.
    double GlyphColumn(const ui::Button& button) {
        const QImage image = ViewOf<QPushButton>(button).grab().toImage();
        double sum = 0;
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.green() > 90 && c.red() < 60 && c.blue() < 60) {
                    sum += x;
                    ++count;
                }
            }
        }
        return count == 0 ? -1 : sum / count;
    }

    QApplication& qt = TestApplication();
    ui::Application application;
    RunButtonsForm form;
    ui::qt::Desktop desktop{application, {&form}};
};

TEST_F(GlyphAndExitViewsTest, TheGlyphStandsOnTheSideTheButtonSays) {
    // A button never given a side keeps its plain look.
    EXPECT_EQ(GlyphColumn(form.Listen), -1);
    EXPECT_EQ(GlyphColumn(form.Plain), -1);

    const double middle = ViewOf<QPushButton>(form.Listen).width() / 2.0;
    form.Listen.SetGlyphRight(false);
    const double left = GlyphColumn(form.Listen);
    ASSERT_GE(left, 0);
    EXPECT_LT(left, middle);
    form.Listen.SetGlyphRight(true);
    EXPECT_GT(GlyphColumn(form.Listen), middle);
    EXPECT_EQ(ViewOf<QPushButton>(form.Listen).text(), Q("Прослушивание"));
    form.Listen.SetGlyphRight(false);
    EXPECT_DOUBLE_EQ(GlyphColumn(form.Listen), left);
    EXPECT_EQ(GlyphColumn(form.Plain), -1);
}

// Enter and the focus leaving the field end the editing; typing does not.
TEST_F(GlyphAndExitViewsTest, EnterAndFocusLeavingCommitTheEdit) {
    std::vector<std::string> committed;
    form.Field.OnExit = [&] { committed.push_back(form.Field.Text()); };
    auto& field = ViewOf<QLineEdit>(form.Field);

    Type(&field, "25");
    EXPECT_TRUE(committed.empty());
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(committed, std::vector<std::string>{"25"});

    Type(&field, "0");
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&field, &leave);
    EXPECT_EQ(committed, (std::vector<std::string>{"25", "250"}));
}

const ui::StatedLook kSpeedButtonLooks[] = {
    {"OpenScript", ui::At(48, 8, 41, 25)},
    {"SaveScript", ui::At(96, 8, 41, 25)},
};

// Speed buttons without a caption: one with the glyph its model draws, one
// without.
class SpeedButtonsForm : public ui::Form {
  public:
    SpeedButtonsForm() : ui::Form("SpeedButtonsForm", "Speed", 0, 0, 200, 60) {
        Drawn.Hint = "Открыть скрипт";
        Drawn.DrawGlyph = [](ui::Canvas& canvas) { canvas.Fill(0x808000); };
        AddControls({&Drawn, &Bare});
        ui::ApplyLooks(*this, kSpeedButtonLooks);
    }
    ui::Button Drawn{"OpenScript", ""};
    ui::Button Bare{"SaveScript", ""};
};

// A speed button shows its picture and tells its purpose in the tool tip;
// its name, a word of the program's code, is never shown.
TEST(SpeedButtonViews, ShowTheirGlyphAndHintNeverTheirName) {
    TestApplication();
    ui::Application application;
    SpeedButtonsForm form;
    form.Show();
    ui::qt::Desktop desktop(application, {&form});
    auto& drawn = *qobject_cast<QPushButton*>(desktop.Window(form)->View(form.Drawn));
    auto& bare = *qobject_cast<QPushButton*>(desktop.Window(form)->View(form.Bare));
    EXPECT_EQ(drawn.text(), "");
    EXPECT_EQ(drawn.toolTip(), Q("Открыть скрипт"));
    EXPECT_EQ(drawn.size(), QSize(41, 25));
    const QImage image = drawn.grab().toImage();
    int olive = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) olive += image.pixelColor(x, y) == QColor(128, 128, 0);
    EXPECT_GT(olive, 20 * 10);
    EXPECT_EQ(bare.text(), "");
    EXPECT_EQ(bare.toolTip(), "");
}

}  // namespace
