#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/serializer.h"

class Workspace;

// One node of a decision tree: the number it shows and the indices of its
// children in the tree's node vector, -1 for none.
struct treeNode {
    std::int32_t value = 0;
    std::int32_t left = -1;
    std::int32_t right = -1;

    bool operator==(const treeNode&) const = default;
};

// A decision tree; node 0 is the root. Nodes come only from a forest file,
// whose links are checked to form a tree: each child index is -1 or a node
// of the vector, no link leads to the root and no node is linked twice.
class DecisionTree {
  public:
    // Empties the nodes; name and algorithm stay.
    void Clear();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    // Clears the tree, then reads a record that Write wrote; links that do
    // not form a tree from node 0 are refused.
    void Read(Serializer& stream);

    bool operator==(const DecisionTree&) const = default;

    std::string name;
    std::string algorithm;
    std::vector<treeNode> nodes;
};

// A named list of decision trees.
class Forest {
  public:
    // Deletes every tree; the name stays.
    void Clear();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    // The name, the number of trees and the memory size.
    void GridRow(std::vector<std::string>& cells) const;
    void Write(Serializer& stream) const;
    // Clears the forest, then reads a forest that Write wrote.
    void Read(Serializer& stream);

    std::string name;
    std::vector<std::unique_ptr<DecisionTree>> trees;
};

// The console's operations on its program-wide forests.

// Shows the objects window on its forest page and rewrites one row per
// forest: the name, the number of trees, the memory size, the index.
void RefreshForestGrid(Workspace& workspace);

// Writes forest `index` to `path` and prints "Сохранено"; a bad index is
// refused before the file is touched, a failed save leaves an earlier file
// whole.
void SaveForest(Workspace& workspace, const std::string& path, std::int32_t index);

// Reads a forest file as a new forest appended to the forests. A file that
// cannot be read whole, or whose trees are no trees, adds nothing.
void RestoreForest(Workspace& workspace, const std::string& path);

// Deletes forest `index` (valid) with its trees.
void EraseForest(Workspace& workspace, std::int32_t index);
