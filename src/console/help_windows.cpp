#include "console/help_windows.h"

namespace {

// Each window is filled by its one control, on silver.
const ui::StatedLook kHelpLooks[] = {
    {"Out", ui::Along(ui::Align::Client)
                .With({"Arial", 13, true, ui::Charset::Russian, ui::kBlack})
                .On(ui::kSilver)},
};

const ui::StatedLook kCommandsLooks[] = {
    {"CList", ui::Along(ui::Align::Client).On(ui::kSilver)},
};

}  // namespace

THelpForm::THelpForm() : ui::Form("HelpForm", "Подсказка", -3, 536, 894, 211) {
    Border = ui::BorderStyle::ToolWindow;
    ClientSized = true;
    Out.SetReadOnly(true);
    AddControl(Out);
    ui::ApplyLooks(*this, kHelpLooks);
    Show();
}

// A tool window's thin caption leaves the narrow window room for its whole
// title.
TCommands::TCommands() : ui::Form("Commands", "Commands", 984, 245, 167, 475) {
    Border = ui::BorderStyle::ToolWindow;
    ClientSized = true;
    AddControl(CList);
    ui::ApplyLooks(*this, kCommandsLooks);
}
