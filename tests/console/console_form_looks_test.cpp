// The stated looks of the workbench's own windows, as the form models carry
// them for a renderer.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/workspace.h"
#include "ui/look.h"
#include "ui/string_grid.h"

namespace {

// Every control of these windows has a stated place (or an edge it stands
// along), so none is left to the renderer's kind-based layout: a control
// added without a row in its window's table shows up here.
TEST(ConsoleFormLooks, EveryControlHasAStatedPlace) {
    Workspace w;
    for (const ui::Form* form :
         std::vector<const ui::Form*>{&w.console, &w.helpForm, &w.commands, &w.fileListForm,
                                      &w.wordForm, &w.textForm, &w.treeForm}) {
        for (const ui::Control* control : ui::AllControls(*form)) {
            EXPECT_TRUE(control->Appearance().geometry.has_value())
                << form->Name() << "." << control->Name();
        }
    }
}

// The header row of every grid of these windows stands on the
// application-workspace grey.
TEST(ConsoleFormLooks, GridHeadersAreInTheWorkspaceColour) {
    Workspace w;
    std::vector<std::string> grids;
    for (const ui::Form* form :
         std::vector<const ui::Form*>{&w.fileListForm, &w.wordForm, &w.treeForm}) {
        for (ui::Control* control : ui::AllControls(*form)) {
            const auto* grid = dynamic_cast<const ui::StringGrid*>(control);
            if (!grid) continue;
            grids.push_back(grid->Name());
            EXPECT_EQ(grid->FixedRows, 1) << grid->Name();
            EXPECT_EQ(grid->FixedColour, ui::kAppWorkspace) << grid->Name();
        }
    }
    // The objects window's first grid, the dictionary's word grid, the
    // tree window's variables.
    for (const char* name : {"FileList", "Dict", "Var"})
        EXPECT_NE(std::find(grids.begin(), grids.end(), name), grids.end()) << name;
}

// The console's memo shares the window's name; the memo, not the window,
// takes the memo's font.
TEST(ConsoleFormLooks, TheConsoleMemoTakesItsFontNotTheWindow) {
    Workspace w;
    ASSERT_TRUE(w.console.Console.Appearance().font.has_value());
    EXPECT_EQ(w.console.Console.Appearance().font->family, "Fixedsys");
    EXPECT_EQ(w.console.Console.Appearance().font->pixelSize, 13);
    EXPECT_FALSE(w.console.Appearance().font.has_value());
}

}  // namespace
