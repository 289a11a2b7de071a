#pragma once

namespace ui {

// The running program as the forms see it: they may ask it to end. A front
// end (the Qt event loop, the terminal loop) checks the request between events.
class Application {
  public:
    void Terminate() { terminateRequested_ = true; }
    bool TerminateRequested() const { return terminateRequested_; }

  private:
    bool terminateRequested_ = false;
};

}  // namespace ui
