#include "texts/pattern_extractor.h"

#include <string>

#include "console/failure.h"
#include "texts/progress_run.h"
#include "texts/structurizer.h"
#include "texts/tamr_buffer.h"

void PatternExtractor::ExtractSuffixes(Tamr_Buffer& text, std::int32_t set,
                                       std::int32_t maxLength, ProgressController* reporter) {
    if (set < 0 || static_cast<std::size_t>(set) >= text.wordSets.size())
        throw Failure("PatternExtractor: неверный индекс выборки");
    // Both messages spell Extractor with the Cyrillic с.
    if (maxLength <= 0)
        throw Failure(
            "PatternExtraсtor: наибольшее количество символов в последовательности должно "
            "быть >0");
    if (text.words.empty())
        throw Failure("PatternExtraсtor: требуется структуризовать текст по словам");
    WordSet& selection = *text.wordSets[static_cast<std::size_t>(set)];

    progress.Begin();
    progress.AddStage("экстракция суффиксов", "слово");
    progress.StartCount(static_cast<std::int32_t>(text.words.size()));
    std::string ending;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(text.words.size()); ++i) {
        const LWord span = text.words[static_cast<std::size_t>(i)];
        if (span.Type == Structurizer::kLetters) {
            for (std::int32_t j = span.First; j <= span.Last; ++j) {
                if (span.Last - j + 1 > maxLength) continue;
                ending.clear();
                for (std::int32_t p = j; p <= span.Last; ++p) ending.push_back(text.charAt(p));
                selection.AddOccurrence(ending, kSequenceWord, i, {i, i});
            }
        }
        ReportProgress(progress, i, reporter);
    }
    progress.Done = true;
    Report(reporter, progress);
}
