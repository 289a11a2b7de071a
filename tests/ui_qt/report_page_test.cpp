// The report page of the text window: a report shown by "show report" lines
// up its columns on screen.

#include <gtest/gtest.h>

#include <QImage>
#include <QTextBlock>
#include <QTextEdit>
#include <map>
#include <memory>
#include <vector>

#include "console/workspace.h"
#include "dispatch/workbench.h"
#include "qt_support.h"
#include "stated_looks.h"
#include "speech/speech_file_list.h"
#include "ui/qt/desktop.h"

namespace {

// The left edges of the vertical bars drawn in one line of text: the columns
// whose dark run, top to bottom, covers most of the line's height. Letters
// reach at most from the ascender or down to the descender; a bar spans both.
std::vector<int> BarsOfLine(const QImage& image, int top, int height) {
    std::vector<int> bars;
    bool inBar = false;
    for (int x = 0; x < image.width(); ++x) {
        int longest = 0;
        for (int y = top, run = 0; y < top + height && y < image.height(); ++y) {
            run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        const bool bar = longest * 4 >= height * 3;
        if (bar && !inBar) bars.push_back(x);
        inBar = bar;
    }
    return bars;
}

class ReportPageTest : public ::testing::Test {
  protected:
    ReportPageTest() {
        TestApplication();
        desktop = std::make_unique<ui::qt::Desktop>(
            w.application, std::vector<ui::Form*>{&w.console, &w.textForm});
        bench.Start();
    }

    static void Settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    Workbench bench;
    Workspace& w = bench.workspace;
    std::unique_ptr<ui::qt::Desktop> desktop;
};

// A table in the reporter's manner, each cell at its column, with a bar
// between the cells; the cells' letters are as wide and as narrow as they
// come in a proportional font, and none has a stem from the ascender down to
// the descender as a bar has (no "ф", "Д", "Щ"). Shown in the report editor,
// every row has its bars at the same places on screen.
TEST_F(ReportPageTest, TheColumnsOfAShownReportLineUp) {
    const std::vector<std::vector<std::string>> rows = {
        {"Файл:", "Время, мс:", "Говорящий:"},
        {"ЖЖЖЖЖЖЖЖЖЖЖЖ", "iiiiiiiiiiii", "WWWWWWWWWW"},
        {"111.1", "Мама мыла раму", "......"},
        {"lllllllllllllllllllll", "ШШШШШШШШШШШШШШШШ", "mmmmmmmmmm"},
        {"а", "", "ЮЮЮЮЮЮЮЮЮЮЮЮЮЮЮЮЮЮЮЮЮЮ"},
    };
    w.console.EnterLine("create speechlist l");
    w.console.EnterLine("create report in speechlist 0 A");
    std::vector<reportSample>& items = w.speechFileLists.at(0)->reports.at(0)->items;
    items.push_back({"Таблица", 2, 0, false, 0, 0});
    constexpr int kBars[] = {0, 27, 54, 81};
    for (const auto& cells : rows) {
        for (int c = 0; c < 4; ++c) {
            items.push_back({"|", 3, kBars[c], false, 1, c == 0 ? 0 : -1});
            if (c < 3) items.push_back({cells[static_cast<std::size_t>(c)], 3, kBars[c] + 2,
                                        false, 24, -1});
        }
    }
    w.console.EnterLine("generate speech report 0 0");
    w.console.EnterLine("show report 0 0");
    Settle();
    ASSERT_EQ(w.textForm.TextContain.ActivePage(), TTextForm::kReport);

    auto& view =
        *qobject_cast<QTextEdit*>(desktop->Window(w.textForm)->View(w.textForm.ReportEdit));
    const QImage image = view.viewport()->grab().toImage();
    SaveScreenshot(*desktop->Window(w.textForm), "report_page");

    // The lines that hold bars, with the bars' places.
    std::map<int, std::vector<int>> barsOfLine;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        const QRect line = view.cursorRect(cursor);
        if (line.bottom() >= image.height()) break;
        const std::vector<int> bars = BarsOfLine(image, line.top(), line.height());
        if (!bars.empty()) barsOfLine[block.blockNumber()] = bars;
    }
    ASSERT_EQ(barsOfLine.size(), rows.size());
    const std::vector<int>& first = barsOfLine.begin()->second;
    EXPECT_EQ(first.size(), 4u);
    for (const auto& [line, bars] : barsOfLine) EXPECT_EQ(bars, first) << "line " << line;
}

}  // namespace
