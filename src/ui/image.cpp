#include "ui/image.h"

namespace ui {

Image::Image(std::string name, int width, int height)
    : Control(std::move(name)), width_(width), height_(height) {}

Canvas& Image::Picture() {
    if (!canvas_) {
        canvas_ = MakeCanvas(width_, height_);
        canvas_->OnChange = [this] { Notify(Change::Content); };
    }
    return *canvas_;
}

}  // namespace ui
