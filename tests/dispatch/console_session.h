#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dispatch/workbench.h"
#include "support/text.h"

// A started workbench driven by whole typed lines, with what each line
// printed in UTF-8.
class ConsoleSessionTest : public ::testing::Test {
  protected:
    ConsoleSessionTest() { bench.Start(); }

    // What the console printed for the line, between its echo and the prompt.
    std::vector<std::string> Enter(const std::string& line) {
        const std::size_t mark = bench.workspace.console.Console.LineCount();
        bench.workspace.console.EnterLine(line);
        std::vector<std::string> printed = LinesFrom(bench.workspace.console.Console.Lines(), mark);
        EXPECT_EQ(printed.back(), ">") << line;
        printed.pop_back();
        return AsUtf8(printed);
    }

    // The same, for a command that succeeds: without the confirmation lines.
    std::vector<std::string> Run(const std::string& line) {
        std::vector<std::string> printed = Enter(line);
        EXPECT_GE(printed.size(), 2u) << line;
        EXPECT_EQ(printed.front(), AsUtf8("параметры корректны.")) << line;
        EXPECT_EQ(printed.back(), AsUtf8("команда выполнена")) << line;
        return {printed.begin() + 1, printed.end() - 1};
    }

    // The failure text of a command that fails after its parameters passed:
    // the lines after "что-то не вышло", joined by line breaks.
    std::string Fail(const std::string& line) {
        const std::vector<std::string> printed = Enter(line);
        const auto failed = std::find(printed.rbegin(), printed.rend(), AsUtf8("что-то не вышло"));
        EXPECT_TRUE(failed != printed.rend() && failed != printed.rbegin()) << line;
        if (failed == printed.rend() || failed == printed.rbegin()) return "";
        std::string text;
        for (auto it = failed.base(); it != printed.end(); ++it)
            text += (text.empty() ? "" : "\n") + *it;
        return text;
    }

    // List 0 of the files a, b and c; a and c hold a recording and its
    // differences of order 1, b has neither.
    void MakeThreeFileList() {
        const std::string wav = std::string(TAMR_TEST_DATA) + "/speech/speech16.wav";
        Run("create speechlist l");
        for (const char* name : {"a", "b", "c"})
            Run(std::string("create speechfile in speechlist 0 ") + name);
        for (const char* file : {"0", "2"}) {
            const std::string address = std::string("0 ") + file;
            Run("load speech " + wav + " " + address);
            Run("convert speech " + address + " 1 2");
            Run("create diff in speechfile " + address + " d");
            Run("diff speech " + address + " 0 1");
        }
    }

    Workbench bench;
};
