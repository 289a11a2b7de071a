#pragma once

#include <functional>

namespace ui {

// The running program as the forms see it. A front end (the Qt event loop,
// the terminal loop) checks the terminate request between events and may
// install an event pump, which long algorithms call so that windows repaint
// while they run; without a front end that shows windows it does nothing.
class Application {
  public:
    void Terminate() { terminateRequested_ = true; }
    bool TerminateRequested() const { return terminateRequested_; }

    void SetEventPump(std::function<void()> pump) { eventPump_ = std::move(pump); }
    void ProcessEvents() {
        if (eventPump_) eventPump_();
    }

  private:
    bool terminateRequested_ = false;
    std::function<void()> eventPump_;
};

}  // namespace ui
