#include "ui/form.h"

#include <algorithm>

namespace ui {

Bounds FittedBounds(const Bounds& stated, const Bounds& available) {
    Bounds fitted = stated;
    fitted.width = std::min(stated.width, available.width);
    fitted.height = std::min(stated.height, available.height);
    fitted.left = std::clamp(stated.left, available.left,
                             available.left + available.width - fitted.width);
    fitted.top = std::clamp(stated.top, available.top,
                            available.top + available.height - fitted.height);
    return fitted;
}

Bounds CentredBounds(const Bounds& stated, const Bounds& available) {
    return {available.left + (available.width - stated.width) / 2,
            available.top + (available.height - stated.height) / 2, stated.width, stated.height};
}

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
