// The controls through which the user picks: scroll bars, check boxes,
// pick-only combo boxes, up-down buttons and radio buttons in a group box.

#include <gtest/gtest.h>

#include <vector>

#include "ui/check_box.h"
#include "ui/combo_box.h"
#include "ui/group_box.h"
#include "ui/image.h"
#include "ui/list_box.h"
#include "ui/scroll_bar.h"
#include "ui/up_down.h"

namespace {

// Code fills and sets; only the user's acts reach the handlers.
TEST(ChoiceControls, OnlyTheUsersActsReachTheHandlers) {
    int selects = 0;
    ui::ComboBox combo("combo");
    combo.OnSelect = [&] { ++selects; };
    combo.SetItems({"a", "b"});
    combo.AddItem("c");
    combo.SetItemIndex(2);
    EXPECT_EQ(combo.Text(), "c");
    EXPECT_EQ(selects, 0);
    combo.SetItemIndex(7);  // names no item
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), "");
    combo.UserSelect(1);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(combo.Text(), "b");
    combo.Clear();
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(selects, 1);

    int clicks = 0;
    ui::CheckBox box("box", "траектория", true);
    box.OnClick = [&] { clicks += box.Checked() ? 10 : 1; };  // sees the new tick
    box.SetChecked(false);
    EXPECT_EQ(clicks, 0);
    box.UserClick();
    EXPECT_EQ(clicks, 10);

    int scrolls = 0;
    ui::ScrollBar bar("bar", 0, 1000, 1);
    bar.OnScroll = [&] { scrolls += bar.Position(); };
    bar.SetPosition(1200);  // held in the range
    EXPECT_EQ(bar.Position(), 1000);
    EXPECT_EQ(scrolls, 0);
    bar.UserScroll(500);
    EXPECT_EQ(scrolls, 500);

    std::vector<std::pair<int, int>> presses;
    ui::Image image("image", 10, 10);
    image.MouseDown(1, 2);  // no handler: nothing happens
    image.OnMouseDown = [&](int x, int y) { presses.emplace_back(x, y); };
    image.MouseDown(3, 4);
    EXPECT_EQ(presses, (std::vector<std::pair<int, int>>{{3, 4}}));
}

// Without wrap the position stops at the ends; every press is reported with
// its arrow.
TEST(ChoiceControls, UpDownStopsAtItsEndsAndReportsEveryPress) {
    ui::UpDown upDown("up", 0, 2, 1);
    std::vector<ui::UpDown::Arrow> arrows;
    upDown.OnClick = [&](ui::UpDown::Arrow arrow) { arrows.push_back(arrow); };
    upDown.UserClick(ui::UpDown::Arrow::Up);
    upDown.UserClick(ui::UpDown::Arrow::Up);
    EXPECT_EQ(upDown.Position(), 2);
    for (int i = 0; i < 3; ++i) upDown.UserClick(ui::UpDown::Arrow::Down);
    EXPECT_EQ(upDown.Position(), 0);
    EXPECT_EQ(arrows.size(), 5u);
    EXPECT_EQ(arrows.front(), ui::UpDown::Arrow::Up);
    EXPECT_EQ(arrows.back(), ui::UpDown::Arrow::Down);
}

TEST(ChoiceControls, OneRadioButtonOfAGroupIsChecked) {
    ui::RadioButton distances("DTWRefDistOn", "Расстояния");
    ui::RadioButton error("DTWRefErrOn", "Ошибка");
    ui::RadioButton outside("outside", "");
    ui::GroupBox group("GroupBox1", "", {&distances, &error});
    int clicks = 0;
    error.OnClick = [&] { ++clicks; };
    distances.SetChecked(true);
    outside.SetChecked(true);
    error.UserClick();
    EXPECT_FALSE(distances.Checked());
    EXPECT_TRUE(error.Checked());
    EXPECT_TRUE(outside.Checked());  // another group
    EXPECT_EQ(clicks, 1);
    distances.SetChecked(true);
    EXPECT_FALSE(error.Checked());
    EXPECT_EQ(clicks, 1);
}

TEST(ChoiceControls, AListSelectsOneOfItsItemsAndNoneWhenRefilled) {
    ui::ListBox list("list");
    list.AddItem("a");
    list.AddItem("b");
    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItemIndex(1);
    EXPECT_EQ(list.ItemIndex(), 1);
    list.SetItemIndex(2);
    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItemIndex(0);
    list.Clear();
    EXPECT_EQ(list.ItemIndex(), -1);
}

}  // namespace
