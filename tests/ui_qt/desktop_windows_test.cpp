// The program's windows on a 1280 × 1024 screen: their stated places and
// sizes, the window bar's picture buttons, and screenshots of the windows
// a user works with.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <memory>

#include "dispatch/workbench.h"
#include "qt_support.h"
#include "stated_looks.h"
#include "speech/voice_file_data.h"
#include "speechbase/dictation_forms.h"
#include "support/text.h"
#include "ui/qt/desktop.h"

namespace {

class DesktopWindowsTest : public ::testing::Test {
  protected:
    DesktopWindowsTest() {
        TestApplication();
        desktop = std::make_unique<ui::qt::Desktop>(
            w.application,
            std::vector<ui::Form*>{&w.console, &w.fileListForm, &w.wordForm, &w.textForm,
                                   &w.progress, &w.helpForm, &w.commands, w.voiceFileData.get(),
                                   &w.treeForm, w.dictorForm.get(), w.dicForm.get()});
        bench.Start();
        QCoreApplication::processEvents();
    }

    ui::qt::FormWindow& Window(const ui::Form& form) { return *desktop->Window(form); }
    QRect Frame(const ui::Form& form) { return Window(form).frameGeometry(); }

    Workbench bench;
    Workspace& w = bench.workspace;
    std::unique_ptr<ui::qt::Desktop> desktop;
};

TEST_F(DesktopWindowsTest, StartUpWindowsTakeTheirStatedPlacesInsideTheScreen) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1280, 1024));
    const QRect screen(0, 0, 1280, 1024);
    struct Expected {
        const ui::Form* form;
        QRect frame;
    };
    const Expected shown[] = {
        {&w.console, QRect(0, 202, 806, 298)},
        {&w.helpForm, QRect(0, 536, 894, 211)},  // stated 3 pixels left of the screen
        {&w.treeForm, QRect(669, 81, 367, 616)},
    };
    // The console's bar, in screen pixels.
    QPushButton* first = qobject_cast<QPushButton*>(Window(w.console).View(w.console.WObjects));
    QPushButton* last = qobject_cast<QPushButton*>(Window(w.console).View(w.console.WTree));
    ASSERT_TRUE(first && last);
    const QRect bar(first->mapToGlobal(QPoint(0, 0)),
                    last->mapToGlobal(QPoint(last->width() - 1, last->height() - 1)));
    EXPECT_TRUE(Frame(w.console).contains(bar));
    for (const Expected& window : shown) {
        EXPECT_TRUE(Window(*window.form).isVisible()) << window.form->Name();
        EXPECT_EQ(Frame(*window.form), window.frame) << window.form->Name();
        EXPECT_TRUE(screen.contains(Frame(*window.form))) << window.form->Name();
        if (window.form != &w.console) {
            EXPECT_FALSE(Frame(*window.form).intersects(bar)) << window.form->Name();
        }
    }
    // Windows shown later keep their stated sizes too, the dictionary
    // window's 382 pixels among them; the objects window leaves the
    // console's bar free.
    for (ui::Form* form : {static_cast<ui::Form*>(&w.fileListForm),
                           static_cast<ui::Form*>(&w.wordForm), static_cast<ui::Form*>(&w.progress)}) {
        form->Show();
        QCoreApplication::processEvents();
        EXPECT_EQ(Frame(*form).size(), QSize(form->Width(), form->Height())) << form->Name();
    }
    EXPECT_FALSE(Frame(w.fileListForm).intersects(bar));
}

// The attach editor and the two dictation forms stand in the middle of the
// screen they are shown on, whatever its size; the dictation forms stay on
// top. Every other window stands at its stated place.
TEST_F(DesktopWindowsTest, CentredWindowsStandInTheMiddleOfTheScreen) {
    struct Expected {
        ui::Form* form;
        QRect frame;
        bool onTop;
    };
    const Expected rows[] = {
        {w.voiceFileData.get(), QRect(427, 319, 425, 385), false},
        {w.dictorForm.get(), QRect(431, 289, 417, 445), true},
        {w.dicForm.get(), QRect(320, 372, 640, 280), true},
        {&w.wordForm, QRect(633, 89, 382, 549), false},
    };
    for (const Expected& row : rows) {
        row.form->Show();
        QCoreApplication::processEvents();
        EXPECT_EQ(Frame(*row.form), row.frame) << row.form->Name();
        EXPECT_EQ(Window(*row.form).windowFlags().testFlag(Qt::WindowStaysOnTopHint), row.onTop)
            << row.form->Name();
        row.form->Hide();
    }
}

TEST_F(DesktopWindowsTest, TheWindowBarsArePictureButtonsWithTheWindowsCaptions) {
    struct Bar {
        const ui::Form* form;
        std::vector<const ui::Button*> buttons;
    };
    const TWordForm& words = w.wordForm;
    const Bar bars[] = {
        {&w.console,
         {&w.console.WObjects, &w.console.WDict, &w.console.WText, &w.console.WConsole,
          &w.console.WHelp, &w.console.WDiagram, &w.console.WAttach, &w.console.WTree}},
        {&w.wordForm,
         {&words.WObjects, &words.SpeedButton2, &words.WText, &words.WConsole, &words.WHelp,
          &words.WDiagram, &words.WAttach}},
    };
    const std::vector<std::string> hints = {
        "Файлы и объекты", "Словари",  "Текст",
        "Console",         "Commands", "DiaForm",
        "Дополнительная информация о речевом файле", "TreeForm"};
    for (const Bar& bar : bars) {
        for (std::size_t i = 0; i < bar.buttons.size(); ++i) {
            auto* view = qobject_cast<QPushButton*>(Window(*bar.form).View(*bar.buttons[i]));
            ASSERT_NE(view, nullptr) << bar.buttons[i]->Name();
            EXPECT_EQ(view->size(), QSize(41, 33)) << bar.buttons[i]->Name();
            EXPECT_EQ(view->toolTip(), Q(hints[i])) << bar.buttons[i]->Name();
            EXPECT_TRUE(view->text().isEmpty()) << bar.buttons[i]->Name();
            EXPECT_FALSE(view->icon().isNull()) << bar.buttons[i]->Name();
        }
    }
    SaveScreenshot(Window(w.wordForm), "dictionary_window");
}

// Without a sound output, "Воспроизвести" says so in a message box instead
// of doing nothing.
TEST_F(DesktopWindowsTest, PlayWithoutASoundOutputSaysSo) {
    TVoiceFileData& attach = *w.voiceFileData;
    attach.wavPath = std::string(TAMR_TEST_DATA) + "/speech/speech16.wav";
    setenv("TAMR_AUDIO", "none", 1);  // no sound device at all
    attach.Show();
    QCoreApplication::processEvents();
    auto* play = qobject_cast<QPushButton*>(Window(attach).View(attach.Play));
    ASSERT_NE(play, nullptr);
    QString shown;
    // The box is modal: read it and close it from the event loop it runs.
    QTimer::singleShot(0, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->close();
        }
    });
    play->click();
    unsetenv("TAMR_AUDIO");
    EXPECT_EQ(shown, Q("не получается открыть устройство вывода звука по умолчанию"));
}

TEST_F(DesktopWindowsTest, ScreenshotsOfTheConsoleTheObjectsAndTheProgressOfABatch) {
    w.console.EnterLine("create speechlist записи");
    w.console.EnterLine("help");
    QCoreApplication::processEvents();
    SaveScreenshot(Window(w.console), "console_window");
    w.fileListForm.Show();
    w.fileListForm.Pages.SetActivePage(TFileListForm::kSpeechLists);
    QCoreApplication::processEvents();
    SaveScreenshot(Window(w.fileListForm), "objects_window");

    // The progress window as it stands in the second file of a batch.
    AProgress record("расчет энергии РС", 1);
    record.Begin();
    record.AddStage("расчет энергии", "отсчет");
    record.StartCount(16000);
    record.Current = 6000;
    w.progressController->ShowBatchFile(2, 3);
    w.progressController->Update(record);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Window(w.progress).isVisible());
    SaveScreenshot(Window(w.progress), "progress_window");
}

}  // namespace
