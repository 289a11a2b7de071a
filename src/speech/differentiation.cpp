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
std::int32_t Truncate(double value) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(t);
}

}  // namespace

void Differentiator::Differentiate(SpeechFile& file, DiffSpeech& result, std::int32_t order,
                                   ProgressController* controller, bool dump) {
    const std::vector<float>& x = file.samples;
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
    ResizeOnHugePages(result.values, static_cast<std::size_t>(total));
    float* const out = result.values.data();
    ByBlocks(
        progress, result.values.size(), 1, controller, [&](std::size_t begin, std::size_t end) {
            const auto at = [&](std::size_t k) { return static_cast<double>(x[k]); };
            for (std::size_t v = begin; v < end; ++v) {
                const std::size_t i = v + static_cast<std::size_t>(order);
                if (order == 0) {
                    out[v] = x[i];
                    continue;
                }
                // The running sum is truncated after every difference; for
                // orders above 1 it is scaled by order / 2, as the feature
                // chain's thresholds expect.
                std::int32_t sum = 0;
                for (std::size_t j = 1; j <= static_cast<std::size_t>(order); ++j)
                    sum = Truncate(at(i + j) - at(i - j) + static_cast<double>(sum));
                out[v] =
                    static_cast<float>(static_cast<double>(sum) * 0.5 * static_cast<double>(order));
            }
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
