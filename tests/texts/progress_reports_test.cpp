#include <gtest/gtest.h>

#include <string>

#include "console/progress.h"
#include "console/console_window.h"
#include "console/progress_window.h"
#include "texts/structurizer.h"
#include "texts/tamr_code_pager.h"
#include "texts/text_files.h"
#include "ui/application.h"

namespace {

// Counts the reports of an algorithm: each one lets the application process
// its events once.
class ProgressReports : public ::testing::Test {
  protected:
    ProgressReports() {
        application.SetEventPump([this] { ++reports; });
    }

    ui::Application application;
    TProgress window;
    TConsole console;
    ProgressController reporter{window, application, console};
    int reports = 0;
};

TEST_F(ProgressReports, WordTaggingReportsEveryPercentAndGivesTheSameSpans) {
    std::string bytes;
    while (bytes.size() < 1000) bytes += "Слово, 12 слов. ";
    bytes.resize(1000);
    Tamr_Buffer quiet;
    SetText(quiet, bytes);
    Structurizer structurizer;
    structurizer.TagWords(quiet, nullptr);
    EXPECT_EQ(reports, 0);

    Tamr_Buffer reported;
    SetText(reported, bytes);
    structurizer.ExtractWords(reported, &reporter);
    EXPECT_EQ(reports, 99 + 1);  // at 10, 20, ... 990, then done
    EXPECT_EQ(reported.words, quiet.words);
    EXPECT_TRUE(structurizer.progress.Done);
    EXPECT_FALSE(window.Visible());
}

TEST_F(ProgressReports, DetectionAndConversionReportAtTheirSteps) {
    Tamr_Buffer text;
    SetText(text, std::string(5000, '\xE0'));
    Tamr_CodePager pager;
    EXPECT_EQ(pager.DetectCodepage(text, &reporter), kWindows1251);
    EXPECT_EQ(reports, 99 + 1);  // every 50 of the 5,000 bytes, then done

    reports = 0;
    pager.Recode(kWindows1251, kGostAlternative, text, &reporter);
    // Positions 0 to 1792 and 4096 to 4864 in steps of 256, then done.
    EXPECT_EQ(reports, 8 + 4 + 1);
    EXPECT_EQ(text.charAt(4999), '\xA0');
}

}  // namespace
