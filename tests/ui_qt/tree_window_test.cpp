#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <memory>
#include <set>

#include "dispatch/workbench.h"
#include "qt_support.h"
#include "stated_looks.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "support/text.h"
#include "ui/qt/desktop.h"

namespace {

// Stands in for "diagram speech up", which is not built yet.
void DrawDiagram(CommandContext& command) {
    command.console().Print("diagram of " + std::to_string(command.integers[0]) + " " +
                            std::to_string(command.integers[1]));
}

constexpr std::array<const char*, 2> kWords = {"мама", "папа"};
constexpr std::array<const char*, 2> kDigits = {"один", "два"};

template <class T>
std::unique_ptr<T> Named(const std::string& name) {
    auto object = std::make_unique<T>();
    object->name = name;
    return object;
}

class TreeWindowTest : public ::testing::Test {
  protected:
    TreeWindowTest() {
        TestApplication();
        Workspace& w = bench.workspace;
        desktop = std::make_unique<ui::qt::Desktop>(
            w.application, std::vector<ui::Form*>{&w.console, &w.helpForm, &w.treeForm});
        bench.dispatcher.Register(118, DrawDiagram);
        bench.Start();

        for (const bool digits : {false, true}) {
            auto list = MakeOwned<SpeechFileList>();
            list->name = digits ? "цифры" : "слова";
            for (const char* fileName : digits ? kDigits : kWords) {
                auto file = Named<SpeechFile>(fileName);
                file->energies.push_back(Named<CommonEnergy>("энергия"));
                file->spectra.push_back(Named<Spectrum>("спектр"));
                list->files.push_back(std::move(file));
            }
            list->reports.push_back(Named<Report>("отчет"));
            w.speechFileLists.push_back(std::move(list));
        }
        w.commConsole->FloatVars["порог"] = 0.25f;
        w.console.EnterLine("exit ?");
        Settle();
    }

    ui::qt::FormWindow& Window(const ui::Form& form) { return *desktop->Window(form); }
    QTreeWidget& TreeView() {
        TTreeForm& tree = bench.workspace.treeForm;
        return *qobject_cast<QTreeWidget*>(Window(tree).View(tree.OTree));
    }
    const ui::MemoLines& Lines() { return bench.workspace.console.Console.Lines(); }

    QTreeWidgetItem* Item(const std::string& text) {
        const auto found = TreeView().findItems(Q(text), Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1) << AsUtf8(text);
        return found.empty() ? nullptr : found.front();
    }

    void Click(QTreeWidgetItem* item) {
        QTreeWidget& view = TreeView();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualItemRect(item).center());
        Settle();
    }

    // Delivers the actions the views queued and the refreshes they cause.
    static void Settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    Workbench bench;
    std::unique_ptr<ui::qt::Desktop> desktop;
};

TEST_F(TreeWindowTest, ShowsEveryNodeUnfolded) {
    QTreeWidget& view = TreeView();
    EXPECT_TRUE(view.isVisible());
    ASSERT_EQ(view.topLevelItemCount(), 2);
    QTreeWidgetItem* list = view.topLevelItem(1);
    EXPECT_EQ(list->text(0), Q("[1] цифры"));
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_EQ(list->child(0)->text(0), Q("[0] отчет"));
    EXPECT_EQ(list->child(2)->text(0), Q("[1] два"));
    EXPECT_EQ(list->child(2)->child(1)->text(0), Q("[0] спектр"));
    EXPECT_TRUE(list->isExpanded());
    EXPECT_TRUE(list->child(2)->isExpanded());
    EXPECT_FALSE(list->child(0)->icon(0).isNull());
}

TEST_F(TreeWindowTest, AClickOnANodeIssuesItsLineThroughTheConsole) {
    Click(Item("[1] два"));
    const std::size_t echo = Lines().size() - 5;
    EXPECT_EQ(AsUtf8(LinesFrom(Lines(), echo)),
              AsUtf8(std::vector<std::string>{">diagram speech up 1 1", "параметры корректны.",
                                              "diagram of 1 1", "команда выполнена", ">"}));
    EXPECT_FALSE(bench.workspace.treeForm.treeClicked);
    // The window shows the rebuilt tree, with no node selected.
    EXPECT_EQ(TreeView().topLevelItemCount(), 2);
    EXPECT_EQ(TreeView().currentItem(), nullptr);

    // Moving down with the keys after a click on a list runs the first
    // command reached, and only that one.
    Click(Item("[1] цифры"));
    const std::size_t mark = Lines().size();
    QTest::keyClick(&TreeView(), Qt::Key_Down);  // the report, shown on the text window
    Settle();
    QTest::keyClick(&TreeView(), Qt::Key_Down);
    Settle();
    const std::vector<std::string> after = LinesFrom(Lines(), mark);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), ">show report 1 0");
    EXPECT_EQ(AsUtf8(after[2]), AsUtf8("команда выполнена"));
    EXPECT_EQ(after.back(), ">");
    EXPECT_EQ(std::count(after.begin(), after.end(), ">diagram speech up 1 0"), 0);
}

TEST_F(TreeWindowTest, TheConsoleBarShowsTheTreeAgain) {
    Window(bench.workspace.treeForm).close();
    EXPECT_FALSE(bench.workspace.treeForm.Visible());
    TConsole& console = bench.workspace.console;
    QTest::mouseClick(qobject_cast<QPushButton*>(Window(console).View(console.WTree)),
                      Qt::LeftButton);
    EXPECT_TRUE(Window(bench.workspace.treeForm).isVisible());
}

TEST_F(TreeWindowTest, Screenshot) {
    ui::qt::FormWindow& window = Window(bench.workspace.treeForm);
    Settle();
    const QImage shot = window.grab().toImage();
    SaveScreenshot(shot, "tree_window");
    EXPECT_EQ(shot.size(), window.size());
    // Text and pictures were drawn in the tree: more than a few colours.
    const QRect tree(TreeView().mapTo(&window, QPoint(0, 0)), TreeView().size());
    std::set<QRgb> colours;
    for (int y = tree.top(); y < tree.bottom(); ++y)
        for (int x = tree.left(); x < tree.right(); ++x) colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 10u);
}

}  // namespace
