#pragma once

#include <chrono>
#include <cstdint>

#include "console/progress.h"

// Shows the record through the reporter, when the caller gave one.
inline void Report(ProgressController* reporter, const AProgress& progress) {
    if (reporter != nullptr) reporter->Update(progress);
}

// Times one run of an algorithm for its progress record, whose measured
// milliseconds the texts copy into their statistics.
class RunTimer {
  public:
    std::int32_t ElapsedMs() const {
        return static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - start_)
                                             .count());
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
