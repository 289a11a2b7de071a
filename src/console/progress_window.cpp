#include "console/progress_window.h"

TProgress::TProgress() : ui::Form("Progress", "Статус выполнения", 232, 480, 776, 97) {
    AddControls({&AName, &AStage, &SProgress, &AUStage, &USProgress, &Prediction, &StopB});
}
