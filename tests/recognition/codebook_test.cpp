#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "recognition/codebooks.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

FloatTable Square(std::size_t size, float diagonal) {
    FloatTable table(size, std::vector<float>(size, 0.0f));
    for (std::size_t i = 0; i < size; ++i) table[i][i] = diagonal;
    return table;
}

// A list holding one codebook of each kind, every field set.
std::unique_ptr<APSList> FullList() {
    auto list = std::make_unique<APSList>();
    list->name = "кодовые книги";
    auto aps = std::make_unique<APS>();
    aps->loaded = true;
    aps->name = "афп";
    aps->algorithm = "ядерная\nкластеризация";
    aps->time = 12;
    aps->predictedTime = 15;
    aps->complexityDegree = 1.5f;
    aps->complexityCoefficient = 0.25f;
    aps->speaker = "диктор";
    aps->clusters = {{{1.0f, 2.0f}, 0.5f, 3.0f}, {{-1.0f, 0.0f}, 1.0f, -2.0f}};
    aps->clusterMatrix = {{1.0f, 0.5f}, {0.5f, 1.0f}};
    list->apses.push_back(std::move(aps));
    auto mix = std::make_unique<GaussMix>();
    mix->name = "смеси";
    mix->algorithm = "HTK";
    mix->speakers = {"a", "b"};
    mix->mixtures = {
        {{{0.0f, 1.0f}, Square(2, 2.0f), 0.75f}, {{1.0f, 1.0f}, Square(2, 4.0f), 0.25f}},
        {{{3.0f, 3.0f}, Square(2, 1.0f), 1.0f}}};
    list->gaussMixes.push_back(std::move(mix));
    auto hmm = std::make_unique<HMM>();
    hmm->name = "а";
    hmm->algorithm = "модель";
    hmm->states = {-1, 0, 1, -1};
    hmm->transitions = {{0, 1, 0, 0}, {0, 0.5f, 0.5f, 0}, {0, 0, 0.25f, 0.75f}, {0, 0, 0, 0}};
    list->allophones.push_back(std::move(hmm));
    auto events = std::make_unique<AcousticEventCB>();
    events->name = "события";
    events->algorithm = "продукции";
    events->events = {{{0, -1, 4, 0.5f, 2.0f, {3.0f, 0.25f}}, {1, 2, 3, 0.0f, 1.0f, {}}}, {}};
    list->events.push_back(std::move(events));
    return list;
}

void Save(const APSList& list, const std::string& path) {
    Serializer stream(path, true);
    list.Write(stream);
    stream.Close();
}

std::unique_ptr<APSList> Restore(const std::string& path) {
    auto list = std::make_unique<APSList>();
    Serializer stream(path, false);
    list->Read(stream);
    return list;
}

TEST(CodebookTest, StateLinesAndMemorySizes) {
    APS aps;
    aps.name = "аб";
    Lines lines;
    aps.Info(lines);
    EXPECT_EQ(AsUtf8(lines),
              AsUtf8(Lines{"объект АФП, имя - аб", "выгружен из памяти", "загружено 18 байт",
                           "алгоритм получения: ", "количество кластеров: 0",
                           "диктор АФП -не определен", "время получения: 0 миллисекунд",
                           "предсказанное время получения: 0 миллисекунд",
                           "степень полинома сложности: 0", "коэффициент полинома сложности: 0"}));
    aps.algorithm = std::string(100, 'x');
    aps.speaker = "ив";
    aps.clusters.assign(3, Cluster{std::vector<float>(20, 1.0f), 0, 0});
    aps.clusterMatrix = Square(3, 1.0f);
    EXPECT_EQ(aps.MemorySize(), 393);

    GaussMix mix;
    mix.mixtures = {{{std::vector<float>(39), Square(39, 1.0f), 0.5f},
                     {std::vector<float>(39), Square(39, 1.0f), 0.5f}}};
    EXPECT_EQ(mix.MemorySize(), 3362);
    mix.name = "г";
    mix.speakers = {"один", "два"};
    mix.Info(lines);
    EXPECT_EQ(AsUtf8(lines),
              AsUtf8(Lines{"объект кодовой книги Гауссовских смесей, имя - г",
                           "загружено 3370 байт", "алгоритм получения: ", "количество кластеров: 1",
                           "дикторы АФП:", "один", "два"}));

    HMM hmm;
    hmm.name = "дв";
    hmm.states = {-1, 0, 1, 2, -1};
    hmm.transitions = Square(5, 0.0f);
    hmm.transitions[0] = {0, 0.5f, 0.25f, 0, 0};
    EXPECT_EQ(hmm.MemorySize(), 122);
    hmm.Info(lines);
    EXPECT_EQ(AsUtf8(lines[3]), AsUtf8("количество состояний: 5"));
    EXPECT_EQ(AsUtf8(lines[4]), AsUtf8("состояния: -1.0.1.2.-1."));
    EXPECT_EQ(lines[6], "0    0.5    0.25    0    0    ");

    const std::unique_ptr<APSList> list = FullList();
    list->events[0]->Info(lines);
    EXPECT_EQ(AsUtf8(lines),
              AsUtf8(Lines{"объект кодовой книги акустических событий, имя - события",
                           "загружено 64 байт", "алгоритм получения: продукции", "состав  событий:",
                           "событие 0", "\nоператор 4 операнд1 0 операнд2 -1 k1 0.5 k2 2 #3#0.25",
                           "\nоператор 3 операнд1 1 операнд2 2 k1 0 k2 1 ", "событие 1"}));
}

TEST(CodebookTest, ListLinesAndGridRowCountOnlyTheAcousticPhoneticCodebooks) {
    APSList list;
    list.name = "abc";
    Lines lines;
    list.Info(lines);
    EXPECT_EQ(
        AsUtf8(lines),
        AsUtf8(Lines{"в списке находится 0 АФП", "в списке находится 0 кодовых книг из Гауссианов",
                     "в списке находится 0 кодовых книг из HMM",
                     "в списке находится 0 кодовых книг акустических событий"}));
    for (const char* name : {"p", "q"}) {
        list.apses.push_back(std::make_unique<APS>());
        list.apses.back()->name = name;
    }
    list.apses[1]->speaker = "s";
    for (int i = 0; i < 3; ++i) list.gaussMixes.push_back(std::make_unique<GaussMix>());
    Lines cells;
    list.GridRow(cells);
    // 3 + (1 + 16) + (1 + 1 + 16).
    EXPECT_EQ(cells, (Lines{"abc", "2", "38"}));
    lines.clear();
    list.Info(lines);
    EXPECT_EQ(lines.at(1), "0 p ");
    EXPECT_EQ(lines.at(2), "1 q s");
    EXPECT_EQ(AsUtf8(lines.at(4)), "0 ");
}

TEST(CodebookTest, FileLayoutOfAnEmptyListAndANewCodebook) {
    TempDir folder;
    APSList list;
    list.name = "abc";
    Save(list, folder / "empty");
    EXPECT_EQ(FileBytes(folder / "empty"),
              (std::vector<std::uint8_t>{3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0,   0,   0,   0, 0, 0, 0}));
    list.apses.push_back(std::make_unique<APS>());
    list.apses[0]->name = "z";
    Save(list, folder / "one");
    const std::vector<std::uint8_t> bytes = FileBytes(folder / "one");
    ASSERT_EQ(bytes.size(), 23u + 41u);
    // After the name and the count of 1: the name's length and byte, then
    // nine zero words (loaded, algorithm, two times, two floats, speaker,
    // clusters, matrix rows).
    std::vector<std::uint8_t> record(bytes.begin() + 11, bytes.begin() + 11 + 41);
    std::vector<std::uint8_t> expected(41, 0);
    expected[0] = 1;
    expected[4] = 'z';
    EXPECT_EQ(record, expected);
}

// What the reader of tests/data/codebooks/read_apslist.py prints for the
// file of `list`.
std::string ReadByPython(const TempDir& folder, const APSList& list) {
    Save(list, folder / "list");
    const std::string script = std::string(TAMR_TEST_DATA) + "/codebooks/read_apslist.py";
    EXPECT_EQ(std::system(
                  ("python3 '" + script + "' '" + folder / "list" + "' > '" + folder / "out" + "'")
                      .c_str()),
              0);
    return FileText(folder / "out");
}

TEST(CodebookTest, APythonStructReaderReadsWhatWasSaved) {
    if (std::system("command -v python3 >/dev/null") != 0) GTEST_SKIP() << "no python3";
    TempDir folder;
    APSList list;
    list.name = "abc";
    EXPECT_EQ(ReadByPython(folder, list), "list abc\n");
    list.apses.push_back(std::make_unique<APS>());
    list.apses[0]->name = "z";
    EXPECT_EQ(ReadByPython(folder, list),
              "list abc\naps z loaded=0 alg= time=0 predicted=0 degree=0 coef=0 speaker=\n");
    EXPECT_EQ(ReadByPython(folder, *FullList()),
              AsUtf8("list кодовые книги\n"
                     "aps афп loaded=1 alg=ядерная\nкластеризация time=12 predicted=15 degree=1.5 "
                     "coef=0.25 speaker=диктор\n"
                     " cluster [1 2] 0.5 3\n"
                     " cluster [-1 0] 1 -2\n"
                     " row [1 0.5]\n"
                     " row [0.5 1]\n"
                     "gaussmix смеси alg=HTK\n"
                     " speaker a\n"
                     " speaker b\n"
                     " mixture\n"
                     "  component [0 1] w=0.75 cov=2 0|0 2\n"
                     "  component [1 1] w=0.25 cov=4 0|0 4\n"
                     " mixture\n"
                     "  component [3 3] w=1 cov=1 0|0 1\n"
                     "hmm а alg=модель states=-1 0 1 -1\n"
                     " row [0 1 0 0]\n"
                     " row [0 0.5 0.5 0]\n"
                     " row [0 0 0.25 0.75]\n"
                     " row [0 0 0 0]\n"
                     "events события alg=продукции\n"
                     " event\n"
                     "  production 0 -1 4 0.5 2 [3 0.25]\n"
                     "  production 1 2 3 0 1 []\n"
                     " event\n"));
}

TEST(CodebookTest, SaveRestoreSaveGivesTheSameBytesAndTheSameCodebooks) {
    TempDir folder;
    const std::unique_ptr<APSList> saved = FullList();
    Save(*saved, folder / "first");
    const std::unique_ptr<APSList> restored = Restore(folder / "first");
    Save(*restored, folder / "second");
    EXPECT_EQ(FileBytes(folder / "first"), FileBytes(folder / "second"));
    EXPECT_EQ(restored->name, saved->name);
    EXPECT_EQ(*restored->apses.at(0), *saved->apses[0]);
    EXPECT_TRUE(restored->apses[0]->loaded);
    EXPECT_EQ(*restored->gaussMixes.at(0), *saved->gaussMixes[0]);
    EXPECT_EQ(restored->allophones.at(0)->states, saved->allophones[0]->states);
    EXPECT_EQ(restored->allophones[0]->transitions, saved->allophones[0]->transitions);
    EXPECT_EQ(*restored->events.at(0), *saved->events[0]);
}

TEST(CodebookTest, HostileFilesAreRefusedBeforeAnythingIsMade) {
    TempDir folder;
    Save(*FullList(), folder / "whole");
    const std::vector<std::uint8_t> whole = FileBytes(folder / "whole");
    const std::string path = folder / "cut";
    // Every file that ends early fails with the file's name.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        WriteBytes(path, {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)});
        const std::string failure = FailureOf([&] { Restore(path); });
        EXPECT_EQ(failure.substr(0, path.size()), path) << size;
    }
    // A count of two thousand million codebooks in a file of 23 bytes.
    std::vector<std::uint8_t> counted = {3, 0, 0, 0, 'a', 'b', 'c', 0xff, 0xff, 0xff, 0x7f};
    counted.resize(23, 0);
    WriteBytes(path, counted);
    EXPECT_EQ(FailureOf([&] { Restore(path); }).substr(0, path.size()), path);
    // A mean that is not a number: the save refuses it at its byte, and the
    // restore refuses it there with the same text.
    const std::unique_ptr<APSList> list = FullList();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    list->gaussMixes[0]->mixtures[0][0].centre[0] = nan;
    const std::string refused = FailureOf([&] { Save(*list, path); });
    const std::string at = path + "\nбайт ";
    ASSERT_EQ(refused.substr(0, at.size()), at);
    std::vector<std::uint8_t> bytes = whole;
    std::memcpy(bytes.data() + std::stoul(refused.substr(at.size())), &nan, sizeof nan);
    WriteBytes(path, bytes);
    EXPECT_EQ(FailureOf([&] { Restore(path); }), refused);
}

}  // namespace
