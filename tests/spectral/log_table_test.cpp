#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "platform/program_directory.h"
#include "spectral/fft_computer.h"
#include "speech/temp_dir.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

const char* const kFormat = "FFTComputer: непредсказуемые символы в файле таблицы логарифмов";
const char* const kShort = "FFTComputer: в файле таблицы логарифмов меньше 6399 записей";

// A table of `records` records in the layout of the shipped file; record 0
// has the given fifth and sixth tokens, record i the power 6399 - i and the
// logarithm i + 100.
std::string Table(const std::string& power0, const std::string& log0, int records = 6399) {
    std::ostringstream out;
    for (int i = 0; i < records; ++i) {
        out << "/* " << i << " */ DD ";
        if (i == 0) {
            out << power0 << ' ' << log0 << '\n';
        } else {
            out << "0x" << std::hex << std::uppercase << (6399 - i) << std::dec << ", " << i + 100
                << ".25\n";
        }
    }
    return out.str();
}

TEST(LogTable, RecordTokens) {
    const struct {
        std::string power;
        std::string log;
        std::int32_t expectedPower;
        std::int32_t expectedLog;
    } cases[] = {
        {"0x1F,", "12.75", 31, 12},
        {"1F", "12.", 31, 12},
        {"x1F", "0.99", 31, 0},
        {"0x7FFFFFFF,", "93.32", 2147483647, 93},
        {"0x00000001,", "5", 1, 0},                // no point: all of it is the fraction
        {"0x0000000000000000000A", "abc", 10, 0},  // leading zeros, however many
        {"A,,", "7.5", 10, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.power + " " + c.log);
        FFTComputer fft;
        std::istringstream in(Table(c.power, c.log));
        ASSERT_NO_THROW(fft.ReadLogTable(in));
        EXPECT_EQ(fft.logCount, 6398);
        EXPECT_EQ(fft.logPower[0], c.expectedPower);
        EXPECT_EQ(fft.logValue[0], c.expectedLog);
        EXPECT_EQ(fft.logPower[6398], 1);
        EXPECT_EQ(fft.logValue[6398], 6398 + 100);
    }
}

// A damaged or short table is refused and leaves the table empty, even when a
// good one was read before.
TEST(LogTable, DamagedTablesAreRefused) {
    const struct {
        const char* name;
        std::string text;
        const char* failure;
    } cases[] = {
        {"lower-case hexadecimal digit", Table("0x1f,", "1.0"), kFormat},
        {"sign in the power", Table("-1F", "1.0"), kFormat},
        {"power beyond 32 bits", Table("0x80000000,", "1.0"), kFormat},
        {"letter in the whole part", Table("1F", "1a.0"), kFormat},
        {"sign in the whole part", Table("1F", "-1.0"), kFormat},
        {"two points", Table("1F", "12.5.0"), kFormat},  // the fraction ends at the last
        {"logarithm beyond 32 bits", Table("1F", "2147483648.0"), kFormat},
        {"one record short", Table("1F", "1.0", 6398), kShort},
        {"last record cut", Table("1F", "1.0").substr(0, Table("1F", "1.0").size() - 10), kShort},
        {"empty", "", kShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FFTComputer fft;
        std::istringstream good(Table("1F", "1.0"));
        fft.ReadLogTable(good);
        ASSERT_EQ(fft.logCount, 6398);
        std::istringstream in(c.text);
        EXPECT_EQ(AsUtf8(FailureOf([&] { fft.ReadLogTable(in); })), AsUtf8(c.failure));
        EXPECT_EQ(fft.logCount, 0);
    }
}

// The search treats the powers as falling and returns the record whose power
// is the smallest above p; it never reaches the last record read.
TEST(LogTable, LookUpNeverReturnsTheLastRecord) {
    FFTComputer fft;
    // Record i: power 6399 - i, logarithm i + 100; record 0: power 7000.
    std::istringstream in(Table("0x1B58,", "1.0"));
    fft.ReadLogTable(in);
    const struct {
        std::int32_t power;
        std::int32_t log;
    } cases[] = {
        {std::numeric_limits<std::int32_t>::max(), 1},
        {7000, 1},
        {6398, 1},     // record 0 (7000) is the smallest power above it
        {6397, 101},   // record 1 (6398)
        {1000, 5498},  // record 5398 (1001)
        {1, 6497},     // record 6397 (2)
        {0, 6497},     // record 6398 (1) would be the one, but the search stops short
        {std::numeric_limits<std::int32_t>::min(), 6497},
    };
    for (const auto& c : cases) EXPECT_EQ(fft.LogOfPower(c.power), c.log) << c.power;
}

TEST(LogTable, EmptyTableLooksUpRecordZero) {
    const FFTComputer fft;
    EXPECT_EQ(fft.logCount, 0);
    EXPECT_EQ(fft.LogOfPower(12345), 0);
}

// The table shipped beside the program gives whole decibels.
TEST(LogTable, ShippedTableGivesWholeDecibels) {
    FFTComputer fft;
    ASSERT_EQ(fft.LoadLogTable({ProgramDirectory()}), "");
    EXPECT_EQ(fft.logCount, 6398);
    for (const std::int32_t power :
         {10, 100, 1000, 12345, 1000000, 1 << 30, std::numeric_limits<std::int32_t>::max()}) {
        const double decibels = std::trunc(10.0 * std::log10(static_cast<double>(power)));
        EXPECT_NEAR(fft.LogOfPower(power), decibels, 1.0) << power;
    }
}

TEST(LogTable, LoadTakesTheFirstDirectoryThatHoldsTheFile) {
    TempDir missing, damaged, good;
    std::ofstream(damaged / FFTComputer::kLogTableFile) << Table("0x1f,", "1.0");
    std::ofstream(good / FFTComputer::kLogTableFile) << Table("0x1F,", "1.0");
    const std::string notFound = "FFTComputer: файл с таблицей логарифмов не найден";
    const struct {
        const char* name;
        std::vector<std::filesystem::path> directories;
        std::string message;
        std::int32_t logCount;
    } cases[] = {
        {"none", {}, notFound, 0},
        {"missing", {missing.Path()}, notFound, 0},
        {"empty path skipped", {std::filesystem::path(), missing.Path()}, notFound, 0},
        {"missing, then good", {missing.Path(), good.Path()}, "", 6398},
        {"damaged, then good", {damaged.Path(), good.Path()}, kFormat, 0},
        {"good, then damaged", {good.Path(), damaged.Path()}, "", 6398},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FFTComputer fft;
        EXPECT_EQ(AsUtf8(fft.LoadLogTable(c.directories)), AsUtf8(c.message));
        EXPECT_EQ(fft.logCount, c.logCount);
    }
}

}  // namespace
