#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace ui {

// The running program as the forms see it. A front end (the Qt event loop,
// the terminal loop) checks the terminate request between events and may
// install an event pump, which long algorithms call so that windows repaint
// while they run; without a front end that shows windows it does nothing.
//
// Other threads hand work to the GUI thread through Post: the tasks run in
// the order posted, on the thread that calls RunPosted (or ProcessEvents).
class Application {
  public:
    void Terminate() { terminateRequested_ = true; }
    bool TerminateRequested() const { return terminateRequested_; }

    // The pump runs at every ProcessEvents, and through ProcessEventsPaced
    // once `interval` has passed since the last pump ended: the pace the
    // front end's windows repaint at during long algorithms and batches.
    void SetEventPump(std::function<void()> pump, std::chrono::milliseconds interval = {}) {
        eventPump_ = std::move(pump);
        pumpInterval_ = interval;
    }
    // Runs the posted tasks, then lets the front end process its events.
    void ProcessEvents() {
        RunPosted();
        if (eventPump_) eventPump_();
    }

    // The same, unless the last such call ended less than the pump's
    // interval ago: for progress reports and loops whose steps are too short
    // to pump at every one. Counted from the pump's end, so that a pump that
    // waits long (for a busy window system) still leaves the caller its
    // interval, rather than pumping again at the next report.
    void ProcessEventsPaced() {
        if (!eventPump_) return;
        if (std::chrono::steady_clock::now() - lastPump_ < pumpInterval_) return;
        ProcessEvents();
        lastPump_ = std::chrono::steady_clock::now();
    }

    // Queues a task for the GUI thread and calls the wake-up. Safe from any
    // thread; returns at once, never waiting for the GUI thread.
    void Post(std::function<void()> task) {
        const std::lock_guard lock(mutex_);
        posted_.push_back(std::move(task));
        if (wakeUp_) wakeUp_();
    }

    // On the GUI thread: runs the tasks posted so far, in order. Tasks that
    // these post run at the next call. A task that throws leaves the tasks
    // after it queued, and wakes the front end for them again. A task may
    // itself process events, which runs the tasks after it there.
    void RunPosted() {
        std::size_t left = Posted();
        while (left-- > 0) {
            std::function<void()> task;
            {
                const std::lock_guard lock(mutex_);
                if (posted_.empty()) return;
                task = std::move(posted_.front());
                posted_.pop_front();
            }
            try {
                task();
            } catch (...) {
                const std::lock_guard lock(mutex_);
                if (!posted_.empty() && wakeUp_) wakeUp_();
                throw;
            }
        }
    }

    // Installed by a front end whose event loop must be woken for posted
    // tasks: called under the queue's lock at every Post, it only asks for a
    // later RunPosted on the GUI thread (a queued call) and must never run the
    // tasks itself. Null removes it; once the setter returns, no call of the
    // old one is running.
    void SetWakeUp(std::function<void()> wakeUp) {
        const std::lock_guard lock(mutex_);
        wakeUp_ = std::move(wakeUp);
    }

  private:
    std::size_t Posted() {
        const std::lock_guard lock(mutex_);
        return posted_.size();
    }

    bool terminateRequested_ = false;
    std::function<void()> eventPump_;
    std::chrono::milliseconds pumpInterval_{};
    std::chrono::steady_clock::time_point lastPump_{};
    std::mutex mutex_;
    std::deque<std::function<void()>> posted_;
    std::function<void()> wakeUp_;
};

}  // namespace ui
