#include "console/progress_window.h"

#include "ui/look.h"

namespace {

const ui::Font kFixedsys{"Fixedsys", 11, false, ui::Charset::Russian};

const ui::StatedLook kProgressWindowLooks[] = {
    {"AName", ui::At(8, 0).With(kFixedsys)},
    {"AStage", ui::At(8, 16).With(kFixedsys)},
    {"SProgress", ui::At(8, 32, 761, 9)},
    {"AUStage", ui::At(8, 48).With(kFixedsys)},
    {"USProgress", ui::At(7, 64, 762, 9)},
    {"Prediction", ui::At(8, 80).With(kFixedsys)},
    {"StopB", ui::At(624, 80, 137, 17).With(kFixedsys)},
};

}  // namespace

TProgress::TProgress() : ui::Form("Progress", "Статус выполнения", 232, 480, 776, 97) {
    AddControls({&AName, &AStage, &SProgress, &AUStage, &USProgress, &Prediction, &StopB});
    Border = ui::BorderStyle::None;
    ClientSized = true;
    // The Stop button stays in sight while a batch runs, also when the user
    // has brought another window to the front meanwhile.
    StaysOnTop = true;
    ui::ApplyLooks(*this, kProgressWindowLooks);
}
