// Report rendering: items laid out in lines of 82 characters, and the text
// files written from them.

#include "speechbase/report_rendering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "speech/speech_file_list.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

const std::string B(82, ' ');

// `line` (blanks when not given) with `text` written over it from column `at`.
std::string At(std::size_t at, const std::string& text, std::string line = B) {
    std::copy(text.begin(), text.end(), line.begin() + static_cast<std::ptrdiff_t>(at));
    return line;
}

reportSample Item(std::string text, std::int32_t alignment, std::int32_t column, bool wrap,
                  std::int32_t width, std::int32_t blankLines) {
    return {std::move(text), alignment, column, wrap, width, blankLines};
}

Lines Render(std::vector<reportSample> items) {
    Report report;
    report.items = std::move(items);
    FormatReportTable(report);
    return report.lines;
}

TEST(ReportRenderingTest, LaysItemsOut) {
    const std::string text25 = "abcdefghijklmnopqrstuvwxy";
    struct Case {
        const char* what;
        std::vector<reportSample> items;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"no items", {}, {B}},
        {"wrapped",
         {Item(text25, 0, 0, true, 10, 0)},
         {At(0, "abcdefghij"), At(0, "klmnopqrst"), At(0, "uvwxy"), B}},
        {"cut", {Item(text25, 0, 0, false, 10, 0)}, {At(0, "abcdefghij"), B}},
        {"centred 20",
         {Item(std::string(20, 'x'), 2, 0, false, 0, 0)},
         {At(30, std::string(20, 'x')), B}},
        {"centred 21",
         {Item(std::string(21, 'x'), 2, 0, false, 0, 0)},
         {At(30, std::string(21, 'x')), B}},
        {"date and right",
         {Item("14.12.2026", 0, 0, false, 0, 0), Item("abcd", 1, 0, false, 0, -1)},
         {At(0, "14.12.2026", At(78, "abcd")), B}},
        {"two blank lines between",
         {Item("a", 0, 0, false, 0, 0), Item("b", 0, 0, false, 0, 2)},
         {At(0, "a"), B, B, At(0, "b"), B}},
        {"shared line, more pieces",
         {Item("a", 0, 0, false, 0, 0), Item("xxyyzz", 3, 40, true, 2, -1)},
         {At(0, "a", At(40, "xx")), At(40, "yy"), At(40, "zz"), B}},
        {"at a column", {Item("col", 3, 5, false, 0, 0)}, {At(5, "col"), B}},
        {"line feed", {Item("a\nb", 0, 0, false, 0, 0)}, {At(0, "a b"), B}},
        {"empty wrapped text places nothing",
         {Item("", 0, 0, true, 5, 0), Item("n", 0, 0, false, 0, 0)},
         {At(0, "n"), B}},
        {"empty cut text writes blanks over the line",
         {Item("abcdef", 0, 0, false, 0, 0), Item("", 0, 0, false, 3, -1)},
         {At(3, "def"), B}},
        {"empty text of no width adds no line",
         {Item("a", 0, 0, false, 0, 0), Item("", 0, 0, true, 0, 0), Item("b", 0, 0, false, 0, -1)},
         {At(0, "a"), At(0, "b"), B}},
        {"centred wider than the line is cut at its end",
         {Item(std::string(90, 'c'), 2, 0, false, 0, 0)},
         {std::string(82, 'c'), B}},
        {"right wider than the line is cut at its end",
         {Item(std::string(84, 'r'), 1, 0, false, 0, 0)},
         {std::string(82, 'r'), B}},
        {"a long text wraps at the line's end",
         {Item(std::string(82, 'a') + "bb", 0, 0, true, 0, 0)},
         {std::string(82, 'a'), At(0, "bb"), B}},
        {"past the end at a column",
         {Item("abcdef", 3, 79, true, 0, 0)},
         {At(79, "abc"), At(79, "def"), B}},
        {"other alignment inserts at 0", {Item("ins", 7, 0, false, 0, 0)}, {"ins" + B, B}},
    };
    for (const Case& c : cases) EXPECT_EQ(Render(c.items), c.lines) << c.what;
}

TEST(ReportRenderingTest, RenderingAgainReplacesTheLines) {
    Report report;
    report.items = {Item("a", 0, 0, false, 0, 0)};
    FormatReportTable(report);
    FormatReportTable(report);
    EXPECT_EQ(report.lines, (Lines{At(0, "a"), B}));
}

TEST(ReportRenderingTest, TextFilesEndEachLineInCrLf) {
    TempDir dir;
    Report report;
    const std::string never = dir / "never.txt";
    WriteLinesToFile(report, never);
    EXPECT_TRUE(FileBytes(never).empty());

    report.lines = {"ab", "я"};
    const std::string path = dir / "r.txt";
    WriteLinesToFile(report, path);
    const std::string expected = "ab\r\nя\r\n";
    EXPECT_EQ(FileBytes(path), std::vector<std::uint8_t>(expected.begin(), expected.end()));

    const std::string missing = dir / "no/such/r.txt";
    const std::string failure = FailureOf([&] { WriteLinesToFile(report, missing); });
    EXPECT_EQ(AsUtf8(failure.substr(0, failure.find('\n'))),
              AsUtf8("невозможно создать " + missing));
}

}  // namespace
