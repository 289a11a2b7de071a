#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

// A read-only tree of text nodes, each with a picture index, an integer data
// value and its children in order, and at most one selected node. Nodes are
// numbered from 0 in the order they were added; a number is valid only for
// the build it came from (see Build), since clearing the tree starts again.
//
// Events follow the user's action in a fixed order whatever the toolkit
// reports: a mouse click raises OnClick first and then, when it lands on a
// node other than the selected one, the change of selection, which is
// OnChanging (may refuse), the move, then OnChange.
class TreeView : public Control {
  public:
    // No node: the root level as a parent, or no selection.
    static constexpr int kNone = -1;

    struct Node {
        std::string text;
        int imageIndex = 0;
        std::int32_t data = 0;
        int parent = kNone;
        bool expanded = false;
        std::vector<int> children;
    };

    using Control::Control;

    int NodeCount() const { return static_cast<int>(nodes_.size()); }
    // `node` must be below NodeCount().
    const Node& At(int node) const { return nodes_[static_cast<std::size_t>(node)]; }
    const std::vector<int>& Roots() const { return roots_; }

    // Appends a node at the end of the children of `parent` (kNone: at the
    // end of the root level) and returns its number.
    int Add(int parent, std::string text, int imageIndex, std::int32_t data = 0);
    // No node and no selection; starts a new build.
    void Clear();
    // Every node that has children shows them.
    void FullExpand();

    // Changes made between BeginUpdate and the matching EndUpdate reach the
    // observers once, at the end, as one content change: a rebuild of
    // thousands of nodes is drawn once.
    void BeginUpdate() { ++updates_; }
    void EndUpdate();

    // Counts the clears, so that a renderer can tell a node number of the
    // current build from one of an earlier build.
    std::uint64_t Build() const { return build_; }

    // Observers are told of a move of the selection as a Caret change.
    int Selected() const { return selected_; }

    std::function<void()> OnClick;
    // The node about to be selected (kNone for none); clearing allowChange
    // keeps the selection where it is.
    std::function<void(int node, bool& allowChange)> OnChanging;
    // After the selection has moved.
    std::function<void()> OnChange;

    // What a renderer calls for a mouse click in the tree, on `node` or on
    // no node (kNone): the click, then the change of selection onto the node.
    void UserClick(int node);
    // What a renderer calls when the user moves the selection by other means
    // (the arrow keys). Nothing happens for the selected node or a number
    // outside the tree.
    void UserSelect(int node);

  private:
    void Changed(Change change);

    std::vector<Node> nodes_;
    std::vector<int> roots_;
    int selected_ = kNone;
    int updates_ = 0;
    bool changedInUpdate_ = false;
    std::uint64_t build_ = 0;
};

}  // namespace ui
