#pragma once

#include <functional>
#include <string>

#include "ui/canvas.h"
#include "ui/control.h"

namespace ui {

// A push button, or a speed button with a picture, with a caption and a
// click handler.
class Button : public Control {
  public:
    Button(std::string name, std::string caption)
        : Control(std::move(name)), caption_(std::move(caption)) {}

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption) {
        caption_ = std::move(caption);
        Notify(Change::Content);
    }
    // A disabled button takes no clicks.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) {
        enabled_ = enabled;
        Notify(Change::Content);
    }
    // The text shown while the pointer rests on the button.
    std::string Hint;
    // A picture button: its size, and its picture drawn on a canvas of
    // that size less a 4-pixel border, in place of the caption.
    int Width = 0;
    int Height = 0;
    std::function<void(Canvas& canvas)> DrawGlyph;

    // A button with a small glyph beside its caption, a run button: it has
    // one once its side is set. The glyph stands left of the caption, or
    // right of it on the button that marks the state now running.
    bool HasSideGlyph() const { return sideGlyph_; }
    bool GlyphRight() const { return glyphRight_; }
    void SetGlyphRight(bool right) {
        if (sideGlyph_ && glyphRight_ == right) return;
        sideGlyph_ = true;
        glyphRight_ = right;
        Notify(Change::Content);
    }

    std::function<void()> OnClick;
    // What a renderer calls when the user clicks.
    void Click() {
        if (enabled_ && OnClick) OnClick();
    }

  private:
    std::string caption_;
    bool enabled_ = true;
    bool sideGlyph_ = false;
    bool glyphRight_ = false;
};

}  // namespace ui
