#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "console/comm_console.h"
#include "console/failure.h"
#include "console/frame_table.h"
#include "console/list_file.h"
#include "console/serializer.h"
#include "console/workspace.h"
#include "speech/differentiator.h"
#include "speech/file_batch.h"
#include "speech/sample_blocks.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"

namespace {

// `value` truncated toward zero to an int32; values beyond its range (only
// from corrupt or synthetic samples) saturate instead of being undefined.
// Without branches, so that the loops over samples are vectorised.
inline std::int32_t Truncate(double value) {
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    const double held = std::isnan(value) ? 0.0 : std::min(std::max(value, kLowest), kHighest);
    return static_cast<std::int32_t>(held);
}

// The values [begin, end) of order `order` >= 1: per value the running sum
// of the differences x[i + j] - x[i - j], truncated after every difference,
// then scaled by order / 2, as the feature chain's thresholds expect. The
// differences of one j are taken for the whole block at a time.
void Differences(const float* __restrict x, std::size_t begin, std::size_t end, std::int32_t order,
                 std::int32_t* __restrict sums, float* __restrict out) {
    const std::size_t count = end - begin;
    const std::size_t centre = begin + static_cast<std::size_t>(order);
    for (std::size_t v = 0; v < count; ++v) sums[v] = 0;
    for (std::size_t j = 1; j <= static_cast<std::size_t>(order); ++j) {
        const float* ahead = x + centre + j;
        const float* behind = x + centre - j;
        for (std::size_t v = 0; v < count; ++v)
            sums[v] = Truncate(static_cast<double>(ahead[v]) - static_cast<double>(behind[v]) +
                               static_cast<double>(sums[v]));
    }
    const double scale = 0.5 * static_cast<double>(order);
    for (std::size_t v = 0; v < count; ++v)
        out[v] = static_cast<float>(static_cast<double>(sums[v]) * scale);
}

}  // namespace

void Differentiator::Differentiate(SpeechFile& file, DiffSpeech& result, std::int32_t order,
                                   ProgressController* controller, bool dump) {
    const std::span<const float> x = file.samples;
    if (x.empty()) throw Failure("Differentiator: неподходящий формат отсчетов");
    const auto n = static_cast<std::int32_t>(x.size());
    if (order < 0 || order >= n) throw Failure("invalid diff range");

    // Values left in an object not marked loaded must not prefix the result.
    result.Unload();
    result.values.clear();
    progress.Begin();
    result.computeMs = 0;
    result.predictedMs = 0;
    progress.AddStage("дифференцирование отсчетов", "отсчет");

    result.history = "дифференцирование:\nпорядок: " + std::to_string(order) + "\n" + file.history;
    Order = order;

    // With an order of at least half the samples there are no values.
    const std::int32_t total = n - 2 * order > 0 ? n - 2 * order : 0;
    progress.StartCount(total);
    ReserveOnHugePages(result.values, static_cast<std::size_t>(total));
    std::vector<std::int32_t> sums;
    ByBlocks(progress, static_cast<std::size_t>(total), 1, controller,
             [&](std::size_t begin, std::size_t end) {
                 if (order == 0) {
                     result.values.insert(result.values.end(),
                                          x.begin() + static_cast<std::ptrdiff_t>(begin),
                                          x.begin() + static_cast<std::ptrdiff_t>(end));
                     return;
                 }
                 // Sized just before it is filled, its zeros still in the cache.
                 result.values.resize(end);
                 sums.resize(end - begin);
                 Differences(x.data(), begin, end, order, sums.data(),
                             result.values.data() + begin);
             });
    FinishRun(progress, result, controller);
    result.loaded = true;

    if (dump) {
        SaveTraceFile("diff_in.dat", [&](Serializer& in) { in.WriteFloats(file.samples); });
        SaveTraceFile("diff_out.dat", [&](Serializer& out) { out.WriteFloats(result.values); });
    }
}

void Differentiator::MultiDiff(Workspace& workspace, const SpeechFileList& list,
                               std::int32_t listIndex, std::int32_t order) {
    file_batch::Run(
        workspace, list, listIndex, "diff", "_differed",
        [order](const SpeechFile&, const std::string& address, std::int32_t created) {
            return std::vector<std::string>{">convert speech " + address + " 1 2",
                                            ">diff speech " + address + " " +
                                                std::to_string(created) + " " +
                                                std::to_string(order)};
        },
        "дифференцированы отсчеты у ");
}
