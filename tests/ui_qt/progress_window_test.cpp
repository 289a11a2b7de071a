// The progress window as its table states it, and during a batch: shown
// without taking the keyboard from the console, its Stop button in sight.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <memory>

#include "dispatch/workbench.h"
#include "qt_support.h"
#include "speech/speech_file_list.h"
#include "stated_looks.h"
#include "texts/text_files.h"
#include "ui/qt/desktop.h"

namespace {

class ProgressWindowTest : public ::testing::Test {
  protected:
    ProgressWindowTest() {
        TestApplication();
        desktop = std::make_unique<ui::qt::Desktop>(
            w.application, std::vector<ui::Form*>{&w.console, &w.progress});
        bench.Start();
        QCoreApplication::processEvents();
    }

    ui::qt::FormWindow& Window(const ui::Form& form) { return *desktop->Window(form); }

    Workbench bench;
    Workspace& w = bench.workspace;
    std::unique_ptr<ui::qt::Desktop> desktop;
};

TEST_F(ProgressWindowTest, TheWindowHasItsStatedLooks) {
    for (const ui::Control* control : ui::AllControls(w.progress))
        EXPECT_TRUE(control->Appearance().geometry.has_value()) << control->Name();
    ExpectStatedLooks(w.progress);
}

TEST_F(ProgressWindowTest, ABatchShowsItBorderlessWithStopInSight) {
    ScratchDir dir;
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        std::filesystem::copy_file(std::string(TAMR_TEST_DATA) + "/speech/speech16.wav",
                                   dir.File(name));
    w.console.EnterLine("create speechlist записи");
    w.console.EnterLine("multiload speech " + dir.File("") + " *.wav 0");
    w.console.EnterLine("multiconvert speech 0 1 2");
    ASSERT_EQ(w.speechFileLists.at(0)->files.size(), 3u);
    ui::qt::FormWindow& progress = Window(w.progress);

    // Looked at when the batch names its second file (the window repaints
    // at the batch's pace, which a batch of three short files may outrun).
    bool seen = false;
    QImage shot;
    const int watch = w.progress.Prediction.Subscribe([&](ui::Control&, ui::Change) {
        if (seen || !progress.isVisible() || w.progress.Prediction.Caption() != "файл 2 из 3")
            return;
        seen = true;
        shot = progress.grab().toImage();
        SaveScreenshot(progress, "progress_window_batch");
    });
    w.console.EnterLine("multidiff speech 0 2");
    w.progress.Prediction.Unsubscribe(watch);

    ASSERT_TRUE(seen);
    // The offscreen platform activates every window it shows; a desktop's
    // window manager leaves the keyboard with the console.
    EXPECT_TRUE(progress.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(progress.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(shot.size(), QSize(776, 97));
    // The Stop button lies inside the window, its caption drawn.
    const auto* stop = qobject_cast<QPushButton*>(progress.View(w.progress.StopB));
    ASSERT_NE(stop, nullptr);
    const QRect button(stop->mapTo(&progress, QPoint(0, 0)), stop->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), shot.size()).contains(button));
    int dark = 0;
    for (int y = button.top(); y <= button.bottom(); ++y)
        for (int x = button.left(); x <= button.right(); ++x)
            dark += qGray(shot.pixel(x, y)) < 80 ? 1 : 0;
    EXPECT_GT(dark, 20);
    EXPECT_FALSE(progress.isVisible());  // after the batch
}

}  // namespace
