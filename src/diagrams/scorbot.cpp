#include "diagrams/scorbot.h"

#include <cmath>
#include <cstddef>

#include "ui/canvas.h"

namespace {

using namespace ui::paint;

// Draws in model coordinates on a canvas, every point cut to its pixel.
class ModelPen {
  public:
    explicit ModelPen(ui::Canvas& canvas)
        : canvas_(canvas),
          width_(static_cast<float>(canvas.Width())),
          height_(static_cast<float>(canvas.Height())) {}

    void MoveTo(float x, float y) { canvas_.MoveTo(X(x), Y(y)); }
    void LineTo(float x, float y) { canvas_.LineTo(X(x), Y(y)); }
    void Line(float x0, float y0, float x1, float y1) {
        MoveTo(x0, y0);
        LineTo(x1, y1);
    }
    // The circle of radius r around (x, y), filled with the brush.
    void Circle(float x, float y, float r) {
        canvas_.Ellipse(X(x - r), Y(y + r), X(x + r), Y(y - r));
    }

  private:
    int X(float x) const { return static_cast<int>(Scorbot::ScreenX(width_, x)); }
    int Y(float y) const { return static_cast<int>(Scorbot::ScreenY(height_, y)); }

    ui::Canvas& canvas_;
    float width_;
    float height_;
};

}  // namespace

void Scorbot::ComputeKinematics() {
    for (std::size_t i = 1; i < joints.size(); ++i) {
        const Joint& p = joints[i - 1];
        Joint& joint = joints[i];
        joint.x = p.x + p.length * std::cos(p.absAngle);
        joint.y = p.y + p.length * std::sin(p.absAngle);
        joint.absAngle = joint.angle + p.absAngle;
    }
}

void Scorbot::ApplyLimits() {
    for (std::size_t i = 0; i < joints.size(); ++i) {
        Joint& joint = joints[i];
        if (joint.minAngle == 0.0f && joint.maxAngle == 0.0f) continue;
        float& setting = i == 0 ? joint.absAngle : joint.angle;
        if (setting > joint.maxAngle) setting = joint.maxAngle;
        if (!(setting >= joint.minAngle)) setting = joint.minAngle;
    }
}

std::pair<float, float> Scorbot::EndPoint() const {
    const Joint& last = joints.back();
    return {last.x + last.length * std::cos(last.absAngle),
            last.y + last.length * std::sin(last.absAngle)};
}

void Scorbot::Draw(ui::Canvas& canvas, bool traceOn) {
    ModelPen pen(canvas);
    canvas.SetBrush(kWhite);
    canvas.Fill(kWhite);
    canvas.SetPen(kBlack, 3);
    canvas.SetPenStyle(ui::Canvas::PenStyle::Solid);
    for (std::size_t i = 0; i < joints.size(); ++i) {
        const Joint& joint = joints[i];
        const float x = joint.x;
        const float y = joint.y;
        if (i == 0) {
            pen.MoveTo(x, y + 0.04f);
            pen.LineTo(x + 0.04f, y - 0.02f);
            pen.LineTo(x - 0.04f, y - 0.02f);
            pen.LineTo(x, y + 0.04f);
        }
        // Drawn after the previous link, so it covers that link's end.
        pen.Circle(x, y, 0.01f);
        // The limit whiskers, from the direction of the previous link.
        const float base = i == 0 ? 0.0f : joints[i - 1].absAngle;
        canvas.SetPen(kBlack, 1);
        pen.Line(x, y, x + 0.03f * std::cos(joint.minAngle + base),
                 y + 0.03f * std::sin(joint.minAngle + base));
        pen.Line(x, y, x + 0.03f * std::cos(joint.maxAngle + base),
                 y + 0.03f * std::sin(joint.maxAngle + base));
        canvas.SetPen(kBlack, 3);
        const float endX = x + joint.length * std::cos(joint.absAngle);
        const float endY = y + joint.length * std::sin(joint.absAngle);
        pen.Line(x, y, endX, endY);
        if (i + 1 == joints.size()) {
            pen.LineTo(endX, endY);
            pen.Circle(endX, endY, 0.02f);
        }
    }

    // The grid lies over the arm, on the tenths inside the border.
    canvas.SetPen(kGrey, 1);
    canvas.SetPenStyle(ui::Canvas::PenStyle::Dot);
    for (int j = 0; j < 9; ++j) {
        const float at = 0.1f * static_cast<float>(j) + 0.1f;
        pen.Line(0.0f, at, 1.0f, at);
    }
    for (int j = 0; j < 9; ++j) {
        const float at = 0.1f * static_cast<float>(j) + 0.1f;
        pen.Line(at, 0.0f, at, 1.0f);
    }

    if (!traceOn) return;
    trace.push_back(EndPoint());
    canvas.SetPen(kRed, 2);
    canvas.SetPenStyle(ui::Canvas::PenStyle::Solid);
    const auto width = static_cast<float>(canvas.Width());
    const auto height = static_cast<float>(canvas.Height());
    for (const auto& [px, py] : trace) {
        const int row = static_cast<int>((1.0f - py) * height);
        canvas.MoveTo(static_cast<int>(px * width), row);
        canvas.LineTo(static_cast<int>(px * width + 1.0f), row);
    }
}
