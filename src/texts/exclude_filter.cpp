#include "texts/exclude_filter.h"

#include <cstring>
#include <memory>
#include <string>

#include "console/failure.h"
#include "texts/progress_run.h"
#include "texts/symbol_sets.h"
#include "texts/tamr_buffer.h"

void ExcludeFilter::Exclude(Tamr_Buffer& source, Tamr_Buffer& destination, std::int32_t set,
                            ProgressController* reporter) {
    const SymbolSets& sets = ProgramSymbolSets();
    if (!ValidPosition(sets.Names(), set))
        throw Failure("ExcludeFilter: несуществующий тип множества");
    if (&source == &destination)
        throw Failure("ExcludeFilter: источник и приемник должны быть разными текстами");
    const RunTimer timer;
    destination.clear();
    destination.algorithmName =
        "фильтрация символов, исключаются " + sets.Names()[static_cast<std::size_t>(set)];
    destination.conversionTime = 0;
    destination.predictedTime = 0;

    progress.Begin();
    progress.AddStage("посимвольная фильтрация", "символ");
    progress.StartCount(source.fileSize());
    std::string kept;
    for (std::int32_t i = 0; i < source.fileSize(); ++i) {
        const char c = source.charAt(i);
        if (!sets.Contains(static_cast<std::size_t>(set), static_cast<unsigned char>(c)))
            kept.push_back(c);
        ReportProgress(progress, i, reporter);
    }
    auto buffer = std::make_unique_for_overwrite<char[]>(kept.size() + 1);
    std::memcpy(buffer.get(), kept.data(), kept.size());
    buffer[kept.size()] = '\0';
    destination.SetData(std::move(buffer), static_cast<std::int32_t>(kept.size()));

    progress.ElapsedMs = timer.ElapsedMs();
    progress.Done = true;
    Report(reporter, progress);
    AddRunMs(destination.conversionTime, progress.ElapsedMs);
    AddRunMs(destination.predictedTime, progress.PredictedMs);
    destination.complexityDegree = progress.Degree;
    destination.complexityCoefficient = progress.Coefficient;
}
