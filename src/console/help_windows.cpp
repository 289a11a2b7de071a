#include "console/help_windows.h"

THelpForm::THelpForm() : ui::Form("HelpForm", "Подсказка", -3, 536, 894, 211) {
    Out.SetReadOnly(true);
    AddControl(Out);
    Show();
}

TCommands::TCommands() : ui::Form("Commands", "Commands", 984, 245, 167, 475) { AddControl(CList); }
