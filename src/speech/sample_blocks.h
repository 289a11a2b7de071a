#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "console/progress.h"

// Runs `body(begin, end)` over the items [0, count) block by block, reporting
// progress at the start of each block with `unit` positions per item: a
// report per item would show nothing more (a run reports every 1% of its
// count) and would keep the loop over the items from being a plain loop.
template <typename Body>
void ByBlocks(AProgress& progress, std::size_t count, std::int64_t unit,
              ProgressController* controller, Body body) {
    const std::size_t block = std::max<std::size_t>(4096, count / 100);
    for (std::size_t begin = 0; begin < count; begin += block) {
        ReportProgress(progress, static_cast<std::int64_t>(begin) * unit, controller);
        body(begin, std::min(count, begin + block));
    }
}
