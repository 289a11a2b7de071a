// The DTW path pages: the four drawing commands on hypotheses of the
// committed espeak-ng digits (tests/data/digits), the pictures they draw,
// and the page controls that type those commands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "diagram_session.h"
#include "diagrams/dtw_path.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"

namespace {

using Lines = std::vector<std::string>;

constexpr ui::Canvas::Colour kPathCell = 0xFF004F, kRed = 0xFF0000;

class DtwPathCommandsTest : public DiagramSessionTest {
  protected:
    // The reference voice as file 0 of list 0, cut into its ten words and
    // turned into band features; its words become pattern list 0 and are
    // recognised against it: hypothesis object 0 by the visualising
    // recognition (matrices and path kept, the path traced from the last
    // cell), object 1 by the plain one, object 2 never.
    DtwPathCommandsTest() {
        const std::string wav = std::string(TAMR_TEST_DATA) + "/digits/reference_voice.wav";
        Run("create speechlist digits");
        Run("create speechfile in speechlist 0 reference");
        Run("load speech " + wav + " 0 0");
        for (const char* line :
             {"multiconvert speech 0 1 2", "multidiff speech 0 2",
              "multipseudoenergy speech 0 2 256 100",
              "multiestimate speech borders pseudoenergy 0 3 50 250 200",
              "create spectrum in speechfile 0 0 s", "compute spectrumex 0 0 0 0 2 8 160 1 1 5",
              "create feature in speechfile 0 0 f", "feature filterband 0 0 0 0 20 1 1",
              "create patternlist digits", "multimake speech pattern feature 0 0",
              "create hypothesys in speechfile 0 0 vis", "create hypothesys in speechfile 0 0 plain",
              "create hypothesys in speechfile 0 0 none",
              "recognize speech dtwvis feature 0 0 0 0 0 0 3 2 3 1 1 1",
              "recognize speech dtw feature 0 0 0 0 0 1 3 2 3 1 1 1"})
            Run(line);
    }

    SpeechFile& File() { return *bench.workspace.speechFileLists.at(0)->files.at(0); }
    const Assumpt& Hypothesis(std::size_t object, std::size_t word, std::size_t k) {
        return File().hypotheses.at(object)->wordHypotheses.at(word).at(k);
    }
    std::size_t Mark() { return bench.workspace.console.Console.LineCount(); }
    Lines PrintedSince(std::size_t mark) {
        return AsUtf8(LinesFrom(bench.workspace.console.Console.Lines(), mark));
    }
    // How many pixels of the picture have the colour.
    int Count(ui::Image& image, ui::Canvas::Colour colour) {
        int count = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) count += At(image, x, y) == colour;
        return count;
    }
};

// "tract" marks the path's cells on the local distances of place 9 in
// (255, 0, 79) over red cells; "notract" shows the bare matrix. The
// distances along the path and the warped word fill places 12 and 14 alike.
TEST_F(DtwPathCommandsTest, DistancePageWithAndWithoutThePath) {
    const Assumpt& a = Hypothesis(0, 1, 0);
    ASSERT_FALSE(a.distanceMatrix.empty());
    ASSERT_GT(a.trajectory.size(), 2u);
    EXPECT_TRUE(RunsBackward(a.trajectory));  // traced from the last cell

    Form().Hide();
    EXPECT_EQ(Run("diagram dtw pathdist tract hypothesis 0 0 0 1 0"), Lines{});
    EXPECT_TRUE(Form().Visible());
    EXPECT_EQ(Form().Diagrams.ActivePage(), 4);
    ASSERT_EQ(Series(9).size(), 1u);
    EXPECT_EQ(Series(9)[0].values, PathCells(a.trajectory));
    EXPECT_EQ(Series(9)[0].frames, MatrixWithPath(a.distanceMatrix, a.trajectory));
    ASSERT_EQ(Series(12).size(), 1u);
    EXPECT_EQ(Series(12)[0].values, PathDistances(a.trajectory));
    ASSERT_EQ(Series(14).size(), 1u);
    const std::int32_t step = File().hypotheses[0]->step;
    const std::vector<float>& signal = Series(14)[0].values;
    ASSERT_EQ(signal.size(), a.trajectory.size() * static_cast<std::size_t>(step));
    // Backward: from the word's last sample down.
    EXPECT_EQ(signal[0], File().samples[static_cast<std::size_t>(a.wordEnd)]);
    EXPECT_EQ(signal[1], File().samples[static_cast<std::size_t>(a.wordEnd) - 1]);
    EXPECT_EQ(Series(14)[0].color, 0xFF0000u);  // blue, red in the low byte

    // The path's cells, square, from the bottom left corner of the matrix.
    const std::string png = SavePng(Form().DTWPath, "dtw_pathdist_tract");
    EXPECT_GT(Count(Form().DTWPath, kPathCell), 0);
    const auto columns = static_cast<double>(a.distanceMatrix.size());
    const auto rows = static_cast<double>(a.distanceMatrix[0].size());
    const double cell = std::min((569 - 25) / columns, (601 - 25) / rows);
    const double base = static_cast<int>(rows * cell + 25) - 20;
    std::vector<std::pair<int, int>> centres;
    for (const TractP& point : a.trajectory)
        centres.push_back({static_cast<int>(20 + (point.column + 0.5) * cell),
                           static_cast<int>(base - (point.row + 0.5) * cell)});
    if (!Magick("convert -version").empty()) {
        EXPECT_EQ(MagickSize(png), "569 601");
        EXPECT_EQ(MagickPixels(png, centres),
                  std::vector<ui::Canvas::Colour>(centres.size(), kPathCell));
    }

    const std::vector<float> distances = Series(12)[0].values;
    EXPECT_EQ(Run("diagram dtw pathdist notract hypothesis 0 0 0 1 0"), Lines{});
    EXPECT_TRUE(Series(9)[0].values.empty());
    EXPECT_EQ(Series(9)[0].frames, a.distanceMatrix);
    EXPECT_EQ(Series(12)[0].values, distances);
    EXPECT_EQ(Series(14)[0].values, signal);
    const std::string bare = SavePng(Form().DTWPath, "dtw_pathdist_notract");
    EXPECT_EQ(Count(Form().DTWPath, kPathCell), 0);
    EXPECT_EQ(Count(Form().DTWPath, kRed), 0);
    if (!Magick("convert -version").empty()) {
        for (const ui::Canvas::Colour colour : MagickPixels(bare, centres)) {
            EXPECT_NE(colour, kPathCell);
            EXPECT_NE(colour, kRed);
        }
    }

    // The page's lists and record.
    EXPECT_EQ(Form().DTWDistObj.Items(), (Lines{"[0] vis", "[1] plain", "[2] none"}));
    EXPECT_EQ(Form().DTWDistObj.ItemIndex(), 0);
    EXPECT_EQ(Form().DTWDistWord.Items().size(), 10u);
    EXPECT_EQ(AsUtf8(Form().DTWDistWord.Text()), AsUtf8("[1] один"));
    ASSERT_EQ(Form().DTWDistHyp.Items().size(), 3u);
    EXPECT_EQ(Form().DTWDistHyp.ItemIndex(), 0);
    EXPECT_EQ(AsUtf8(Form().DTWDistHyp.Items()[0]),
              AsUtf8("[0] \"" + a.word + "\":0 " + a.dictor + " " + a.file));
    const DTWVisualized& shown = Form().distPathPage.shown;
    EXPECT_EQ(std::vector({shown.list, shown.file, shown.hypothesisObject, shown.word,
                           shown.hypothesis}),
              std::vector<std::int32_t>({0, 0, 0, 1, 0}));
    EXPECT_EQ(shown.command, ">diagram dtw pathdist notract hypothesys");
    EXPECT_EQ(Form().distPathPage.commands.at(2),
              ">diagram dtw pathdist notract hypothesys 0 0 0 1 2 ");
}

// The lists pick another hypothesis by typing its line; the word and object
// lists only refill the lists. The check box of page 5 redraws page 5 with
// or without the path and leaves page 4 alone.
TEST_F(DtwPathCommandsTest, PageControlsTypeTheDrawingCommands) {
    Run("diagram dtw pathdist tract hypothesis 0 0 0 1 0");
    std::size_t mark = Mark();
    Form().DTWDistHyp.UserSelect(2);
    Lines printed = PrintedSince(mark);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.front(), ">diagram dtw pathdist tract hypothesys 0 0 0 1 2 ");
    EXPECT_NE(std::find(printed.begin(), printed.end(), AsUtf8("команда выполнена")),
              printed.end());
    EXPECT_EQ(Series(9)[0].values, PathCells(Hypothesis(0, 1, 2).trajectory));
    EXPECT_EQ(Form().distPathPage.shown.hypothesis, 2);
    EXPECT_EQ(Form().DTWDistHyp.ItemIndex(), 2);

    mark = Mark();
    Form().DTWDistWord.UserSelect(4);
    EXPECT_TRUE(PrintedSince(mark).empty());
    EXPECT_EQ(Form().distPathPage.shown.word, 4);
    EXPECT_EQ(Form().distPathPage.commands.at(0),
              ">diagram dtw pathdist tract hypothesys 0 0 0 4 0 ");
    // An object without words offers no hypotheses.
    Form().DTWDistObj.UserSelect(2);
    EXPECT_TRUE(Form().DTWDistHyp.Items().empty());
    EXPECT_EQ(Form().DTWDistHyp.ItemIndex(), -1);
    // The plain object's hypotheses are offered; drawing one is refused.
    Form().DTWDistObj.UserSelect(1);
    ASSERT_EQ(Form().DTWDistHyp.Items().size(), 3u);
    mark = Mark();
    Form().DTWDistHyp.UserSelect(0);
    printed = PrintedSince(mark);
    ASSERT_GE(printed.size(), 3u);
    EXPECT_EQ(printed.front(), ">diagram dtw pathdist tract hypothesys 0 0 1 4 0 ");
    EXPECT_EQ(printed[printed.size() - 2],
              AsUtf8("такой видеограммы нет, возможно был выбран неправильный режим ДП"));

    const DTWVisualized page4 = Form().distPathPage.shown;
    EXPECT_EQ(Run("diagram dtw pathdtw tract hypothesis 0 0 0 2 1"), Lines{});
    EXPECT_EQ(Form().Diagrams.ActivePage(), 5);
    const Assumpt& a = Hypothesis(0, 2, 1);
    EXPECT_EQ(Series(10)[0].frames, MatrixWithPath(a.dtwMatrix, a.trajectory));
    EXPECT_EQ(Series(13)[0].values, PathDistances(a.trajectory));
    EXPECT_GT(Count(Form().DTWPathDTW, kPathCell), 0);
    mark = Mark();
    Form().TBoxD.UserClick();
    printed = PrintedSince(mark);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.front(), ">diagram dtw pathdtw notract hypothesys 0 0 0 2 1 ");
    EXPECT_EQ(printed.back(), ">");
    EXPECT_TRUE(Series(10)[0].values.empty());
    EXPECT_EQ(Series(10)[0].frames, a.dtwMatrix);
    EXPECT_EQ(Count(Form().DTWPathDTW, kPathCell), 0);
    EXPECT_EQ(Form().dtwPathPage.shown.command, ">diagram dtw pathdtw notract hypothesys");
    EXPECT_EQ(Form().distPathPage.shown.word, page4.word);
    EXPECT_EQ(Form().distPathPage.shown.command, page4.command);
}

// The checks in their order; a refused command leaves the record and the
// pictures as they were.
TEST_F(DtwPathCommandsTest, RefusalsLeaveThePageAsItWas) {
    Run("diagram dtw pathdist tract hypothesis 0 0 0 1 0");
    const std::vector<float> cells = Series(9)[0].values;
    const struct {
        const char* indices;
        const char* failure;
    } cases[] = {
        {"1 0 0 0 0", "индекс списка за пределами"},
        {"0 1 0 0 0", "индекс файла за пределами"},
        {"0 0 3 0 0", "неправильный индекс объекта гипотез"},
        {"0 0 2 0 0", "гипотез нет, рисовать нечего"},
        {"0 0 0 10 0", "столько слов в буфере нет"},
        {"0 0 0 1 3", "столько гипотез для данного слова нет"},
        {"0 0 1 1 0", "такой видеограммы нет, возможно был выбран неправильный режим ДП"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fail(std::string("diagram dtw pathdist notract hypothesis ") + c.indices),
                  AsUtf8(c.failure))
            << c.indices;
        EXPECT_EQ(Fail(std::string("diagram dtw pathdtw tract hypothesis ") + c.indices),
                  AsUtf8(c.failure))
            << c.indices;
    }
    EXPECT_EQ(Form().distPathPage.shown.word, 1);
    EXPECT_EQ(Form().distPathPage.shown.command, ">diagram dtw pathdist tract hypothesys");
    EXPECT_EQ(Series(9)[0].values, cells);
}

// Before anything was drawn, the check box types the line for five zero
// indices, which runs like any other.
TEST_F(DtwPathCommandsTest, CheckBoxBeforeAnyDrawing) {
    ASSERT_TRUE(Form().TBox.Checked());
    const std::size_t mark = Mark();
    Form().TBox.UserClick();
    const Lines printed = PrintedSince(mark);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.front(), ">diagram dtw pathdist notract hypothesys 0 0 0 0 0 ");
    ASSERT_EQ(Series(9).size(), 1u);
    EXPECT_EQ(Series(9)[0].frames, Hypothesis(0, 0, 0).distanceMatrix);
}

}  // namespace
