// The robot arm: "draw scorbot", and the controls of the diagram window's
// arm page (the joint buttons, the trace box and the fuzzy controller's
// start button).

#include <cstddef>
#include <numbers>

#include "console/comm_console.h"
#include "console/workspace.h"
#include "diagrams/dia_form.h"
#include "diagrams/fuzzy_controller.h"
#include "diagrams/scorbot.h"
#include "dispatch/console_windows.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"

namespace {

constexpr int kArmPage = 6;
// One press of a joint button.
constexpr float kTwoDegrees = static_cast<float>(std::numbers::pi / 90);

void DrawArm(Workspace& w) {
    TDiaForm& form = *w.diaForm;
    w.scorbot->Draw(form.Robot.Picture(), form.PDraw.Checked());
}

// 483 "draw scorbot": the window on the arm page, the arm as it stands.
void DrawScorbot(CommandContext& c) {
    TDiaForm& form = *c.workspace.diaForm;
    form.Show();
    form.BringToFront();
    form.Diagrams.SetActivePage(kArmPage);
    form.TakeFocus();
    c.workspace.scorbot->ComputeKinematics();
    DrawArm(c.workspace);
}

// A joint button: the up arrow turns the joint's setting by 2 degrees
// counter-clockwise, the down arrow back.
void TurnJoint(Workspace& w, std::size_t joint, ui::UpDown::Arrow arrow) {
    Scorbot& arm = *w.scorbot;
    const float turn = arrow == ui::UpDown::Arrow::Up ? kTwoDegrees : -kTwoDegrees;
    (joint == 0 ? arm.joints[joint].absAngle : arm.joints[joint].angle) += turn;
    arm.ApplyLimits();
    arm.ComputeKinematics();
    DrawArm(w);
}

// "старт": the fuzzy controller on the typed instruction. The button is off
// while the run lasts, and hiding the window ends the run after its step.
void StartController(Workspace& w) {
    TDiaForm& form = *w.diaForm;
    const auto images = form.FuzzySetImages();
    FuzzyRunView view;
    view.plotSet = [&form, images](std::size_t index, const FuzzySet& set) {
        form.DrawSimpleCurve(set, *images[index], 0, static_cast<int>(set.size()) - 1);
    };
    view.drawArm = [&w] { DrawArm(w); };
    view.betweenSteps = [&w, &form] {
        w.application.ProcessEvents();
        return form.Visible();
    };
    struct Disabled {
        ui::Button& button;
        ~Disabled() { button.SetEnabled(true); }
    } disabled{form.Button1};
    form.Button1.SetEnabled(false);
    const FuzzyController::RunEnd end = w.fuzzyController->Run(*w.scorbot, form.Comm.Text(), view);
    if (end == FuzzyController::RunEnd::StepLimit && w.commConsole) {
        w.commConsole->Print("цель не достигнута за 100 шагов");
        PrintPrompt(w);
    }
}

}  // namespace

void RegisterArmCommands(Dispatcher& d) { d.Register(483, DrawScorbot); }

void ConnectArmPage(Workspace& w) {
    if (!w.diaForm) return;
    TDiaForm& form = *w.diaForm;
    form.UpJ1.OnClick = [&w](ui::UpDown::Arrow arrow) { TurnJoint(w, 0, arrow); };
    form.UpJ2.OnClick = [&w](ui::UpDown::Arrow arrow) { TurnJoint(w, 1, arrow); };
    form.UpJ3.OnClick = [&w](ui::UpDown::Arrow arrow) { TurnJoint(w, 2, arrow); };
    form.PDraw.OnClick = [&w, &form] {
        if (!form.PDraw.Checked()) w.scorbot->trace.clear();
    };
    form.Button1.OnClick = [&w] { StartController(w); };
}
