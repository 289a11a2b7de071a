#include "ui/tree_view.h"

#include <stdexcept>

namespace ui {

int TreeView::Add(int parent, std::string text, int imageIndex, std::int32_t data) {
    if (parent != kNone && (parent < 0 || parent >= NodeCount()))
        throw std::out_of_range("no tree node " + std::to_string(parent));
    const int node = NodeCount();
    nodes_.push_back(Node{std::move(text), imageIndex, data, parent, false, {}});
    if (parent == kNone) {
        roots_.push_back(node);
    } else {
        nodes_[static_cast<std::size_t>(parent)].children.push_back(node);
    }
    Changed(Change::Content);
    return node;
}

void TreeView::Clear() {
    nodes_.clear();
    roots_.clear();
    selected_ = kNone;
    ++build_;
    Changed(Change::Content);
}

void TreeView::FullExpand() {
    for (Node& node : nodes_) node.expanded = !node.children.empty();
    Changed(Change::Content);
}

void TreeView::EndUpdate() {
    if (updates_ == 0 || --updates_ > 0 || !changedInUpdate_) return;
    changedInUpdate_ = false;
    Notify(Change::Content);
}

void TreeView::Changed(Change change) {
    if (updates_ > 0) {
        changedInUpdate_ = true;
        return;
    }
    Notify(change);
}

void TreeView::UserClick(int node) {
    if (OnClick) OnClick();
    if (node != kNone) UserSelect(node);
}

void TreeView::UserSelect(int node) {
    if (node == selected_ || node < kNone || node >= NodeCount()) return;
    bool allowChange = true;
    const std::uint64_t build = build_;
    if (OnChanging) OnChanging(node, allowChange);
    // A handler that rebuilt the tree has left no such node to select.
    if (!allowChange || build != build_) return;
    selected_ = node;
    Notify(Change::Caret);
    if (OnChange) OnChange();
}

}  // namespace ui
