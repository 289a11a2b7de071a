#pragma once

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "dispatch/console_session.h"
#include "metacode/meta_code.h"
#include "metacode/meta_code_generator.h"
#include "platform/cp1251.h"

// A console session with one metacode, whose tasks the tests write directly
// and run the generators on by typed commands.
class MetaCodeSession : public ConsoleSessionTest {
  protected:
    MetaCodeSession() { Run("create metacode m"); }

    MetaCode& metaCode(std::size_t index = 0) { return *bench.workspace.metaCodes.at(index); }
    TaskResult& task(std::size_t index) { return *metaCode().taskResults.at(index); }
    MetaCodeGenerator& engine() { return *bench.workspace.metaCodeGenerator; }

    // Appends a task of these lines (code page 1251) to metacode 0; its index.
    std::int32_t AddTask(const std::vector<std::string>& lines) {
        auto added = std::make_unique<TaskResult>();
        added->name = "t";
        added->taskLines = lines;
        metaCode().taskResults.push_back(std::move(added));
        return static_cast<std::int32_t>(metaCode().taskResults.size()) - 1;
    }

    // Runs a generator on a new task of these lines and returns its result
    // lines in UTF-8, the generation time in the header comment masked.
    std::vector<std::string> Generate(const std::string& generator,
                                      const std::vector<std::string>& lines) {
        const std::int32_t index = AddTask(lines);
        generated = static_cast<std::size_t>(index);
        const std::vector<std::string> printed =
            Enter("generate code " + generator + " 0 " + std::to_string(index));
        EXPECT_EQ(printed.back(), AsUtf8("команда выполнена")) << generator;
        EXPECT_TRUE(engine().taskScopeStack.empty());
        EXPECT_TRUE(engine().subResultStack.empty());
        EXPECT_TRUE(bench.workspace.resultIndexStack.Empty());
        return Masked(task(static_cast<std::size_t>(index)).resultLines);
    }

    // The task of the last Generate.
    std::size_t generated = 0;

    static std::vector<std::string> Masked(const std::vector<std::string>& lines) {
        static const std::regex time(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d$)");
        std::vector<std::string> masked;
        for (const std::string& line : AsUtf8(lines))
            masked.push_back(std::regex_replace(line, time, "TIME"));
        return masked;
    }

    // The lines of the block "key#code ... endcode" of result lines.
    static std::vector<std::string> Block(const std::vector<std::string>& lines,
                                          const std::string& header) {
        std::vector<std::string> block;
        bool inside = false;
        for (const std::string& line : lines) {
            if (inside && line == "endcode") break;
            if (inside) block.push_back(line);
            if (line == header) inside = true;
        }
        return block;
    }
};
