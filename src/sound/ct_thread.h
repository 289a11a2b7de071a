#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "console/failure.h"

// A message in a worker thread's queue: its number and, for the sound
// devices' notices, the address of the buffer concerned.
struct ThreadMessage {
    std::uint32_t message = 0;
    void* buffer = nullptr;
};

// Thread-message numbers: an input buffer has been filled, an output buffer
// has been played, and the message that ends the worker.
inline constexpr std::uint32_t kWimData = 0x3C0;
inline constexpr std::uint32_t kWomDone = 0x3BD;
inline constexpr std::uint32_t kQuit = 0x12;

// Raises the calling thread to real-time priority when the system grants it;
// otherwise it keeps the priority it has.
void RaiseToRealTimePriority(std::thread& thread);

// A worker thread of its own for one owner, with a message queue: every
// posted message whose number has a handler is passed, with the owner, to
// that handler on the worker, one at a time and in the order posted; the
// others are dropped. kQuit ends the thread; the destructor posts it and
// joins, so that no thread outlives its owner.
template <typename T>
class CTThread {
  public:
    using Handler = void (*)(void* owner, ThreadMessage& message);

    explicit CTThread(T* owner) : owner_(owner) {
        try {
            thread_ = std::thread([this] { ThreadProc(); });
        } catch (const std::system_error&) {
            throw Failure("невозможно создать нить");
        }
    }

    ~CTThread() { Quit(); }

    CTThread(const CTThread&) = delete;
    CTThread& operator=(const CTThread&) = delete;

    // Stores `handler` under `message`, replacing an earlier one. Called by
    // the owner before any message can reach the worker.
    void SetHandler(std::uint32_t message, Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_[message] = handler;
    }

    void Post(std::uint32_t message, void* buffer = nullptr) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back({message, buffer});
        }
        wake_.notify_one();
    }

    void RaisePriority() { RaiseToRealTimePriority(thread_); }

    // Ends the worker once it has handled every message posted before, and
    // waits for it. The owner calls it before it frees what those messages
    // point to.
    void Quit() {
        if (!thread_.joinable()) return;
        Post(kQuit);
        thread_.join();
    }

  private:
    void ThreadProc() {
        for (;;) {
            ThreadMessage message;
            Handler handler = nullptr;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !queue_.empty(); });
                message = queue_.front();
                queue_.pop_front();
                if (message.message == kQuit) return;
                const auto found = handlers_.find(message.message);
                if (found != handlers_.end()) handler = found->second;
            }
            if (handler) handler(owner_, message);
        }
    }

    T* owner_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<ThreadMessage> queue_;
    std::map<std::uint32_t, Handler> handlers_;
    std::thread thread_;  // last: it starts once the queue and the map exist
};
