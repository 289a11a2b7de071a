// The recogniser's four windows drawn by the Qt renderer on the offscreen
// platform: each control at its place in its face, nothing cut or hidden,
// and screenshots of each window, "Ardemar" after a recognition.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "recogniser/main_form.h"
#include "support/scripted_file_dialogs.h"
#include "support/whole_views.h"
#include "ui/qt/desktop.h"
#include "ui_qt/qt_support.h"
#include "ui_qt/stated_looks.h"

namespace {

const std::string kWords = std::string(TAMR_TEST_DATA) + "/recogniser/words/";

// "Ardemar" with ten words in two voices as patterns, after the accuracy
// test, which finds each word by its other voice, and the recognition of the
// word два in the third voice: every field of the page "Операции" has
// something to show, and the word said is the best hypothesis.
TEST(FormViews, ArdemarAfterARecognitionShowsAllItsControls) {
    TestApplication();
    ui::Application application;
    TMainForm form(application);
    ScriptedFileDialogs dialogs;
    form.fileDialogs = &dialogs;
    ui::qt::Desktop desktop(application, {&form});
    ui::qt::FormWindow& window = *desktop.Window(form);

    std::vector<std::string> patterns;
    for (const char* voice : {"0", "2"})
        for (const char* word : {"один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь",
                                 "девять", "десять"})
            patterns.push_back(kWords + word + voice + ".wav");
    dialogs.Answer(patterns);
    form.PatternButton.Click();
    form.RAccTestBtn.Click();
    dialogs.Answer({kWords + "два1.wav"});
    form.RecFileBtn.Click();
    QCoreApplication::processEvents();
    ASSERT_EQ(form.Msg.Caption(), "два");
    ASSERT_FALSE(form.HypMemo.Lines().empty());
    const std::string best(form.HypMemo.Lines()[0]);
    EXPECT_TRUE(best.ends_with(" - два")) << Cp1251ToUtf8(best);
    ASSERT_EQ(form.WordList.Items().size(), patterns.size());
    ASSERT_EQ(form.StatisticOut.Lines().size(), 8u);
    EXPECT_EQ(form.StatisticOut.Lines()[0], "Тест качества распознавания завершен");
    EXPECT_EQ(form.StatisticOut.Lines()[7], "  WER                                      0 [0%]");

    ExpectStatedLooks(window);
    // The test report keeps its lines whole and scrolls sideways; the
    // hypotheses wrap.
    auto* report = qobject_cast<QPlainTextEdit*>(window.View(form.StatisticOut));
    auto* hypotheses = qobject_cast<QPlainTextEdit*>(window.View(form.HypMemo));
    ASSERT_TRUE(report && hypotheses);
    EXPECT_EQ(report->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(hypotheses->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    for (int page : {0, 1}) {
        form.Pager.SetActivePage(page);
        QCoreApplication::processEvents();
        SCOPED_TRACE(form.Pager.Pages()[page].name);
        whole_views::ExpectShownWhole(window);
        SaveScreenshot(window, page == 0 ? "ardel_operations" : "ardel_settings");
    }
}

TEST(FormViews, SmallFormsShowTheirControlsWhole) {
    TestApplication();
    ui::Application application;
    TMainForm form(application);
    form.DForm.DicList.AppendLine("один");
    form.DForm.DicList.AppendLine("два");
    form.LoginF.NikEdit.SetText("диктор");
    form.EnterWordForm.WordEdit.SetText("девять");
    struct Row {
        ui::Form& window;
        const char* screenshot;
    };
    for (const Row& row : {Row{form.LoginF, "ardel_nickname"}, Row{form.DForm, "ardel_dictionary"},
                           Row{form.EnterWordForm, "ardel_word_entry"}}) {
        SCOPED_TRACE(row.window.Name());
        row.window.Show();
        ui::qt::FormWindow window(row.window);
        QCoreApplication::processEvents();
        ExpectStatedLooks(window);
        whole_views::ExpectShownWhole(window);
        SaveScreenshot(window, row.screenshot);
        row.window.Hide();
    }
}

}  // namespace
