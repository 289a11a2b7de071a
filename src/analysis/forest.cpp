#include "analysis/forest.h"

#include <cstddef>
#include <utility>

#include "console/failure.h"
#include "console/list_file.h"
#include "console/workspace.h"
#include "speech/number_text.h"

namespace {

// Bytes of one stored node, and the least a stored tree takes: the lengths
// of its two texts and its node count.
constexpr std::size_t kNodeBytes = 12;
constexpr std::size_t kEmptyTreeBytes = 12;

// Refuses links that do not form a tree from node 0: a child index outside
// the vector, a link to the root (a cycle through it), a node that two
// links reach (a cycle or a shared subtree) or a cycle away from the root.
// With every node linked at most once and never the root, the walk from the
// root meets each node once. The save refuses the same, with the same text.
void CheckLinks(const Serializer& stream, const DecisionTree& tree) {
    const std::size_t count = tree.nodes.size();
    const auto refuse = [&](std::size_t node, const std::string& reason) {
        throw RefusedValue(stream.FileName(), "дерево \"" + tree.name + "\": узел " +
                                                  std::to_string(node) + " " + reason);
    };
    std::vector<bool> linked(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        for (const std::int32_t child : {tree.nodes[i].left, tree.nodes[i].right}) {
            if (child == -1) continue;
            if (child < 0 || static_cast<std::size_t>(child) >= count)
                refuse(i, "ссылается на узел " + std::to_string(child) + ", которого в дереве нет");
            if (child == 0) refuse(i, "ссылается на корень: связи узлов образуют цикл");
            if (linked[static_cast<std::size_t>(child)])
                refuse(i, "ссылается на узел " + std::to_string(child) +
                              ", на который уже ведет другая ссылка: связи узлов не образуют дерево");
            linked[static_cast<std::size_t>(child)] = true;
        }
    }
    // Every node that no link reaches (the root, and any left unused) starts
    // a subtree; a node found from none of them lies on or below a cycle.
    std::vector<bool> reached(count, false);
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < count; ++i)
        if (!linked[i]) pending.push_back(i);
    while (!pending.empty()) {
        const std::size_t node = pending.back();
        pending.pop_back();
        reached[node] = true;
        for (const std::int32_t child : {tree.nodes[node].left, tree.nodes[node].right})
            if (child != -1) pending.push_back(static_cast<std::size_t>(child));
    }
    for (std::size_t i = 0; i < count; ++i)
        if (!reached[i]) refuse(i, "недостижим из корня: связи узлов образуют цикл");
}

}  // namespace

void DecisionTree::Clear() { nodes.clear(); }

void DecisionTree::Info(std::vector<std::string>& lines) const {
    lines.push_back("имя: " + name);
    lines.push_back("\nалгоритм получения: " + algorithm);
    lines.push_back("\nструктура дерева: ");
    if (nodes.empty()) return;
    // Pre-order by an explicit stack of (node, depth): the right child is
    // pushed first so that the left subtree is shown before it.
    std::vector<std::pair<std::int32_t, std::size_t>> pending{{0, 0}};
    while (!pending.empty()) {
        const auto [index, depth] = pending.back();
        pending.pop_back();
        const treeNode& node = nodes[static_cast<std::size_t>(index)];
        lines.push_back(std::string(2 * depth, ' ') + std::to_string(node.value));
        for (const std::int32_t child : {node.right, node.left})
            if (child >= 0 && static_cast<std::size_t>(child) < nodes.size())
                pending.emplace_back(child, depth + 1);
    }
}

std::int32_t DecisionTree::MemorySize() const {
    return ClampedSize(
        static_cast<std::int64_t>(name.size() + algorithm.size() + kNodeBytes * nodes.size()));
}

void DecisionTree::Write(Serializer& stream) const {
    CheckLinks(stream, *this);
    stream.WriteString(name);
    stream.WriteString(algorithm);
    stream.WriteSize(nodes.size());
    for (const treeNode& node : nodes) {
        stream.WriteInt(node.value);
        stream.WriteInt(node.left);
        stream.WriteInt(node.right);
    }
}

void DecisionTree::Read(Serializer& stream) {
    Clear();
    stream.ReadString(name);
    stream.ReadString(algorithm);
    nodes.resize(stream.ReadCount(kNodeBytes));
    for (treeNode& node : nodes) {
        stream.ReadInt(node.value);
        stream.ReadInt(node.left);
        stream.ReadInt(node.right);
    }
    CheckLinks(stream, *this);
}

void Forest::Clear() { trees.clear(); }

void Forest::Info(std::vector<std::string>& lines) const {
    lines.push_back("имя: " + name);
    lines.push_back("деревья решений: " + std::to_string(trees.size()) + "штук");
}

std::int32_t Forest::MemorySize() const {
    auto size = static_cast<std::int64_t>(name.size());
    for (const auto& tree : trees) size += tree->MemorySize();
    return ClampedSize(size);
}

void Forest::GridRow(std::vector<std::string>& cells) const {
    cells.push_back(name);
    cells.push_back(std::to_string(trees.size()));
    cells.push_back(std::to_string(MemorySize()));
}

void Forest::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteSize(trees.size());
    for (const auto& tree : trees) tree->Write(stream);
}

void Forest::Read(Serializer& stream) {
    Clear();
    stream.ReadString(name);
    const std::size_t count = stream.ReadCount(kEmptyTreeBytes);
    for (std::size_t i = 0; i < count; ++i) {
        auto tree = std::make_unique<DecisionTree>();
        tree->Read(stream);
        trees.push_back(std::move(tree));
    }
}

void RefreshForestGrid(Workspace& workspace) {
    RefreshListPage(workspace, TFileListForm::kForests, workspace.fileListForm.SForestList,
                    workspace.forests);
}

void SaveForest(Workspace& workspace, const std::string& path, std::int32_t index) {
    SaveListFile(workspace, workspace.forests, index, path);
}

void RestoreForest(Workspace& workspace, const std::string& path) {
    RestoreListFile(workspace, workspace.forests, path);
    RefreshForestGrid(workspace);
    workspace.commConsole->Print("восстановлен лес деревьев" + path);
}

void EraseForest(Workspace& workspace, std::int32_t index) {
    workspace.forests.erase(workspace.forests.begin() + index);
    RefreshForestGrid(workspace);
}
