#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "diagrams/dia_form.h"
#include "dispatch/workbench.h"
#include "speech/voice_file_data.h"
#include "support/text.h"

namespace {

class WindowBarTest : public ::testing::Test {
  protected:
    WindowBarTest() {
        bench.Start();
        Workspace& w = bench.workspace;
        windows = {{"console", &w.console},   {"objects", &w.fileListForm},
                   {"text", &w.textForm},     {"hint", &w.helpForm},
                   {"commands", &w.commands}, {"attach", w.voiceFileData.get()},
                   {"tree", &w.treeForm},     {"dict", &w.wordForm},
                   {"diagram", w.diaForm.get()}};
        for (auto& [name, form] : windows) {
            form->Subscribe([this, name = name](ui::Control&, ui::Change change) {
                if (change == ui::Change::Raise) raised.push_back(name);
            });
        }
    }

    void HideAll() {
        for (auto& entry : windows) entry.second->Hide();
        raised.clear();
    }

    // The windows now visible, by name.
    std::vector<std::string> Visible() {
        std::vector<std::string> names;
        for (auto& [name, form] : windows)
            if (form->Visible()) names.push_back(name);
        return names;
    }

    Workbench bench;
    std::map<std::string, ui::Form*> windows;
    std::vector<std::string> raised;
};

struct BarCase {
    const char* button;
    std::vector<std::string> shown;  // visible afterwards, every window hidden before
};

// Each window's bar shows the same windows.
TEST_F(WindowBarTest, EveryButtonShowsAndRaisesItsWindow) {
    Workspace& w = bench.workspace;
    struct Bar {
        const char* window;
        std::map<std::string, ui::Button*> buttons;
    };
    const auto barOf = [](const char* window, auto& form, ui::Button& dict) {
        return Bar{window,
                   {{"WObjects", &form.WObjects},
                    {"WDict", &dict},
                    {"WText", &form.WText},
                    {"WConsole", &form.WConsole},
                    {"WHelp", &form.WHelp},
                    {"WDiagram", &form.WDiagram},
                    {"WAttach", &form.WAttach}}};
    };
    const std::vector<Bar> bars = {barOf("console", w.console, w.console.WDict),
                                   barOf("text", w.textForm, w.textForm.WDict),
                                   barOf("attach", *w.voiceFileData, w.voiceFileData->WDict),
                                   barOf("dict", w.wordForm, w.wordForm.SpeedButton2),
                                   barOf("diagram", *w.diaForm, w.diaForm->WDict)};
    const std::vector<BarCase> cases = {
        {"WObjects", {"objects"}}, {"WDict", {"dict"}}, {"WText", {"text"}},
        {"WHelp", {"commands"}},   {"WDiagram", {"diagram"}}, {"WAttach", {"attach"}},
    };
    for (const Bar& bar : bars) {
        for (const BarCase& c : cases) {
            HideAll();
            bar.buttons.at(c.button)->Click();
            EXPECT_EQ(Visible(), c.shown) << bar.window << " " << c.button;
            EXPECT_EQ(raised, c.shown) << bar.window << " " << c.button;
        }
    }

    // WConsole elsewhere shows the hint window, then the console window.
    for (const Bar& bar : {bars[1], bars[2], bars[3], bars[4]}) {
        HideAll();
        bar.buttons.at("WConsole")->Click();
        EXPECT_EQ(raised, (std::vector<std::string>{"hint", "console"})) << bar.window;
    }
}

TEST_F(WindowBarTest, TheConsoleWindowBringsBackItsMemoTheTreeAndTheHint) {
    Workspace& w = bench.workspace;
    w.console.Console.SetVisible(false);  // what "disableoutput" does
    HideAll();
    w.console.Show();
    w.console.WConsole.Click();
    EXPECT_EQ(raised, std::vector<std::string>{"hint"});
    EXPECT_TRUE(w.console.Console.Visible());

    // The tree comes back with its header written again.
    HideAll();
    w.treeForm.Var.SetCell(1, 0, "");
    w.console.WTree.Click();
    EXPECT_EQ(raised, std::vector<std::string>{"tree"});
    EXPECT_EQ(AsUtf8(w.treeForm.Var.Cell(1, 0)), AsUtf8("Тип"));

    // A click on the window's surface shows the hint window.
    HideAll();
    w.console.Click();
    EXPECT_EQ(Visible(), std::vector<std::string>{"hint"});
}

}  // namespace
