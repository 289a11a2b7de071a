#pragma once

#include "ui/button.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/progress_bar.h"

// The progress window: the running algorithm's name, a line and a bar for
// its stage, a line and a bar for its sub-stage, and a Stop button, on a
// window without caption bar or frame.
class TProgress : public ui::Form {
  public:
    TProgress();

    ui::Label AName{"AName"};
    ui::Label AStage{"AStage"};
    ui::ProgressBar SProgress{"SProgress"};
    ui::Label AUStage{"AUStage"};
    ui::ProgressBar USProgress{"USProgress"};
    ui::Label Prediction{"Prediction"};
    ui::Button StopB{"StopB", "Остановить"};
};
