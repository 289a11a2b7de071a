#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/look.h"

namespace ui {

// What changed in a control, so that a renderer can update only that.
enum class Change {
    Content,   // the whole content may differ
    Appended,  // lines or items were added at the end
    LastLine,  // the last line was edited in place
    Visibility,
    Caret,
    Focus,  // the control's form asks for the input focus
    Caption,
    Geometry,
    Raise,  // the form asks to stand in front of the other windows
    Style,  // a range of characters took its own look
};

// Base of every control of the form layer: a plain model that keeps its
// state and tells its observers when that state changes. A renderer (the Qt
// one, the terminal) subscribes; models never know who draws them.
class Control {
  public:
    using Observer = std::function<void(Control&, Change)>;

    explicit Control(std::string name) : name_(std::move(name)) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return name_; }

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // The place, font and colours the form states for this control.
    const Look& Appearance() const { return look_; }
    void SetAppearance(Look look) { look_ = std::move(look); }

    // Returns a token for Unsubscribe.
    int Subscribe(Observer observer);
    void Unsubscribe(int token);

  protected:
    void Notify(Change change);

  private:
    std::string name_;
    bool visible_ = true;
    Look look_;
    // An observer keeps its place in memory while it is told, whatever it
    // subscribes meanwhile; one unsubscribed while observers are being told
    // loses its token at once and its place when the telling has ended.
    struct Subscription {
        int token;
        Observer observer;
    };
    std::vector<std::unique_ptr<Subscription>> observers_;
    int nextToken_ = 1;
    int notifying_ = 0;  // Notify calls running, one inside another
};

}  // namespace ui
