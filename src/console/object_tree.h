#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form.h"
#include "ui/string_grid.h"
#include "ui/tree_view.h"

class Workspace;

// The picture of each kind of node in the object tree; 37 pictures, 0 to 36.
enum NodePicture : int {
    kTextPicture = 0,
    kWordDictPicture = 1,
    kCompatibilityDictPicture = 2,
    kAmlDictPicture = 3,
    kScriptPicture = 4,
    kMetaCodePicture = 5,
    kSpeechFilePicture = 6,
    kImagePicture = 7,
    kApsPicture = 8,
    kWordPatternPicture = 9,
    kVehicleDictPicture = 10,
    kWordSetPicture = 11,
    kPeopleDictPicture = 12,
    kTaskResultPicture = 13,
    kCodeletPicture = 14,
    kReportPlanPicture = 15,
    kReportPicture = 16,
    kDiffSpeechPicture = 17,
    kEnergyPicture = 18,
    kZeroCrossPicture = 19,
    kWordBordersPicture = 20,
    kSpectrumPicture = 21,
    kFeaturePicture = 22,
    kHypothesisPicture = 23,
    kImageTransformPicture = 24,
    kListPicture = 25,
    kSpeechBaseDictPicture = 26,
    kSpeakerPicture = 27,
    kTimeSeriesPicture = 28,
    kFractalDimensionPicture = 29,
    kGaussMixPicture = 30,
    kHmmPicture = 31,
    kTranscriptionPicture = 32,
    kAcousticEventPicture = 33,
    kEventSequencePicture = 34,
    kForestPicture = 35,
    kDecisionTreePicture = 36,
};
constexpr int kNodePictureCount = 37;

// What a family uses to add its nodes to the object tree during a rebuild.
// Every node reads "[position] name"; a node that carries a command line
// gets the line's 1-based position in the window's command list as its data.
class TreeBuilder {
  public:
    static constexpr int kRoot = ui::TreeView::kNone;

    TreeBuilder(ui::TreeView& tree, std::vector<std::string>& commands)
        : tree_(tree), commands_(commands) {}

    // Appends a node at the end of `parent`'s children and returns it.
    int Add(int parent, std::size_t position, std::string_view name, int picture);
    int Add(int parent, std::size_t position, std::string_view name, int picture,
            std::string command);

    // One node per object of `objects`, in order, under `parent`; `name`
    // gives an object's name and `children(node, position, object)` adds the
    // nodes of its sub-objects under its node.
    template <class Objects, class Name, class Children>
    void AddEach(int parent, const Objects& objects, int picture, Name name, Children children) {
        std::size_t position = 0;
        for (const auto& object : objects) {
            const int node = Add(parent, position, name(*object), picture);
            children(node, position, *object);
            ++position;
        }
    }
    // The same for objects without sub-objects that the tree shows.
    template <class Objects, class Name>
    void AddEach(int parent, const Objects& objects, int picture, Name name) {
        AddEach(parent, objects, picture, name, [](int, std::size_t, const auto&) {});
    }

  private:
    std::string Text(std::size_t position, std::string_view name);

    ui::TreeView& tree_;
    std::vector<std::string>& commands_;
};

// The object tree window: every object of the program-wide lists with the
// sub-objects it owns, and a grid of the console variables. While it is shown
// the dispatcher rebuilds it after every command that succeeds; a hidden
// window costs nothing and is rebuilt when it is shown again. A click on a
// script, report or speech-file node runs that node's command line through
// the console.
class TTreeForm : public ui::Form {
  public:
    // The families in the order their nodes stand in the tree.
    enum Family {
        kTextLists,
        kWordDicts,
        kCompatibilityDicts,
        kAmlDicts,
        kScripts,
        kMetaCodes,
        kSpeechFileLists,
        kImageLists,
        kApsLists,
        kPatternLists,
        kSpeechDictLists,
        kSpeakerLists,
        kTimeSeriesLists,
        kForests,
        kFamilyCount,
    };
    using NodeBuilder = std::function<void(TreeBuilder& builder)>;

    explicit TTreeForm(Workspace& workspace);

    // Each family adds its nodes through the builder it installs; the
    // console core cannot see the families' types. A family without one
    // adds no node.
    void SetFamilyNodes(Family family, NodeBuilder builder);

    // Rebuilds the tree and the variables grid from scratch; does nothing
    // while the window is hidden.
    void RebuildTree();
    // Runs at every show: writes the grid's header.
    void FormShow();
    void OTreeClick();
    // Picks the command of a node chosen after a click; it runs only in
    // OTreeChange, once the change of selection has finished, so that the
    // rebuild after it never deletes a node that an event is still handling.
    void OTreeChanging(int node, bool& allowChange);
    void OTreeChange();

    ui::TreeView OTree{"OTree"};
    // Name, type word, value and ordinal of every console variable.
    ui::StringGrid Var{"Var", 4, 2};

    // The command lines of the nodes of the current tree; a node's data is
    // its line's 1-based position, 0 for none.
    std::vector<std::string> NodeCommands;
    // Set by a click in the tree, cleared when a node's command runs.
    bool treeClicked = false;

  private:
    void RefillVariables();

    Workspace& workspace_;
    std::array<NodeBuilder, kFamilyCount> families_;
    std::optional<std::string> pendingCommand_;
};
