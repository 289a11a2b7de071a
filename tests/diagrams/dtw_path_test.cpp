#include "diagrams/dtw_path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "console/workspace.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

using Path = std::vector<TractP>;

Path MakePath(const std::vector<std::pair<std::int32_t, std::int32_t>>& cells) {
    Path path;
    for (const auto& [column, row] : cells)
        path.push_back({column, row, static_cast<float>(column * 10 + row), {}});
    return path;
}

// Samples equal to their index.
std::vector<float> Ramp(std::size_t count) {
    std::vector<float> samples(count);
    std::iota(samples.begin(), samples.end(), 0.0f);
    return samples;
}

// `count` samples from `from`, upward or downward.
std::vector<float> Samples(float from, int count, int direction) {
    std::vector<float> run;
    for (int n = 0; n < count; ++n) run.push_back(from + static_cast<float>(direction * n));
    return run;
}

std::vector<float> Joined(const std::vector<std::vector<float>>& parts) {
    std::vector<float> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Each word frame once per path point on it, from the word's first sample.
TEST(WarpedSignal, ForwardPathRepeatsTheFramesOfItsPoints) {
    const Path path = MakePath({{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}});
    EXPECT_FALSE(RunsBackward(path));
    const std::vector<float> signal = WarpedSignal(path, Ramp(5000), 220, 1000, 1659);
    ASSERT_EQ(signal.size(), 1100u);
    EXPECT_EQ(signal, Joined({Samples(1000, 220, 1), Samples(1000, 220, 1), Samples(1220, 220, 1),
                              Samples(1440, 220, 1), Samples(1440, 220, 1)}));
}

// A path stored from its last cell gives the word backwards, from its last
// sample.
TEST(WarpedSignal, BackwardPathGivesTheWordInReverseFromItsEnd) {
    const Path path = MakePath({{4, 2}, {3, 2}, {2, 1}, {1, 0}, {0, 0}});
    EXPECT_TRUE(RunsBackward(path));
    const std::vector<float> signal = WarpedSignal(path, Ramp(5000), 220, 1000, 1659);
    EXPECT_EQ(signal, Joined({Samples(1659, 220, -1), Samples(1659, 220, -1), Samples(1439, 220, -1),
                              Samples(1219, 220, -1), Samples(1219, 220, -1)}));
}

TEST(WarpedSignal, EdgesOfPathAndRecording) {
    // One point: forward, one frame from the word's start.
    EXPECT_FALSE(RunsBackward(MakePath({{3, 3}})));
    EXPECT_EQ(WarpedSignal(MakePath({{3, 3}}), Ramp(100), 10, 20, 60), Samples(20, 10, 1));
    EXPECT_TRUE(WarpedSignal({}, Ramp(100), 10, 20, 60).empty());

    // Frames past the last sample, or before the first, are cut to the
    // samples that exist.
    const Path forward = MakePath({{0, 0}, {1, 1}, {2, 2}});
    EXPECT_EQ(WarpedSignal(forward, Ramp(100), 10, 85, 99),
              Joined({Samples(85, 10, 1), Samples(95, 5, 1)}));
    const Path backward = MakePath({{2, 2}, {1, 1}, {0, 0}});
    EXPECT_EQ(WarpedSignal(backward, Ramp(100), 10, 0, 14),
              Joined({Samples(14, 10, -1), Samples(4, 5, -1)}));
    // A word beyond the recording (a hypothesis kept from a longer one).
    EXPECT_TRUE(WarpedSignal(forward, Ramp(100), 10, 500, 600).empty());
    // A step from a damaged file costs only the samples there are.
    EXPECT_EQ(WarpedSignal(forward, Ramp(100), 2000000000, 0, 99), Ramp(100));
    EXPECT_TRUE(WarpedSignal(forward, Ramp(100), -5, 0, 99).empty());
}

TEST(PathSeries, CellsDistancesAndTheMarkedMatrix) {
    const Path path = MakePath({{0, 0}, {1, 1}, {1, 2}, {5, 0}});
    EXPECT_EQ(PathCells(path), (std::vector<float>{0, 0, 1, 1, 1, 2, 5, 0}));
    EXPECT_EQ(PathDistances(path), (std::vector<float>{0, 11, 12, 50}));
    // Two columns of three rows; (5, 0) lies outside and is passed over.
    const FloatTable matrix = {{0.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}};
    EXPECT_EQ(MatrixWithPath(matrix, path),
              (FloatTable{{0.0f, 2.0f, 3.0f}, {4.0f, -5.0f, -6.0f}}));
}

// One list of one file with three words spoken; its hypothesis objects hold
// hypotheses for words 0 and 1.
class DtwChoicesTest : public ::testing::Test {
  protected:
    DtwChoicesTest() {
        auto list = MakeOwned<SpeechFileList>();
        auto file = std::make_unique<SpeechFile>();
        file->words = {"один", "два", "три"};
        for (const char* name : {"first", "second"}) {
            auto object = std::make_unique<Hypothesis>();
            object->name = name;
            file->hypotheses.push_back(std::move(object));
        }
        Assumpt a;
        a.word = "два";
        a.dictor = "anna";
        a.file = "a.wav";
        a.weight = 1.25f;
        a.distanceMatrix = {{1.0f}};
        Assumpt b = a;
        b.word = "три";
        b.weight = 2.0f / 3.0f;
        b.distanceMatrix.clear();
        file->hypotheses[1]->wordHypotheses = {{a}, {a, b}};
        list->files.push_back(std::move(file));
        workspace.speechFileLists.push_back(std::move(list));
    }

    DtwChoices Fill(const DTWVisualized& record, std::int32_t object = 1) {
        return FillDtwChoices(workspace, record, 0, 0, object, kCommand, commands);
    }

    const std::string kCommand = ">diagram dtw pathdtw tract hypothesys";
    Workspace workspace;
    std::map<std::int32_t, std::string> commands;
};

TEST_F(DtwChoicesTest, ListsObjectsWordsAndTheChosenWordsHypotheses) {
    DTWVisualized record;
    record.hypothesisObject = 1;
    record.word = 1;
    record.hypothesis = 1;
    const DtwChoices choices = Fill(record);
    EXPECT_EQ(choices.objects, (std::vector<std::string>{"[0] first", "[1] second"}));
    EXPECT_EQ(AsUtf8(choices.words), AsUtf8(std::vector<std::string>{"[0] один", "[1] два", "[2] три"}));
    EXPECT_EQ(AsUtf8(choices.hypotheses),
              AsUtf8(std::vector<std::string>{"[0] \"два\":1.25 anna a.wav", "[1] \"три\":0.6666666865 anna a.wav"}));
    EXPECT_EQ(choices.object, 1);
    EXPECT_EQ(choices.word, 1);
    EXPECT_EQ(choices.hypothesis, 1);
    EXPECT_EQ(commands, (std::map<std::int32_t, std::string>{
                            {0, kCommand + " 0 0 1 1 0 "}, {1, kCommand + " 0 0 1 1 1 "}}));

    // The map keeps entries it does not overwrite.
    record.word = 0;
    EXPECT_EQ(Fill(record).hypotheses.size(), 1u);
    EXPECT_EQ(commands.at(0), kCommand + " 0 0 1 0 0 ");
    EXPECT_EQ(commands.at(1), kCommand + " 0 0 1 1 1 ");
}

// Nothing that does not exist is read: the hypothesis list stays empty and
// the map unchanged.
TEST_F(DtwChoicesTest, MissingFileObjectOrWordLeavesTheHypothesesEmpty) {
    struct Case {
        std::int32_t list, file, object, word;
        std::size_t objects, words;
    };
    const Case cases[] = {
        {1, 0, 1, 0, 0, 0},  // no such list
        {0, 1, 1, 0, 0, 0},  // no such file
        {0, 0, 5, 0, 2, 3},  // no such object
        {0, 0, 0, 0, 2, 3},  // an object without words
        {0, 0, 1, 2, 2, 3},  // a word spoken but not recognised
        {0, 0, 1, 7, 2, 3},  // not even spoken
    };
    for (const Case& c : cases) {
        DTWVisualized record;
        record.hypothesisObject = c.object;
        record.word = c.word;
        const DtwChoices choices =
            FillDtwChoices(workspace, record, c.list, c.file, c.object, kCommand, commands);
        EXPECT_EQ(choices.objects.size(), c.objects) << c.list << c.file << c.object << c.word;
        EXPECT_EQ(choices.words.size(), c.words) << c.list << c.file << c.object << c.word;
        EXPECT_TRUE(choices.hypotheses.empty()) << c.list << c.file << c.object << c.word;
        EXPECT_EQ(choices.hypothesis, -1);
    }
    EXPECT_TRUE(commands.empty());
}

TEST_F(DtwChoicesTest, DrawingChecksComeInOrder) {
    struct Case {
        DTWVisualized indices;
        const char* failure;
    };
    const Case cases[] = {
        {{1, 0, 0, 0, 0, ""}, "индекс списка за пределами"},
        {{-1, 0, 0, 0, 0, ""}, "индекс списка за пределами"},
        {{0, 1, 0, 0, 0, ""}, "индекс файла за пределами"},
        {{0, 0, 2, 0, 0, ""}, "неправильный индекс объекта гипотез"},
        {{0, 0, 0, 9, 9, ""}, "гипотез нет, рисовать нечего"},
        {{0, 0, 1, 2, 0, ""}, "столько слов в буфере нет"},
        {{0, 0, 1, 0, 1, ""}, "столько гипотез для данного слова нет"},
        {{0, 0, 1, 1, 1, ""}, "такой видеограммы нет, возможно был выбран неправильный режим ДП"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailureText([&] { HypothesisToDraw(workspace, c.indices); }),
                  AsUtf8(c.failure));
    const DrawnHypothesis drawn = HypothesisToDraw(workspace, {0, 0, 1, 1, 0, ""});
    EXPECT_EQ(&drawn.assumpt, &drawn.object.wordHypotheses[1][0]);
    EXPECT_EQ(drawn.file.words.size(), 3u);
}

}  // namespace
