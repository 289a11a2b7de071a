#include "ui/tree_view.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ui::TreeView;

TEST(TreeView, ARebuildInOneUpdateIsToldOnce) {
    TreeView tree("tree");
    std::vector<ui::Change> seen;
    tree.Subscribe([&](ui::Control&, ui::Change change) { seen.push_back(change); });

    tree.BeginUpdate();
    tree.Clear();
    const int list = tree.Add(TreeView::kNone, "[0] list", 25);
    const int file = tree.Add(list, "[0] file", 6, 1);
    tree.Add(file, "[0] stage", 17);
    const int second = tree.Add(TreeView::kNone, "[1] list", 25);
    tree.Add(list, "[1] file", 6, 2);  // after a later root: still the list's last child
    tree.FullExpand();
    EXPECT_TRUE(seen.empty());
    tree.EndUpdate();
    EXPECT_EQ(seen, std::vector<ui::Change>{ui::Change::Content});

    EXPECT_EQ(tree.Roots(), (std::vector<int>{list, second}));
    EXPECT_EQ(tree.At(list).children, (std::vector<int>{file, 4}));
    EXPECT_EQ(tree.At(4).parent, list);
    EXPECT_EQ(tree.At(4).data, 2);
    EXPECT_TRUE(tree.At(list).expanded);
    EXPECT_FALSE(tree.At(second).expanded);  // nothing to show
    EXPECT_THROW(tree.Add(7, "orphan", 0), std::out_of_range);
}

// The order of the events of a user's action, and what a handler may do.
TEST(TreeView, AClickComesBeforeTheChangeOfSelectionItCauses) {
    TreeView tree("tree");
    for (const char* text : {"a", "b", "c"}) tree.Add(TreeView::kNone, text, 0);
    std::vector<std::string> events;
    bool allow = true;
    tree.OnClick = [&] { events.push_back("click"); };
    tree.OnChanging = [&](int node, bool& allowChange) {
        events.push_back("changing " + std::to_string(node) + " from " +
                         std::to_string(tree.Selected()));
        allowChange = allow;
    };
    tree.OnChange = [&] { events.push_back("change " + std::to_string(tree.Selected())); };

    tree.UserClick(1);
    tree.UserClick(1);                // the selected node: a click only
    tree.UserClick(TreeView::kNone);  // below the nodes: a click only
    tree.UserSelect(2);               // keys: no click
    allow = false;
    tree.UserClick(0);
    EXPECT_EQ(events, (std::vector<std::string>{"click", "changing 1 from -1", "change 1", "click",
                                                "click", "changing 2 from 1", "change 2", "click",
                                                "changing 0 from 2"}));
    EXPECT_EQ(tree.Selected(), 2);

    // A handler that rebuilds the tree leaves nothing to select.
    allow = true;
    tree.OnChanging = [&](int, bool&) {
        tree.Clear();
        tree.Add(TreeView::kNone, "new", 0);
    };
    tree.OnChange = [&] { ADD_FAILURE() << "no change after a rebuild"; };
    tree.UserClick(0);
    EXPECT_EQ(tree.Selected(), TreeView::kNone);
    EXPECT_EQ(tree.NodeCount(), 1);
}

}  // namespace
