/*
 * Drives the console's system commands through the ConsoleSessionTest fixture and checks both what
 * they print and what they leave behind. The state checked is the integer, float and string
 * variable maps, the TIMER, TIME and DATE variables, the delay command, the output memo's
 * visibility and the progress controller's hypothesis statistics. Expected lines pass through Utf8
 * so they compare with what Run and Enter return. Enter's expectations also hold the
 * parameter-check and failure lines.
 */
#include <gtest/gtest.h>

#include <regex>

#include "console_session.h"
#include "dispatch/workbench.h"
#include "support/text.h"

namespace {

class SystemCommandsTest : public ConsoleSessionTest {
  protected:
    // Dereferences the workspace's commConsole so tests can read the variable maps directly
    // instead of going through the explore commands.
    CommConsole& console() { return *bench.workspace.commConsole; }
};

std::vector<std::string> Utf8(const std::vector<std::string>& lines) { return AsUtf8(lines); }

TEST_F(SystemCommandsTest, ConsoleVariables) {
    // The value is read from its leading digits: "12ab" stores 12, as the next check shows.
    EXPECT_EQ(Run("set var x 12ab"), Utf8({"новая переменная была создана"}));
    EXPECT_EQ(Run("explore var x"), Utf8({"переменная существует и ее значение - 12"}));
    EXPECT_EQ(Run("set var x 7"), Utf8({"переменная существует и ее значение изменено"}));
    EXPECT_EQ(Run("explore var x"), Utf8({"переменная существует и ее значение - 7"}));
    EXPECT_EQ(Run("set floatvar x 1.5"), Utf8({"новая переменная была создана"}));
    EXPECT_EQ(Run("set floatvar third 0.1234567891"), Utf8({"новая переменная была создана"}));
    // The string keeps its words, but the double space becomes one, as the listing below shows.
    EXPECT_EQ(Run("set strvar x three  words here"), Utf8({"новая переменная была создана"}));
    EXPECT_EQ(Run("explore var nothing"), Utf8({"переменная не существует"}));
    // Each section lists its map sorted by name, predefined variables included; the float
    // 0.1234567891 prints rounded to seven significant digits, 0.1234568.
    EXPECT_EQ(Run("explore allvar"),
              Utf8({"целочисленные переменные:", "APS_LIST_EXPERIMENT_INDEX -1", "OUTDATA 0",
                    "TIMER 0", "x 7", "переменные с плавающей точкой:", "third 0.1234568", "x 1.5",
                    "строковые переменные:", "DATE dd.mm.yyyy", "TIME hh:mm:ss:msec",
                    "x three words here"}));

    // Deleting takes the name from the first map that holds it.
    EXPECT_EQ(Run("delete var x"), Utf8({"переменная была удалена"}));
    EXPECT_EQ(Run("explore var x"), Utf8({"переменная не существует"}));
    // explore var reads only the integer map, so x reads as missing while the float and string x
    // remain; the next two deletes remove those in turn, and a fourth finds nothing.
    EXPECT_EQ(console().FloatVars.count("x"), 1u);
    EXPECT_EQ(Run("delete var x"), Utf8({"переменная была удалена"}));
    EXPECT_EQ(Run("delete var x"), Utf8({"переменная была удалена"}));
    EXPECT_EQ(console().StrVars.count("x"), 0u);
    EXPECT_EQ(Run("delete var x"), Utf8({"переменная не существует"}));
}

TEST_F(SystemCommandsTest, TimerTimeAndDate) {
    EXPECT_EQ(Run("start timer"), Utf8({}));
    EXPECT_EQ(Run("delay 1 20"), Utf8({}));
    EXPECT_EQ(Run("stop timer"), Utf8({}));
    // stop timer writes the elapsed count to TIMER, so a delay of 20 between start and stop must
    // give at least 20; the upper bound of one minute rejects a runaway value.
    EXPECT_GE(console().IntVars.at("TIMER"), 20);
    EXPECT_LT(console().IntVars.at("TIMER"), 60 * 1000);

    // Deleted variables are made again.
    Run("delete var TIME");
    // With both removed, define time and define date must create the variables rather than only
    // update them.
    Run("delete var DATE");
    EXPECT_EQ(Run("define time"), Utf8({}));
    EXPECT_EQ(Run("define date"), Utf8({}));
    // Fields need not be zero-padded: each pattern allows one or two digits per field and up to
    // three for the last.
    EXPECT_TRUE(std::regex_match(console().StrVars.at("TIME"),
                                 std::regex(R"(([1-9]?\d):([1-5]?\d):([1-5]?\d):(\d{1,3}))")))
        << console().StrVars.at("TIME");
    EXPECT_TRUE(
        std::regex_match(console().StrVars.at("DATE"), std::regex(R"([1-3]?\d\.1?\d\.\d{4})")))
        << console().StrVars.at("DATE");
}

TEST_F(SystemCommandsTest, TimerWithoutAStartCountsFromTheMonthAndStaysInRange) {
    Run("stop timer");
    // 2^31 − 1 milliseconds is about 24.8 days, so late in a month a plain count from its start
    // would read negative here.
    const std::int32_t timer = console().IntVars.at("TIMER");
    EXPECT_GE(timer, 0);  // at most 31 days, which the integer holds only up to 24.8 days
}

TEST_F(SystemCommandsTest, DelayAndOutput) {
    EXPECT_EQ(Run("delay 0 -5"), Utf8({}));  // not waiting, nothing to check
    EXPECT_EQ(Run("delay 1 0"), Utf8({}));
    // A negative time with waiting on passes the parameter check and then fails, so the reason
    // follows the failure line.
    EXPECT_EQ(Enter("delay 1 -5"), Utf8({"параметры корректны.", "что-то не вышло",
                                         "время задержки не может быть отрицательным"}));

    ui::Memo& memo = bench.workspace.console.Console;
    // The two commands only toggle the console memo's visibility, which is read straight from the
    // form.
    Run("disableoutput");
    EXPECT_FALSE(memo.Visible());
    Run("enableoutput");
    EXPECT_TRUE(memo.Visible());
}

TEST_F(SystemCommandsTest, PerformanceStatistics) {
    // With no hypotheses the listing is empty and every index, 0 included, is refused.
    EXPECT_EQ(Run("introduce algorithms"), Utf8({}));
    for (const std::string index : {"0", "5", "-1"}) {
        EXPECT_EQ(
            Enter("introduce hypothesys " + index),
            Utf8({"параметры корректны.", "что-то не вышло", "некорректный номер алгоритма"}));
    }
    bench.workspace.progressController->Hypotheses["расчет энергии РС"] = {
        {2.0f, 0.000123456f, 3, 1, 1}};
    bench.workspace.progressController->Hypotheses["анализ"] = {};
    // Names list in map order with their position; an entry with no records is still listed.
    EXPECT_EQ(Run("introduce algorithms"), Utf8({"0. анализ", "1. расчет энергии РС"}));
    // Index 1 picks the second name in that order; k, 0.000123456, prints as 0.00012346.
    EXPECT_EQ(Run("introduce hypothesys 1"),
              Utf8({"порядок: 2 к: 0.00012346 лучший: 1 попаданий: 3 промахов: 1"}));
}

}  // namespace
