#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/workspace.h"
#include "support/text.h"

// A workspace whose console object is built, with the memo's lines counted
// from a mark so that a test sees only what its own line printed.
class ConsoleTest : public ::testing::Test {
  protected:
    ConsoleTest() { workspace.Create(); }

    CommConsole& console() { return *workspace.commConsole; }
    ui::Memo& memo() { return workspace.console.Console; }

    // Puts a typed command line at the end of the memo, after the prompt.
    void Type(const std::string& line) {
        memo().AppendLine(">" + line);
        mark_ = memo().LineCount();
    }

    // What was printed since the line was typed, in UTF-8.
    std::vector<std::string> Printed() const {
        return AsUtf8(LinesFrom(workspace.console.Console.Lines(), mark_));
    }

    struct Parse {
        int number = -1;
        std::optional<std::string> failure;  // UTF-8
        std::vector<std::string> printed;    // UTF-8
        std::vector<std::string> texts;      // code page 1251
        std::vector<std::int32_t> integers;
        std::vector<float> floats;
    };

    Parse ParseLine(const std::string& line) {
        Type(line);
        Parse parse;
        try {
            parse.number = console().ParseCommand(parse.texts, parse.integers, parse.floats);
        } catch (const Failure& failure) {
            parse.failure = AsUtf8(failure.what());
        }
        parse.printed = Printed();
        return parse;
    }

    Workspace workspace;

  private:
    std::size_t mark_ = 0;
};
