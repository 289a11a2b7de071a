#pragma once

#include <vector>

#include "console/workspace.h"
#include "diagrams/dia_form.h"
#include "speech/voice_file_data.h"
#include "speechbase/dictation_forms.h"
#include "ui/form.h"

// The console program's windows in the order the program makes them; the
// console window, the main one, first.
inline std::vector<ui::Form*> ProgramWindows(Workspace& w) {
    return {&w.console,  &w.fileListForm, &w.wordForm,          &w.textForm,
            &w.progress, &w.helpForm,     &w.commands,          w.diaForm.get(),
            w.voiceFileData.get(), &w.treeForm, w.dictorForm.get(), w.dicForm.get()};
}
