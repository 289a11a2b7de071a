#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextEdit>
#include <QTextFragment>
#include <memory>
#include <string>
#include <vector>

#include "dispatch/workbench.h"
#include "qt_support.h"
#include "stated_looks.h"
#include "support/text.h"
#include "texts/text_files.h"
#include "ui/qt/desktop.h"
#include "ui/qt/form_window.h"

namespace {

// The text window's views of the texts drawn by the Qt renderer.
class TextViewsWindowTest : public ::testing::Test {
  protected:
    TextViewsWindowTest() {
        TestApplication();
        desktop = std::make_unique<ui::qt::Desktop>(
            w.application, std::vector<ui::Form*>{&w.console, &w.wordForm, &w.textForm});
        bench.Start();
    }

    void Run(const std::string& line) {
        w.console.EnterLine(line);
        ASSERT_EQ(w.console.Console.Lines()[w.console.Console.LineCount() - 2],
                  "команда выполнена")
            << line;
    }
    std::string Copy(const std::string& fixture) {
        return dir.Write(fixture, Fixture(fixture));
    }

    QTextEdit& ViewOf(const ui::Control& control) {
        auto* view = qobject_cast<QTextEdit*>(desktop->Window(w.textForm)->View(control));
        if (!view) throw std::logic_error("no view of " + control.Name());
        return *view;
    }

    Workbench bench;
    Workspace& w = bench.workspace;
    std::unique_ptr<ui::qt::Desktop> desktop;
    ScratchDir dir;
};

// The runs of characters that the widget draws in lime and bold.
std::vector<std::string> LimeAndBold(const QTextEdit& view) {
    std::vector<std::string> runs;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        QString run;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const bool marked = format.foreground().color() == QColor(0, 255, 0) &&
                                format.fontWeight() >= QFont::Bold;
            if (marked) {
                run += fragment.text();
            } else if (!run.isEmpty()) {
                runs.push_back(ui::qt::ToCp1251(run));
                run.clear();
            }
        }
        if (!run.isEmpty()) runs.push_back(ui::qt::ToCp1251(run));
    }
    return runs;
}

// "show human" colours and bolds exactly the characters of the people's
// words in the widget, on both lines of the text: the first names, by which
// the people were found.
TEST_F(TextViewsWindowTest, ShowHumanMarksExactlyTheNames) {
    Run("load " + Copy("people.txt"));
    Run("structurize text 0");
    Run("create human 0 люди");
    Run("create set 0 имена");
    Run("create dict имена 1");
    Run("show dict 0");
    for (const char* word : {"Иван", "Анна"}) {
        w.wordForm.Word.SetText(word);
        w.wordForm.WordAddClick();
    }
    Run("commit dict");
    Run("create dict пусто 0");
    Run("assign human name 0 0 0");
    Run("detect names 0 0 1 1 0");
    Run("detect humans 0 0 0");
    QCoreApplication::processEvents();
    EXPECT_EQ(AsUtf8(LimeAndBold(ViewOf(w.textForm.Text))),
              AsUtf8(std::vector<std::string>{"Иван", "Анна"}));
    // The rest of the text keeps the default look.
    EXPECT_EQ(ViewOf(w.textForm.Text).document()->begin().text().left(5), Q("Вчера"));
}

// The page of paired texts after an alignment, with its markers, as a
// screenshot.
TEST_F(TextViewsWindowTest, ScreenshotOfTheAlignedTexts) {
    Run("load " + Copy("pair_english.txt"));
    Run("load " + Copy("pair_russian.txt"));
    for (const char* line : {"structurize para 0", "structurize para 1", "show eng 0",
                             "show rus 1", "create AML a", "associate AML 0"})
        Run(line);
    QCoreApplication::processEvents();
    std::vector<std::string> markers;
    for (QTextBlock block = ViewOf(w.textForm.RusText).document()->begin(); block.isValid();
         block = block.next())
        if (block.text().startsWith("[#")) markers.push_back(ui::qt::ToCp1251(block.text()));
    ASSERT_EQ(markers.size(), 9u);
    EXPECT_EQ(AsUtf8(markers[2]), AsUtf8("[#2 - не сопоставлен]"));
    EXPECT_EQ(AsUtf8(markers[3]), AsUtf8("[#3 - 2]"));
    ui::qt::FormWindow& window = *desktop->Window(w.textForm);
    const QImage shot = window.grab().toImage();
    SaveScreenshot(shot, "aligned_texts");
    EXPECT_EQ(shot.size(), window.size());
}

}  // namespace
