#include "analysis/operation_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "console/failure.h"
#include "console/workspace.h"
#include "recognition/codebooks.h"
#include "speech/file_batch.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"

namespace {

using Vector = OperationAnalysis::Vector;
using Positions = OperationAnalysis::Positions;

constexpr std::int32_t kFunctional = -2;  // operand1 of a functional
constexpr std::int32_t kSamples = -1;     // the operand that names the samples

[[noreturn]] void Fail(const char* reason) {
    throw Failure(std::string("OperationAnalysis: ") + reason);
}

// A window parameter: the float truncated toward zero. NaN gives 0 and
// values beyond the int32 range its bounds, so that the checks see them.
std::int32_t Window(float parameter) {
    if (std::isnan(parameter)) return 0;
    const double limited =
        std::clamp(static_cast<double>(parameter), double{std::numeric_limits<std::int32_t>::min()},
                   double{std::numeric_limits<std::int32_t>::max()});
    return static_cast<std::int32_t>(limited);
}

// The number of windows of `window` values in `n` values, 0 when the input
// is shorter than one window.
std::size_t WindowCount(std::size_t n, std::int32_t window) {
    const auto w = static_cast<std::size_t>(window);
    return n < w ? 0 : n - w + 1;
}

// Ascending order in which every NaN is equivalent to every other and above
// every number, so that a window holding NaN stays sorted.
bool Below(float a, float b) { return a < b || (std::isnan(b) && !std::isnan(a)); }

// Window starts whose extreme (the first position holding the value that
// `better` prefers over all others) lies inside the window, not at an end.
template <class Better>
void InnerExtrema(const Vector& x, std::int32_t window, Positions& positions, Better better) {
    positions.clear();
    const std::size_t last = static_cast<std::size_t>(window) - 1;
    for (std::size_t i = 0; i < WindowCount(x.size(), window); ++i) {
        std::size_t best = i;
        for (std::size_t j = i + 1; j <= i + last; ++j)
            if (better(x[j], x[best])) best = j;
        if (best != i && best != i + last) positions.push_back(static_cast<std::int32_t>(i));
    }
}

template <class Crosses>
void Crossings(const Vector& x, Positions& positions, Crosses crosses) {
    positions.clear();
    for (std::size_t i = 0; i + 1 < x.size(); ++i)
        if (crosses(x[i], x[i + 1])) positions.push_back(static_cast<std::int32_t>(i));
}

// The positions that `production` (a functional) reports in `x`.
void RunFunctional(const ProductorOperation& production, const Vector& x, Positions& positions) {
    if (production.parameters.empty()) Fail("недостаточно параметров");
    const float p0 = production.parameters[0];
    switch (production.operatorCode) {
        case 1:
            return OperationAnalysis::SegmentMaxima(x, Window(p0), positions);
        case 2:
            return OperationAnalysis::SegmentMinima(x, Window(p0), positions);
        case 3:
            return OperationAnalysis::RisingCrossings(x, p0, positions);
        case 4:
            return OperationAnalysis::FallingCrossings(x, p0, positions);
        default:
            Fail("неизвестный код функционала");
    }
}

// The output of operator `production`, number `z` of its event, whose
// earlier outputs are `outputs`.
void RunOperator(const ProductorOperation& production, std::size_t z, const Vector& samples,
                 std::vector<Vector>& outputs) {
    const std::int32_t code = production.operatorCode;
    const std::vector<float>& p = production.parameters;
    const bool binary = code == -1 || code == -2;
    if ((code == -2 && p.size() < 2) || ((code == 2 || code == 4) && p.empty()))
        Fail("недостаточно параметров");
    const auto operand = [&](std::int32_t index) -> const Vector& {
        if (index == kSamples) return samples;
        if (index < 0 || static_cast<std::size_t>(index) >= z) Fail("некорректный операнд");
        return outputs[static_cast<std::size_t>(index)];
    };
    const Vector& a = operand(production.operand1);
    const Vector& b = binary ? operand(production.operand2) : a;
    Vector& out = outputs[z];
    switch (code) {
        case -1:
            return OperationAnalysis::Multiply(a, b, out);
        case -2:
            return OperationAnalysis::WeightedSum(a, p[0], b, p[1], out);
        case 1:
            return OperationAnalysis::Differentiate(a, out);
        case 2:
            return OperationAnalysis::MovingMedian(a, Window(p[0]), out);
        case 3:
            return OperationAnalysis::Clip(a, out);
        case 4:
            return OperationAnalysis::MovingAverage(a, Window(p[0]), out);
        default:
            Fail("неизвестный код функционала");
    }
}

// The positions of one event: its productions in order up to the first
// functional; an event without a functional reports none.
Positions EventPositions(const std::vector<ProductorOperation>& event, const Vector& samples) {
    Positions positions;
    std::vector<Vector> outputs(event.size());
    for (std::size_t z = 0; z < event.size(); ++z) {
        if (event[z].operand1 == kFunctional) {
            RunFunctional(event[z], z == 0 ? samples : outputs[z - 1], positions);
            break;
        }
        RunOperator(event[z], z, samples, outputs);
    }
    return positions;
}

}  // namespace

void OperationAnalysis::Multiply(const Vector& a, const Vector& b, Vector& out) {
    out.resize(std::min(a.size(), b.size()));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = a[i] * b[i];
}

void OperationAnalysis::WeightedSum(const Vector& a, float p0, const Vector& b, float p1,
                                    Vector& out) {
    out.resize(std::min(a.size(), b.size()));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = p0 * a[i] + p1 * b[i];
}

void OperationAnalysis::Differentiate(const Vector& a, Vector& out) {
    out.resize(a.empty() ? 0 : a.size() - 1);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = a[i + 1] - a[i];
}

void OperationAnalysis::MovingMedian(const Vector& a, std::int32_t window, Vector& out) {
    if (window < 1) Fail("неправильный параметр скользящей медианы");
    out.resize(WindowCount(a.size(), window));
    if (out.empty()) return;
    // The window is kept sorted: each step takes out the value that leaves
    // and puts in the one that enters, each at its place in the order.
    const auto w = static_cast<std::size_t>(window);
    Vector sorted(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(w));
    std::sort(sorted.begin(), sorted.end(), Below);
    for (std::size_t i = 0;; ++i) {
        out[i] = sorted[w / 2];
        if (i + 1 == out.size()) break;
        sorted.erase(std::lower_bound(sorted.begin(), sorted.end(), a[i], Below));
        const float entering = a[i + w];
        sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), entering, Below), entering);
    }
}

void OperationAnalysis::Clip(const Vector& a, Vector& out) {
    out.resize(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) out[i] = a[i] >= 0.0f ? 1.0f : -1.0f;
}

void OperationAnalysis::MovingAverage(const Vector& a, std::int32_t window, Vector& out) {
    if (window < 1) Fail("неправильный параметр скользящего среднего");
    out.resize(WindowCount(a.size(), window));
    const auto w = static_cast<std::size_t>(window);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float sum = 0.0f;
        for (std::size_t j = i; j < i + w; ++j) sum += a[j];
        out[i] = sum / static_cast<float>(window);
    }
}

void OperationAnalysis::SegmentMaxima(const Vector& x, std::int32_t window, Positions& positions) {
    if (window < 1) Fail("неправильный параметр максимума на участках");
    InnerExtrema(x, window, positions, [](float v, float best) { return v > best; });
}

void OperationAnalysis::SegmentMinima(const Vector& x, std::int32_t window, Positions& positions) {
    if (window < 1) Fail("неправильный параметр минимума на участках");
    InnerExtrema(x, window, positions, [](float v, float best) { return v < best; });
}

void OperationAnalysis::RisingCrossings(const Vector& x, float threshold, Positions& positions) {
    Crossings(x, positions,
              [threshold](float v, float next) { return v < threshold && threshold <= next; });
}

void OperationAnalysis::FallingCrossings(const Vector& x, float threshold, Positions& positions) {
    Crossings(x, positions,
              [threshold](float v, float next) { return v > threshold && threshold >= next; });
}

void OperationAnalysis::Eventize(SpeechFile& file, std::int32_t sequenceIndex,
                                 const AcousticEventCB& codebook) const {
    if (file.samples.empty()) Fail("пустой исходный файл отсчетов или не конвертирован");
    if (sequenceIndex < 0 || static_cast<std::size_t>(sequenceIndex) >= file.sequences.size())
        Fail("некорректный индекс подобъекта последовательности");
    // (position, event) of every event, so that sorting orders them by
    // position and then by event.
    std::vector<std::pair<std::int32_t, std::int32_t>> found;
    const Vector samples(file.samples.begin(), file.samples.end());
    for (std::size_t e = 0; e < codebook.events.size(); ++e)
        for (const std::int32_t position : EventPositions(codebook.events[e], samples))
            found.emplace_back(position, static_cast<std::int32_t>(e));
    std::sort(found.begin(), found.end());
    EventSequence& sequence = *file.sequences[static_cast<std::size_t>(sequenceIndex)];
    sequence.events.clear();
    for (const auto& [position, event] : found) sequence.events.emplace_back(event, position);
    sequence.history =
        "получено из " + file.history + " по кодовой книге событий " + codebook.algorithm;
}

void OperationAnalysis::EventizeList(Workspace& workspace, const SpeechFileList& list,
                                     std::int32_t listIndex, std::int32_t apsListIndex,
                                     std::int32_t codebookIndex) const {
    // The count is read again before every file: a typed line may change it.
    for (std::size_t i = 0; i < list.files.size() && !workspace.console.StopRequested(); ++i) {
        file_batch::ShowFile(workspace, i, list.files.size());
        const std::string address = std::to_string(listIndex) + " " + std::to_string(i);
        const auto created =
            IssueCommand(workspace, ">create sequence in speechfile " + address + " events");
        // Without its new sequence the file has nothing to fill.
        if (!created) continue;
        IssueCommand(workspace, ">eventize speech " + address + " " + std::to_string(*created) +
                                    " " + std::to_string(apsListIndex) + " " +
                                    std::to_string(codebookIndex));
    }
}
