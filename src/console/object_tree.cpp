#include "console/object_tree.h"

#include <cstdio>

#include "console/grid_rows.h"
#include "console/workspace.h"

namespace {

// The tree along the top, the variables along the bottom.
const ui::StatedLook kTreeLooks[] = {
    {"OTree", ui::Along(ui::Align::Top, 0, 353)
                  .With({"Fixedsys", 11, false, ui::Charset::Russian, ui::kBlack})},
    {"Var", ui::Along(ui::Align::Bottom, 0, 225)
                .With({"Garamond", 11, false, ui::Charset::Russian, ui::kBlack})},
};

}  // namespace

int TreeBuilder::Add(int parent, std::size_t position, std::string_view name, int picture) {
    return tree_.Add(parent, Text(position, name), picture);
}

int TreeBuilder::Add(int parent, std::size_t position, std::string_view name, int picture,
                     std::string command) {
    commands_.push_back(std::move(command));
    return tree_.Add(parent, Text(position, name), picture,
                     static_cast<std::int32_t>(commands_.size()));
}

std::string TreeBuilder::Text(std::size_t position, std::string_view name) {
    const std::string number = std::to_string(position);
    std::string text;
    text.reserve(number.size() + name.size() + 3);
    text += '[';
    text += number;
    text += "] ";
    text += name;
    return text;
}

TTreeForm::TTreeForm(Workspace& workspace)
    : ui::Form("TreeForm", "TreeForm", 669, 81, 367, 616), workspace_(workspace) {
    Var.ColWidths = {119, 95, 73, 25};
    Var.DefaultRowHeight = 17;
    Var.FixedColour = ui::kAppWorkspace;
    OTree.OnClick = [this] { OTreeClick(); };
    OTree.OnChanging = [this](int node, bool& allowChange) { OTreeChanging(node, allowChange); };
    OTree.OnChange = [this] { OTreeChange(); };
    AddControls({&OTree, &Var});
    ui::ApplyLooks(*this, kTreeLooks);
    // Visible from the start, with an empty tree: the workspace is still
    // being built.
    Show();
    FormShow();
    Subscribe([this](ui::Control&, ui::Change change) {
        if (change != ui::Change::Visibility || !Visible()) return;
        FormShow();
        // Commands that ran while the window was hidden did not rebuild it.
        // Inside a running command the rebuild after it does.
        if (!workspace_.console.CommandRunning()) RebuildTree();
    });
}

void TTreeForm::SetFamilyNodes(Family family, NodeBuilder builder) {
    families_.at(static_cast<std::size_t>(family)) = std::move(builder);
}

void TTreeForm::RebuildTree() {
    if (!Visible()) return;
    OTree.BeginUpdate();
    OTree.Clear();
    NodeCommands.clear();
    TreeBuilder builder(OTree, NodeCommands);
    try {
        for (const NodeBuilder& family : families_) {
            if (family) family(builder);
        }
        OTree.FullExpand();
    } catch (...) {
        OTree.EndUpdate();
        throw;
    }
    OTree.EndUpdate();
    RefillVariables();
}

void TTreeForm::RefillVariables() {
    std::vector<HxGrid_Info> rows;
    if (const CommConsole* console = workspace_.commConsole.get()) {
        for (const auto& [name, value] : console->IntVars)
            rows.push_back({{name, "целое", std::to_string(value)}});
        for (const auto& [name, value] : console->FloatVars) {
            char text[32];
            std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
            rows.push_back({{name, "вещественное", text}});
        }
        for (const auto& [name, value] : console->StrVars)
            rows.push_back({{name, "строковая", value}});
    }
    RefillGrid(Var, rows);
}

void TTreeForm::FormShow() {
    Var.SetCell(0, 0, "Перемнная");
    Var.SetCell(1, 0, "Тип");
    Var.SetCell(2, 0, "Значение");
}

void TTreeForm::OTreeClick() { treeClicked = true; }

void TTreeForm::OTreeChanging(int node, bool& allowChange) {
    allowChange = true;
    pendingCommand_.reset();
    if (node == ui::TreeView::kNone || !treeClicked) return;
    const std::int32_t data = OTree.At(node).data;
    if (data <= 0 || static_cast<std::size_t>(data) > NodeCommands.size()) return;
    pendingCommand_ = NodeCommands[static_cast<std::size_t>(data) - 1];
}

void TTreeForm::OTreeChange() {
    if (!pendingCommand_) return;
    const std::string line = std::move(*pendingCommand_);
    pendingCommand_.reset();
    // Like a key typed while a command runs, a click that lands then starts
    // no command inside the running one.
    if (!workspace_.commConsole || workspace_.console.CommandRunning()) return;
    workspace_.commConsole->Print(line);
    treeClicked = false;
    char enter = TConsole::kEnter;
    workspace_.console.ConsoleKeyPress(enter);
}
