// The operational analysis: the operators and functionals on small inputs
// and against numpy/scipy, the evaluation of a codebook's events into an
// event sequence, and the two commands from the console.

#include "analysis/operation_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../dispatch/console_session.h"
#include "../speech/temp_dir.h"
#include "console/failure.h"
#include "recognition/codebooks.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

using Floats = std::vector<float>;
using Positions = std::vector<std::int32_t>;
using Event = std::vector<ProductorOperation>;

ProductorOperation Functional(std::int32_t code, Floats parameters) {
    return {-2, 0, code, 0.0f, 0.0f, std::move(parameters)};
}

ProductorOperation Operator(std::int32_t code, std::int32_t operand1, std::int32_t operand2,
                            Floats parameters = {}) {
    return {operand1, operand2, code, 0.0f, 0.0f, std::move(parameters)};
}

// A speech file with `samples`, history "h", and one sequence "s".
SpeechFile FileWith(Floats samples) {
    SpeechFile file;
    file.samples.assign(samples.begin(), samples.end());
    file.history = "h";
    file.sequences.push_back(std::make_unique<EventSequence>());
    file.sequences[0]->name = "s";
    return file;
}

AcousticEventCB Codebook(std::vector<Event> events) {
    AcousticEventCB codebook;
    codebook.algorithm = "alg";
    codebook.events = std::move(events);
    return codebook;
}

// The pairs that eventize leaves in sequence 0 of a file of `samples`.
IntPairs Pairs(Floats samples, std::vector<Event> events) {
    SpeechFile file = FileWith(std::move(samples));
    OperationAnalysis().Eventize(file, 0, Codebook(std::move(events)));
    return file.sequences[0]->events;
}

std::string EventizeFailure(Floats samples, std::vector<Event> events) {
    SpeechFile file = FileWith(std::move(samples));
    return FailureText([&] { OperationAnalysis().Eventize(file, 0, Codebook(std::move(events))); });
}

TEST(OperationAnalysis, StatedExamplesOfTheFunctionalsAndOperators) {
    const Floats signs = {-1, 2, 3, -4, 5};
    EXPECT_EQ(Pairs(signs, {{Functional(3, {0})}}), (IntPairs{{0, 0}, {0, 3}}));
    EXPECT_EQ(Pairs(signs, {{Functional(4, {0})}}), (IntPairs{{0, 2}}));
    // Windows starting at 1 and 2 take their maximum at an end.
    EXPECT_EQ(Pairs({1, 5, 2, 2, 7, 1}, {{Functional(1, {3})}}), (IntPairs{{0, 0}, {0, 3}}));
    // Minima: the first position holding the smallest value counts.
    EXPECT_EQ(Pairs({5, 1, 5, 1, 1, 0}, {{Functional(2, {3})}}), (IntPairs{{0, 0}, {0, 2}}));

    struct Case {
        Floats a;
        std::int32_t window;
        Floats median;
    };
    const Case medians[] = {
        {{3, 3, 1, 2}, 3, {3, 2}},
        {{3, 3, 1, 2}, 4, {3}},
        {{3, 3, 1, 2}, 1, {3, 3, 1, 2}},
        // Shorter than the window: nothing.
        {{3, 3, 1, 2}, 5, {}},
        {{}, 1, {}},
    };
    for (const Case& c : medians) {
        Floats out = {99};
        OperationAnalysis::MovingMedian(c.a, c.window, out);
        EXPECT_EQ(out, c.median) << "window " << c.window;
    }
    Floats out = {99};
    OperationAnalysis::Differentiate({}, out);
    EXPECT_TRUE(out.empty());
    OperationAnalysis::Differentiate({1, 4, 2}, out);
    EXPECT_EQ(out, (Floats{3, -2}));
    OperationAnalysis::Clip({0, -0.5f, 2}, out);
    EXPECT_EQ(out, (Floats{1, -1, 1}));
    OperationAnalysis::Multiply({1, 2, 3}, {4, 5}, out);
    EXPECT_EQ(out, (Floats{4, 10}));
    OperationAnalysis::WeightedSum({1, 2}, 2, {10, 20, 30}, 0.5f, out);
    EXPECT_EQ(out, (Floats{7, 14}));
    OperationAnalysis::MovingAverage({1, 2, 3, 6}, 2, out);
    EXPECT_EQ(out, (Floats{1.5f, 2.5f, 4.5f}));
    OperationAnalysis::MovingAverage({1, 2}, 3, out);
    EXPECT_TRUE(out.empty());
    Positions positions = {99};
    OperationAnalysis::RisingCrossings({}, 0, positions);
    EXPECT_TRUE(positions.empty());
    positions = {99};
    OperationAnalysis::SegmentMaxima({1, 2}, 3, positions);
    EXPECT_TRUE(positions.empty());
}

TEST(OperationAnalysis, ChainsOfProductions) {
    // Differences of the samples, then the rising crossings of 0 in them.
    EXPECT_EQ(Pairs({0, 1, 0, 1}, {{Operator(1, -1, -1), Functional(3, {0})}}), (IntPairs{{0, 1}}));
    // A median of window 2.9 (truncated to 2) of the product of the samples
    // with their clipping (3, 3, 5, 5, 8), then its maxima in windows of 3.
    EXPECT_EQ(Pairs({1, -3, 2, -5, 4, 8}, {{Operator(3, -1, 0), Operator(-1, -1, 0),
                                            Operator(2, 1, 0, {2.9f}), Functional(1, {3})}}),
              (IntPairs{{0, 1}}));
    // Two events reporting the same position give a pair each, event order.
    const Event atSeven = {Functional(3, {0.5f})};
    const Floats step = {0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(Pairs(step, {atSeven, atSeven}), (IntPairs{{0, 7}, {1, 7}}));
    // Pairs in order of position, then event.
    EXPECT_EQ(Pairs({-1, 1, -1, 1}, {{Functional(4, {0})}, {Functional(3, {0})}}),
              (IntPairs{{1, 0}, {0, 1}, {1, 2}}));
    // Nothing after the first functional is evaluated; an event without a
    // functional reports nothing.
    EXPECT_EQ(Pairs({-1, 1}, {{Functional(3, {0}), Operator(1, 7, 7)}, {Operator(3, -1, 0)}}),
              (IntPairs{{0, 0}}));
}

TEST(OperationAnalysis, RefusedProductions) {
    const Floats x = {1, 2, 3};
    struct Case {
        Event event;
        const char* text;
    };
    const Case cases[] = {
        {{Operator(1, 0, 0)}, "OperationAnalysis: некорректный операнд"},
        {{Operator(1, -1, 0), Operator(-1, 0, 1)}, "OperationAnalysis: некорректный операнд"},
        {{Operator(3, -3, 0)}, "OperationAnalysis: некорректный операнд"},
        {{Operator(-2, -1, -1, {1})}, "OperationAnalysis: недостаточно параметров"},
        {{Operator(4, -1, 0)}, "OperationAnalysis: недостаточно параметров"},
        {{Functional(1, {})}, "OperationAnalysis: недостаточно параметров"},
        {{Operator(5, -1, 0)}, "OperationAnalysis: неизвестный код функционала"},
        {{Functional(5, {1})}, "OperationAnalysis: неизвестный код функционала"},
        {{Operator(2, -1, 0, {0.5f})},
         "OperationAnalysis: неправильный параметр скользящей медианы"},
        {{Operator(4, -1, 0, {-1})},
         "OperationAnalysis: неправильный параметр скользящего среднего"},
        {{Functional(1, {0})}, "OperationAnalysis: неправильный параметр максимума на участках"},
        {{Functional(2, {0})}, "OperationAnalysis: неправильный параметр минимума на участках"},
    };
    for (const Case& c : cases) EXPECT_EQ(EventizeFailure(x, {c.event}), AsUtf8(c.text)) << c.text;

    // A failure leaves the sequence as it was; so do an empty file and a
    // sequence index out of range.
    SpeechFile file = FileWith(x);
    const OperationAnalysis analysis;
    analysis.Eventize(file, 0, Codebook({{Functional(3, {1.5f})}}));
    const EventSequence before = *file.sequences[0];
    EXPECT_EQ(before.history, "получено из h по кодовой книге событий alg");
    file.history = "other";
    EXPECT_EQ(FailureText([&] {
                  analysis.Eventize(file, 0, Codebook({{Functional(3, {0})}, {Operator(1, 0, 0)}}));
              }),
              AsUtf8("OperationAnalysis: некорректный операнд"));
    EXPECT_EQ(FailureText([&] { analysis.Eventize(file, 1, Codebook({})); }),
              AsUtf8("OperationAnalysis: некорректный индекс подобъекта последовательности"));
    EXPECT_EQ(file.sequences[0]->events, before.events);
    EXPECT_EQ(file.sequences[0]->history, before.history);
    SpeechFile empty = FileWith({});
    EXPECT_EQ(FailureText([&] { analysis.Eventize(empty, 0, Codebook({})); }),
              AsUtf8("OperationAnalysis: пустой исходный файл отсчетов или не конвертирован"));

    // Run again into the same sequence: the same pairs and history, the name kept.
    file.history = "h";
    analysis.Eventize(file, 0, Codebook({{Functional(3, {1.5f})}}));
    EXPECT_EQ(file.sequences[0]->events, (IntPairs{{0, 0}}));
    EXPECT_EQ(file.sequences[0]->history, before.history);
    EXPECT_EQ(file.sequences[0]->name, "s");
}

// The numpy/scipy moving median and average of `x` for each of `windows`,
// one after the other, or nothing when the reference cannot run.
std::optional<Floats> Reference(const Floats& x, const std::vector<std::int32_t>& windows) {
    const TempDir dir;
    const std::string in = dir / "x.f32", out = dir / "y.f32";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(x.data());
    WriteBytes(in, std::vector<std::uint8_t>(bytes, bytes + x.size() * sizeof(float)));
    std::string command = "/usr/bin/python3 '" + std::string(TAMR_TEST_DATA) +
                          "/../analysis/operation_reference.py' " + in + " " + out;
    for (const std::int32_t window : windows) {
        command += " ";
        command += std::to_string(window);
    }
    if (std::system(command.c_str()) != 0) return std::nullopt;
    const std::vector<std::uint8_t> written = FileBytes(out);
    Floats values(written.size() / sizeof(float));
    std::memcpy(values.data(), written.data(), values.size() * sizeof(float));
    return values;
}

TEST(OperationAnalysis, WindowedOperatorsAgreeWithNumpyAndScipy) {
    if (std::system("/usr/bin/python3 -c 'import numpy, scipy.signal' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3 with numpy and scipy is missing";
    // Speech-like integers with runs of equal values.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(-32768, 32767), run(1, 4);
    Floats x;
    while (x.size() < 3000)
        x.insert(x.end(), static_cast<std::size_t>(run(random)), static_cast<float>(value(random)));
    const std::vector<std::int32_t> windows = {1, 2, 3, 8, 31, 64, 255};
    const std::optional<Floats> reference = Reference(x, windows);
    ASSERT_TRUE(reference) << "the reference script failed";
    Floats expected;
    for (const std::int32_t window : windows)
        expected.resize(expected.size() + 2 * (x.size() - window + 1));
    ASSERT_EQ(reference->size(), expected.size());
    auto next = reference->begin();
    for (const std::int32_t window : windows) {
        const auto count = static_cast<std::ptrdiff_t>(x.size()) - window + 1;
        Floats median, average;
        OperationAnalysis::MovingMedian(x, window, median);
        OperationAnalysis::MovingAverage(x, window, average);
        EXPECT_EQ(median, Floats(next, next + count)) << "window " << window;
        next += count;
        ASSERT_EQ(average.size(), static_cast<std::size_t>(count));
        // The sums of integers are exact in float; only the division rounds.
        for (std::size_t i = 0; i < average.size(); ++i, ++next)
            ASSERT_NEAR(average[i], *next, 1e-6 * 32768) << "window " << window << " at " << i;
    }
}

class EventizeCommandsTest : public ConsoleSessionTest {
  protected:
    // Codebook list 0 with event codebook 0: one event, the rising
    // crossings of 0 in the samples.
    void MakeCodebook() {
        Run("create APSlist cb");
        Run("create sonicevent in APSlist 0 ev");
        AcousticEventCB& codebook = *bench.workspace.apsLists[0]->events[0];
        codebook.algorithm = "alg";
        codebook.events = {{Functional(3, {0})}};
    }
    SpeechFile& File(std::size_t i) { return *bench.workspace.speechFileLists[0]->files[i]; }
};

TEST_F(EventizeCommandsTest, IndexChecksInOrder) {
    MakeThreeFileList();
    MakeCodebook();
    struct Case {
        const char* line;
        const char* text;
    };
    const Case cases[] = {
        {"eventize speech 1 0 0 0 0", "неправильный индекс списка файлов"},
        {"eventize speech 0 3 0 1 0", "неправильный индекс списка эталонов"},
        {"eventize speech 0 0 0 1 0", "неправильный индекс списка кодовых книг"},
        {"eventize speech 0 0 0 0 1", "неправильный индекс  кодовой книги событий"},
        {"eventize speech 0 0 0 0 0",
         "OperationAnalysis: некорректный индекс подобъекта последовательности"},
        {"multieventize speech 1 0 0", "неправильный индекс списка файлов"},
        {"multieventize speech 0 1 0", "неправильный индекс списка кодовых книг"},
        {"multieventize speech 0 0 -1", "неправильный индекс  кодовой книги событий"},
    };
    for (const Case& c : cases) EXPECT_EQ(Fail(c.line), AsUtf8(c.text)) << c.line;
}

TEST_F(EventizeCommandsTest, MultieventizeGivesEveryFileASequence) {
    MakeThreeFileList();
    MakeCodebook();
    Run("create sequence in speechfile 0 2 first");
    const std::vector<std::string> printed = Run("multieventize speech 0 0 0");
    std::vector<std::string> commands;
    for (const std::string& line : printed)
        if (line.starts_with(">") && line != ">") commands.push_back(line);
    EXPECT_EQ(commands,
              (std::vector<std::string>{
                  ">create sequence in speechfile 0 0 events", ">eventize speech 0 0 0 0 0",
                  ">create sequence in speechfile 0 1 events", ">eventize speech 0 1 0 0 0",
                  ">create sequence in speechfile 0 2 events", ">eventize speech 0 2 1 0 0"}));
    // File b holds no samples: its eventize fails and the next file follows.
    EXPECT_NE(
        std::find(printed.begin(), printed.end(),
                  AsUtf8("OperationAnalysis: пустой исходный файл отсчетов или не конвертирован")),
        printed.end());
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& sequences = File(i).sequences;
        ASSERT_FALSE(sequences.empty());
        EXPECT_EQ(sequences.back()->name, "events");
    }
    EXPECT_TRUE(File(1).sequences[0]->events.empty());
    // The pairs are the rising crossings of 0 in the recording.
    const auto& samples = File(0).samples;
    IntPairs expected;
    for (std::size_t i = 0; i + 1 < samples.size(); ++i)
        if (samples[i] < 0 && samples[i + 1] >= 0)
            expected.emplace_back(0, static_cast<std::int32_t>(i));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(File(0).sequences[0]->events, expected);
    EXPECT_EQ(File(2).sequences[1]->events, expected);
    EXPECT_TRUE(File(2).sequences[0]->events.empty());
    EXPECT_TRUE(bench.workspace.resultIndexStack.Empty());
}

}  // namespace
