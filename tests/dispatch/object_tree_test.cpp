#include "console/object_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/script.h"
#include "dispatch/workbench.h"
#include "recognition/fv_pattern.h"
#include "recognition/hmm.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "support/text.h"
#include "texts/name_dicts.h"
#include "texts/tamr_agregate.h"
#include "texts/word_set.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kText1 = std::string(TAMR_TEST_DATA) + "/texts/russian_1251.txt";
const std::string kText2 = std::string(TAMR_TEST_DATA) + "/texts/russian_koi8r.txt";

template <class T>
std::unique_ptr<T> Named(const std::string& name) {
    auto object = std::make_unique<T>();
    object->name = name;
    return object;
}

// What a stand-in for "diagram speech up" (not built yet) saw when it ran.
struct DiagramCall {
    std::vector<std::int32_t> integers;
    int selectedNode = -2;
    bool treeClicked = true;
};
std::vector<DiagramCall> gDiagramCalls;

void RecordDiagram(CommandContext& command) {
    const TTreeForm& tree = command.workspace.treeForm;
    gDiagramCalls.push_back({command.integers, tree.OTree.Selected(), tree.treeClicked});
    command.console().Print("diagram drawn");
}

// Clicks a node of the tree from inside a running command.
void ClickFirstSpeechFile(CommandContext& command) {
    TTreeForm& tree = command.workspace.treeForm;
    for (int node = 0; node < tree.OTree.NodeCount(); ++node)
        if (tree.OTree.At(node).imageIndex == kSpeechFilePicture) tree.OTree.UserClick(node);
}

class ObjectTreeTest : public ::testing::Test {
  protected:
    ObjectTreeTest() {
        gDiagramCalls.clear();
        bench.Start();
    }

    Workspace& workspace() { return bench.workspace; }
    TTreeForm& tree() { return bench.workspace.treeForm; }
    const ui::MemoLines& Memo() { return bench.workspace.console.Console.Lines(); }

    // What the console printed for the line, its echo included.
    Lines Enter(const std::string& line) {
        const std::size_t mark = Memo().size() - 1;
        bench.workspace.console.EnterLine(line);
        return AsUtf8(LinesFrom(Memo(), mark));
    }

    // The tree as one line per node, indented by depth: text, picture and
    // the node's command line when it has one.
    Lines Dump() {
        Lines lines;
        const ui::TreeView& view = tree().OTree;
        const auto visit = [&](const auto& self, int node, int depth) -> void {
            const ui::TreeView::Node& n = view.At(node);
            std::string line = std::string(2 * static_cast<std::size_t>(depth), ' ') + n.text +
                               " #" + std::to_string(n.imageIndex);
            if (n.data != 0) line += " => " + tree().NodeCommands.at(n.data - 1);
            lines.push_back(line);
            EXPECT_EQ(n.expanded, !n.children.empty()) << line;
            for (const int child : n.children) self(self, child, depth + 1);
        };
        for (const int root : view.Roots()) visit(visit, root, 0);
        return AsUtf8(lines);
    }

    Lines GridRows() {
        Lines rows;
        const ui::StringGrid& grid = tree().Var;
        for (int row = 0; row < grid.RowCount(); ++row) {
            std::string cells;
            for (int column = 0; column < grid.ColCount(); ++column)
                cells += (column ? "|" : "") + grid.Cell(column, row);
            rows.push_back(cells);
        }
        return AsUtf8(rows);
    }

    int NodeWithText(const std::string& text) {
        for (int node = 0; node < tree().OTree.NodeCount(); ++node)
            if (tree().OTree.At(node).text == text) return node;
        ADD_FAILURE() << AsUtf8(text);
        return ui::TreeView::kNone;
    }

    // Two speech-file lists: the second with two reports and a file with
    // objects of every stage.
    void AddSpeechLists() {
        auto first = MakeOwned<SpeechFileList>();
        first->name = "речь";
        first->files.push_back(Named<SpeechFile>("f0"));
        workspace().speechFileLists.push_back(std::move(first));

        auto second = MakeOwned<SpeechFileList>();
        second->plans.push_back(Named<ReportPlan>("план"));
        second->reports.push_back(Named<Report>("r0"));
        second->reports.push_back(Named<Report>("r1"));
        auto file = Named<SpeechFile>("слово");
        file->diffs.push_back(Named<DiffSpeech>("diff"));
        file->energies.push_back(Named<CommonEnergy>("energy"));
        file->zeroCrosses.push_back(Named<ZeroCross>("zc"));
        file->borders.push_back(Named<WordBorders>("b0"));
        file->borders.push_back(Named<WordBorders>("b1"));
        file->spectra.push_back(Named<Spectrum>("spectrum"));
        file->features.push_back(Named<Feature>("feature"));
        file->hypotheses.push_back(Named<Hypothesis>("hyp"));
        file->fracdims.push_back(Named<FractalDimension>("fd"));
        file->transcriptions.push_back(Named<TranscriptionPattern>("tr"));
        file->sequences.push_back(Named<EventSequence>("seq"));
        second->files.push_back(std::move(file));
        second->files.push_back(Named<SpeechFile>("f1"));
        workspace().speechFileLists.push_back(std::move(second));
    }

    // A pattern list with a pattern (named by its word), a model and a
    // transcription.
    void AddPatternList() {
        auto patterns = MakeOwned<FVPatternList>();
        patterns->name = "цифры";
        patterns->patterns.push_back(std::make_unique<FVPattern>());
        patterns->patterns.back()->word = "ноль";
        patterns->models.push_back(Named<HMM>("модель"));
        patterns->transcriptions.push_back(Named<TranscriptionPattern>("транскрипция"));
        workspace().patternLists.push_back(std::move(patterns));
    }

    Workbench bench;
};

TEST_F(ObjectTreeTest, VariablesGridListsIntegersFloatsAndStringsEachByName) {
    EXPECT_TRUE(tree().Visible());
    EXPECT_EQ(tree().OTree.NodeCount(), 0);
    EXPECT_EQ(GridRows(), AsUtf8(Lines{"Перемнная|Тип|Значение|", "|||"}));

    CommConsole& console = *workspace().commConsole;
    console.IntVars["minus"] = -1;
    console.FloatVars["half"] = 0.5f;
    console.FloatVars["ten_million"] = 1e7f;
    console.FloatVars["third"] = 1.0f / 3.0f;
    console.FloatVars["small"] = 0.0001f;
    console.FloatVars["tiny"] = 0.00001f;
    console.FloatVars["big"] = 1234567.0f;
    console.StrVars["empty"] = "";
    // A help request is answered by the parser (number 0) and rebuilds too.
    Enter("exit ?");
    EXPECT_EQ(GridRows(), AsUtf8(Lines{
                              "Перемнная|Тип|Значение|",
                              "APS_LIST_EXPERIMENT_INDEX|целое|-1|0",
                              "OUTDATA|целое|0|1",
                              "TIMER|целое|0|2",
                              "minus|целое|-1|3",
                              "big|вещественное|1234567|4",
                              "half|вещественное|0.5|5",
                              "small|вещественное|0.0001|6",
                              "ten_million|вещественное|1e+07|7",
                              "third|вещественное|0.3333333|8",
                              "tiny|вещественное|1e-05|9",
                              "DATE|строковая|dd.mm.yyyy|10",
                              "TIME|строковая|hh:mm:ss:msec|11",
                              "empty|строковая||12",
                              "|||",
                          }));
    EXPECT_EQ(tree().OTree.NodeCount(), 0);
}

TEST_F(ObjectTreeTest, ShowsTheObjectsOfEveryFamilyThatExists) {
    for (const std::string& path : {kText1, kText2, kText1}) Enter("load " + path);
    ASSERT_EQ(workspace().workTextList->Count(), 3);
    Enter("create textlist первый");
    Enter("create textlist второй");
    Enter("assign textlist 0 0 1");
    Enter("assign textlist 1 1");
    Enter("create set 0 выборка");
    Enter("create human 0 люди");
    Tamr_Buffer& text0 = workspace().workTextList->At(0);
    Tamr_Buffer& text1 = workspace().workTextList->At(1);
    text0.vehicleDicts.push_back(std::make_unique<TransportNameDict>("машины"));
    workspace().textLists[0]->wordSets.push_back(std::make_unique<WordSet>("списочная"));
    workspace().textLists[1]->name.clear();
    AddSpeechLists();
    AddPatternList();
    Enter("exit ?");

    const std::string path0 = text0.attachedPath();
    const std::string path1 = text1.attachedPath();
    // The third text is held only by the work text list: no node.
    EXPECT_EQ(Dump(), AsUtf8(Lines{
                          "[0] первый #25",
                          "  [0] " + path0 + " #0",
                          "    [0] машины #10",
                          "    [0] выборка #11",
                          "    [0] люди #12",
                          "  [1] " + path1 + " #0",
                          "  [0] списочная #11",
                          "[1]  #25",
                          "  [0] " + path1 + " #0",
                          "[0] речь #25",
                          "  [0] f0 #6 => >diagram speech up 0 0",
                          "[1]  #25",
                          "  [0] план #15",
                          "  [0] r0 #16 => >show report 1 0",
                          "  [1] r1 #16 => >show report 1 1",
                          "  [0] слово #6 => >diagram speech up 1 0",
                          "    [0] diff #17",
                          "    [0] energy #18",
                          "    [0] zc #19",
                          "    [0] b0 #20",
                          "    [1] b1 #20",
                          "    [0] spectrum #21",
                          "    [0] feature #22",
                          "    [0] hyp #23",
                          "    [0] fd #29",
                          "    [0] tr #32",
                          "    [0] seq #34",
                          "  [1] f1 #6 => >diagram speech up 1 1",
                          "[0] цифры #25",
                          "  [0] ноль #9",
                          "  [0] модель #31",
                          "  [0] транскрипция #32",
                      }));
    EXPECT_EQ(tree().NodeCommands.size(), 5u);
    EXPECT_EQ(tree().OTree.Selected(), ui::TreeView::kNone);
}

TEST_F(ObjectTreeTest, RebuildsOnlyWhileShownAndNeverAfterAFailure) {
    tree().Hide();
    const std::uint64_t hidden = tree().OTree.Build();
    Enter("create speechlist скрытый");
    EXPECT_EQ(tree().OTree.Build(), hidden);
    EXPECT_EQ(tree().OTree.NodeCount(), 0);
    EXPECT_EQ(tree().Var.RowCount(), 2);

    // Showing again writes the header and shows the lists and variables as
    // they are now.
    tree().Var.SetCell(0, 0, "x");
    tree().Show();
    EXPECT_EQ(AsUtf8(tree().Var.Cell(0, 0)), AsUtf8("Перемнная"));
    EXPECT_EQ(Dump(), AsUtf8(Lines{"[0] скрытый #25"}));
    EXPECT_EQ(AsUtf8(tree().Var.Cell(0, 1)), "APS_LIST_EXPERIMENT_INDEX");
    Enter("create speechlist второй");
    EXPECT_EQ(Dump(), AsUtf8(Lines{"[0] скрытый #25", "[1] второй #25"}));

    const std::uint64_t build = tree().OTree.Build();
    workspace().speechFileLists.push_back(MakeOwned<SpeechFileList>());
    const Lines printed = Enter("state speechlist 7");
    ASSERT_GE(printed.size(), 3u);
    EXPECT_EQ(printed[printed.size() - 3], AsUtf8("что-то не вышло"));
    EXPECT_EQ(tree().OTree.Build(), build);
    EXPECT_EQ(tree().OTree.NodeCount(), 2);
}

// A script's lines are commands inside the running one: the tree is rebuilt
// once, after the whole run, and also when the run failed after some of its
// lines had made objects.
TEST_F(ObjectTreeTest, ARunOfTypedLinesRebuildsTheTreeOnceAtItsEnd) {
    tree().Show();
    auto script = MakeOwned<Script>();
    script->Lines = {"description two lists", "create speechlist a", "create speechlist b"};
    workspace().scripts.push_back(std::move(script));
    std::uint64_t build = tree().OTree.Build();
    Enter("run script 0");
    EXPECT_EQ(tree().OTree.Build(), build + 1);
    EXPECT_EQ(Dump(), AsUtf8(Lines{"[0]  #4 => >edit script 0", "[0] a #25", "[1] b #25"}));

    workspace().scripts[0]->Lines = {"description fails", "create speechlist c",
                                     "state speechlist 99"};
    build = tree().OTree.Build();
    Enter("run script 0");
    EXPECT_EQ(tree().OTree.Build(), build + 1);
    EXPECT_EQ(Dump().back(), AsUtf8("[2] c #25"));
}

TEST_F(ObjectTreeTest, AClickedNodeIssuesItsLineAfterTheSelectionHasMoved) {
    bench.dispatcher.Register(118, RecordDiagram);  // diagram speech up
    AddSpeechLists();
    Enter("exit ?");
    const int file = NodeWithText("[0] слово");
    const std::size_t mark = Memo().size();
    tree().OTree.UserClick(file);
    EXPECT_EQ(AsUtf8(LinesFrom(Memo(), mark)),
              AsUtf8(Lines{">diagram speech up 1 0", "параметры корректны.", "diagram drawn",
                           "команда выполнена", ">"}));
    ASSERT_EQ(gDiagramCalls.size(), 1u);
    EXPECT_EQ(gDiagramCalls[0].integers, (std::vector<std::int32_t>{1, 0}));
    // When the command ran the change of selection had finished and the
    // flag was already clear.
    EXPECT_EQ(gDiagramCalls[0].selectedNode, file);
    EXPECT_FALSE(gDiagramCalls[0].treeClicked);
    // The rebuild made the same nodes and selects none, so the same node
    // runs again.
    EXPECT_EQ(tree().OTree.Selected(), ui::TreeView::kNone);
    tree().OTree.UserClick(NodeWithText("[0] слово"));
    EXPECT_EQ(gDiagramCalls.size(), 2u);
}

TEST_F(ObjectTreeTest, ACommandRefusedFromANodeLeavesTheTreeAsItWas) {
    AddSpeechLists();
    Enter("exit ?");
    const std::uint64_t build = tree().OTree.Build();
    const int report = NodeWithText("[1] r1");
    // The report went after the tree was built, so its node's command fails.
    bench.workspace.speechFileLists.at(1)->reports.pop_back();
    const std::size_t mark = Memo().size();
    tree().OTree.UserClick(report);
    EXPECT_EQ(AsUtf8(LinesFrom(Memo(), mark)),
              AsUtf8(Lines{">show report 1 1", "параметры корректны.", "что-то не вышло",
                           "индекс отчета неверен", ">"}));
    EXPECT_EQ(tree().OTree.Build(), build);
    EXPECT_EQ(tree().OTree.Selected(), report);
    EXPECT_FALSE(tree().treeClicked);
}

// Which moves of the selection run a node's command: only the first change
// onto a node with a command after a click.
TEST_F(ObjectTreeTest, OnlyAChangeAfterAClickRunsACommand) {
    bench.dispatcher.Register(118, RecordDiagram);
    AddSpeechLists();
    Enter("exit ?");
    ui::TreeView& view = tree().OTree;
    const int list = NodeWithText("[0] речь");
    const int f0 = NodeWithText("[0] f0");
    const int f1 = NodeWithText("[1] f1");

    view.UserSelect(f0);  // keys alone
    EXPECT_TRUE(gDiagramCalls.empty());
    view.UserClick(f0);  // the node already selected
    EXPECT_TRUE(gDiagramCalls.empty());
    EXPECT_TRUE(tree().treeClicked);
    view.UserClick(list);  // no command; the flag stays
    EXPECT_TRUE(gDiagramCalls.empty());
    view.UserSelect(f1);  // the arrow keys after that click
    ASSERT_EQ(gDiagramCalls.size(), 1u);
    EXPECT_EQ(gDiagramCalls[0].integers, (std::vector<std::int32_t>{1, 1}));
    view.UserSelect(NodeWithText("[0] f0"));  // after a command ran, until the next click
    EXPECT_EQ(gDiagramCalls.size(), 1u);
}

TEST_F(ObjectTreeTest, AClickWhileACommandRunsStartsNoCommand) {
    bench.dispatcher.Register(118, RecordDiagram);
    bench.dispatcher.Register(11, ClickFirstSpeechFile);  // showtext
    AddSpeechLists();
    Enter("exit ?");
    const Lines printed = Enter("showtext 0");
    EXPECT_EQ(printed.back(), ">");
    EXPECT_EQ(printed[printed.size() - 2], AsUtf8("команда выполнена"));
    EXPECT_TRUE(gDiagramCalls.empty());
}

}  // namespace
