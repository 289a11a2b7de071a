#include "ui/form.h"

namespace ui {

Form::Form(std::string name, std::string caption, int left, int top, int width, int height)
    : Control(std::move(name)),
      caption_(std::move(caption)),
      left_(left),
      top_(top),
      width_(width),
      height_(height) {
    SetVisible(false);
}

void Form::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Notify(Change::Caption);
}

void Form::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Notify(Change::Geometry);
}

}  // namespace ui
