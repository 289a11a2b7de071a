#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/comm_console.h"
#include "console/failure.h"
#include "console/frame_table.h"
#include "console/workspace.h"
#include "speech/pcm_samples.h"
#include "speech/sample_blocks.h"
#include "speech/sample_converter.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"

namespace {

constexpr const char* kUnknownWidth =
    "SpeechConverter: неизвестно, как конвертировать данные из буфера такого формата";

bool KnownWidth(std::int32_t bytes) { return bytes >= 1 && bytes <= 4; }

}  // namespace

void SampleConverter::Convert(SpeechFile& file, std::int32_t source, std::int32_t target,
                              ProgressController* controller) {
    if (!file.formats.contains(source)) throw Failure("SpeechConverter: нет источника");
    if (file.formats.contains(target)) return;

    progress.Begin();
    file.computeMs = 0;
    file.predictedMs = 0;
    progress.AddStage("конвертирование в промежуточный формат", "отсчет");
    progress.AddStage("конвертирование в целевой формат", "отсчет");

    BulkVector<float> values;
    ToIntermediate(file, values, source, controller);
    progress.Stage = 1;
    ToTarget(file, values, target, controller);

    FinishRun(progress, file, controller);
}

void SampleConverter::ToIntermediate(SpeechFile& file, BulkVector<float>& values,
                                     std::int32_t source, ProgressController* controller) {
    values.clear();
    if (source == kPcmBytesFormat) {
        // Counted in bytes, as the file holds them.
        const std::int32_t count = file.rawByteCount();
        progress.StartCount(count);
        if (count == 0) return;
        const std::int32_t width = file.tag.bitsPerSample / 8;
        if (file.tag.bitsPerSample % 8 != 0 || !KnownWidth(width)) throw Failure(kUnknownWidth);
        // Only whole samples are read: a partial one at the end is dropped.
        const auto total = static_cast<std::size_t>(count / width);
        ReserveOnHugePages(values, total);
        // Each block is sized (bulk memory: without zeros) just before it is filled.
        ByBlocks(progress, total, width, controller, [&](std::size_t begin, std::size_t end) {
            values.resize(end);
            DecodePcmSamples(file.rawBytes.data() + begin * static_cast<std::size_t>(width), width,
                             end - begin, values.data() + begin);
        });
    } else if (source == kSampleVectorFormat) {
        if (file.samples.empty()) throw Failure("SpeechConverter: источник преобразования пуст!");
        progress.StartCount(static_cast<std::int32_t>(file.samples.size()));
        ReserveOnHugePages(values, file.samples.size());
        ByBlocks(progress, file.samples.size(), 1, controller,
                 [&](std::size_t begin, std::size_t end) {
                     values.insert(values.end(),
                                   file.samples.begin() + static_cast<std::ptrdiff_t>(begin),
                                   file.samples.begin() + static_cast<std::ptrdiff_t>(end));
                 });
    } else {
        throw Failure("SpeechConverter: неправильный индекс исходного формата отсчетов");
    }
}

void SampleConverter::ToTarget(SpeechFile& file, BulkVector<float>& values, std::int32_t target,
                               ProgressController* controller) {
    const auto count = static_cast<std::int32_t>(values.size());
    if (target == kPcmBytesFormat) {
        file.rawBytes.clear();
        const std::int32_t width = file.tag.bitsPerSample / 8;
        if (count > 0 && (file.tag.bitsPerSample % 8 != 0 || !KnownWidth(width)))
            throw Failure(kUnknownWidth);
        if (count > 0) file.rawBytes.assign(values.size() * static_cast<std::size_t>(width), 0);
        progress.StartCount(count);
        ByBlocks(progress, values.size(), 1, controller, [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k)
                StorePcmSample(ClippedPcmValue(values[k], width), width,
                               file.rawBytes.data() + k * static_cast<std::size_t>(width));
        });
        file.formats.insert(kPcmBytesFormat);
    } else if (target == kSampleVectorFormat) {
        progress.StartCount(count);
        file.samples = std::move(values);
        file.formats.insert(kSampleVectorFormat);
    } else {
        throw Failure("неправильный индекс целевого формата отсчетов");
    }
}

void SampleConverter::MultiConvert(Workspace& workspace, const SpeechFileList& list,
                                   std::int32_t listIndex, std::int32_t source,
                                   std::int32_t target) {
    const std::string l = std::to_string(listIndex);
    std::int32_t converted = 0;
    for (std::size_t i = 0; i < list.files.size() && !workspace.console.StopRequested(); ++i)
        if (IssueLines(workspace, {">convert speech " + l + " " + std::to_string(i) + " " +
                                   std::to_string(source) + " " + std::to_string(target)}))
            ++converted;
    workspace.commConsole->Print("конвертирован формат отсчетов у " + std::to_string(converted) +
                                 " файлов");
}
