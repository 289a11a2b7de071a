#include "ui/canvas.h"

#include <stdexcept>

namespace ui {

namespace {
CanvasFactory& InstalledFactory() {
    static CanvasFactory factory;
    return factory;
}
}  // namespace

void SetCanvasFactory(CanvasFactory factory) { InstalledFactory() = std::move(factory); }

std::unique_ptr<Canvas> MakeCanvas(int width, int height) {
    if (!InstalledFactory()) throw std::logic_error("no canvas: no toolkit has been installed");
    return InstalledFactory()(width, height);
}

}  // namespace ui
