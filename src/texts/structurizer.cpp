#include "texts/structurizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "console/failure.h"
#include "texts/progress_run.h"
#include "texts/tamr_buffer.h"
#include "texts/word_dict.h"

namespace {

enum CharClass : unsigned char { kLetter, kDigit, kBlank, kSeparator };

constexpr std::array<unsigned char, 256> MakeClasses() {
    std::array<unsigned char, 256> classes{};
    for (int byte = 0; byte < 256; ++byte) {
        const bool separator = byte == 0x09 || byte == 0x0A || byte == 0x0D ||
                               (byte >= 0x21 && byte <= 0x2F) || (byte >= 0x3A && byte <= 0x40) ||
                               (byte >= 0x5B && byte <= 0x5F) || (byte >= 0x7B && byte <= 0x7E) ||
                               byte == 0xB9;  // the number sign of code page 1251
        classes[byte] = separator                      ? kSeparator
                        : byte >= 0x30 && byte <= 0x39 ? kDigit
                        : byte == 0x20                 ? kBlank
                                                       : kLetter;
    }
    return classes;
}

constexpr std::array<unsigned char, 256> kClasses = MakeClasses();

// Prepares the record for the paragraph or sentence stage; the word tagging
// that follows adds its own stage after this one.
void StartSpanStage(AProgress& progress, const char* stage) {
    progress.Begin();
    progress.AddStage(stage, "слово");
}

}  // namespace

bool Structurizer::IsTerminator(char c) {
    return c == '!' || c == '.' || c == ':' || c == ';' || c == '?';
}

bool Structurizer::IsCapital(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0xC0 && byte <= 0xDF) || byte == 0xA8;
}

void Structurizer::TagWords(Tamr_Buffer& text, ProgressController* reporter) {
    const RunTimer timer;
    if (reporter != nullptr) progress.StageNames.clear();
    progress.StageUnits.clear();
    progress.StageNames.push_back("выделение слов");
    progress.StageUnits.push_back("символ");
    progress.Done = false;
    progress.Stage = 0;
    text.conversionTime = 0;
    text.predictedTime = 0;
    text.words.clear();

    const std::int32_t length = text.fileSize();
    // Progress is reported after the byte at `reportAt`, every `stride`
    // bytes (1 % of the text); never without a reporter.
    std::int64_t stride = 0;
    std::int64_t reportAt = std::int64_t{length};  // past the last byte
    if (reporter != nullptr) {
        progress.StartCount(length);
        stride = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(progress.Step)));
        reportAt = stride;
    }

    // At most one run is open; `open` is its character class, kSeparator
    // standing for none.
    std::vector<LWord>& words = text.words;
    // Prose has about one span per four or five bytes; reserving that much
    // spares the copies of a growing table, and untouched pages cost nothing.
    words.reserve(static_cast<std::size_t>(length / 4));
    unsigned char open = kSeparator;
    std::int32_t runStart = 0;
    auto close = [&](std::int32_t last) {
        static constexpr std::int32_t kRunTypes[] = {kLetters, kDigits, kBlanks};
        words.push_back({runStart, last, kRunTypes[open]});
        open = kSeparator;
    };

    std::int32_t p = 0;
    while (p < length) {
        // charAt brings position p into the window; the bytes after it up to
        // the window's end are read straight from the window.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&text.charAt(p));
        const std::int32_t from = p;
        const std::int32_t windowEnd = std::min(text.windowEnd(), length);
        while (p < windowEnd) {
            const auto stop =
                static_cast<std::int32_t>(std::min<std::int64_t>(windowEnd, reportAt + 1));
            for (; p < stop; ++p) {
                const unsigned char kind = kClasses[bytes[p - from]];
                if (kind != open) {
                    switch (kind) {
                        case kSeparator:
                            close(p - 1);
                            words.push_back({p, p, kSeparator});
                            break;
                        case kBlank:
                            // A blank that ends a letter or digit run belongs
                            // to no span and starts no blank run.
                            if (open != kSeparator) {
                                close(p - 1);
                            } else {
                                open = kBlank;
                                runStart = p;
                            }
                            break;
                        default:  // a letter or digit run begins
                            if (open != kSeparator) close(p - 1);
                            open = kind;
                            runStart = p;
                            break;
                    }
                } else if (kind == kSeparator) {
                    words.push_back({p, p, kSeparator});
                }
            }
            if (p - 1 == reportAt) {
                progress.Current = static_cast<std::int32_t>(reportAt);
                reporter->Update(progress);
                reportAt += stride;
            }
        }
    }
    if (open != kSeparator) close(length - 1);

    if (reporter != nullptr) {
        progress.ElapsedMs = timer.ElapsedMs();
        progress.Done = true;
        reporter->Update(progress);
        AddRunMs(text.conversionTime, progress.ElapsedMs);
        AddRunMs(text.predictedTime, progress.PredictedMs);
        text.complexityDegree = progress.Degree;
        text.complexityCoefficient = progress.Coefficient;
    }
}

void Structurizer::ExtractParagraphs(Tamr_Buffer& text, ProgressController* reporter) {
    StartSpanStage(progress, "выделение абзацев");
    text.paragraphs.clear();
    TagWords(text, nullptr);
    if (text.words.empty()) throw Failure("no words - unable to determine paragraphs");

    const std::vector<LWord>& words = text.words;
    progress.Total = static_cast<std::int32_t>(words.size());
    std::int32_t start = 0;
    std::int32_t end = -1;  // no end assigned yet
    bool atStart = true, ended = false, afterBreak = false, oneNewline = false;
    auto emit = [&](const LWord& current) {
        // A paragraph closed by a tab, a dash, an indent or a number may
        // still carry the end of the paragraph before it; it then ends just
        // before the span that starts the next one.
        const std::int32_t last = end >= start ? end : current.First - 1;
        text.paragraphs.push_back({start, last, 0});
        start = current.First;
        atStart = true;
    };

    for (std::size_t i = 0; i < words.size(); ++i) {
        const LWord& span = words[i];
        switch (span.Type) {
            case kLetters:
                afterBreak = atStart = ended = oneNewline = false;
                break;
            case kDigits:
                if (!atStart && afterBreak && ended) emit(span);
                afterBreak = ended = oneNewline = false;
                break;
            case kSeparator: {
                const char c = text.charAt(span.First);
                if (c == '\n' || c == '\r') {
                    if (ended) end = span.First;
                    if (atStart) start = span.First;
                    if (!atStart && afterBreak) {
                        if (oneNewline && c == '\n') {
                            end = span.First;
                            emit(span);
                            oneNewline = false;
                        } else if (c == '\n') {
                            oneNewline = true;
                        }
                    }
                    afterBreak = true;
                } else if (c == '\t' || c == '-') {
                    if (!atStart) {
                        if (c == '\t') {
                            emit(span);
                        } else {
                            if (ended) emit(span);
                            ended = false;
                        }
                    }
                    afterBreak = oneNewline = false;
                } else {
                    ended = IsTerminator(c);
                    afterBreak = oneNewline = false;
                }
                break;
            }
            case kBlanks:
                if (span.Last - span.First >= 2 && !atStart && afterBreak && ended) {
                    emit(span);
                    ended = false;
                }
                break;
            default:
                break;
        }
        if ((i & 0xFF) == 0) {
            progress.Current = static_cast<std::int32_t>(i);
            Report(reporter, progress);
        }
    }
    end = words.back().First;
    if (!atStart) emit(words.back());
    progress.Done = true;
    Report(reporter, progress);
}

void Structurizer::ExtractSentences(Tamr_Buffer& text, ProgressController* reporter) {
    StartSpanStage(progress, "выделение предложений");
    text.sentences.clear();
    TagWords(text, nullptr);
    if (text.words.empty()) throw Failure("no words - unable to determine sentences");

    const std::vector<LWord>& words = text.words;
    progress.Total = static_cast<std::int32_t>(words.size());
    std::int32_t start = 0;
    std::size_t pendingFrom = 0;  // the first span of the sentence being built
    for (std::size_t i = 0; i < words.size(); ++i) {
        const LWord& span = words[i];
        if (span.Type == kSeparator && i + 1 < words.size()) {
            const char c = text.charAt(span.First);
            if (c == '.' || c == '!' || c == '?') {
                const LWord& next = words[i + 1];
                if (next.Type != kLetters || IsCapital(text.charAt(next.First))) {
                    text.sentences.push_back({start, span.Last, 0});
                    start = next.First;
                    pendingFrom = i + 1;
                }
            }
        }
        if ((i & 0xFF) == 0) {
            progress.Current = static_cast<std::int32_t>(i);
            Report(reporter, progress);
        }
    }
    // The text after the last boundary is a sentence too, when it holds a
    // word or a number and not only blanks and line breaks.
    const bool pendingHasWords = std::any_of(
        words.begin() + static_cast<std::ptrdiff_t>(pendingFrom), words.end(),
        [](const LWord& span) { return span.Type == kLetters || span.Type == kDigits; });
    if (pendingHasWords) text.sentences.push_back({start, words.back().Last, 0});
    progress.Done = true;
    Report(reporter, progress);
}

std::size_t Structurizer::FirstSpanFrom(const std::vector<LWord>& words, std::int32_t position) {
    const auto found =
        std::partition_point(words.begin(), words.end(),
                             [position](const LWord& span) { return span.First < position; });
    return static_cast<std::size_t>(found - words.begin());
}

void Structurizer::SynthesizeCompatibilityDict(Tamr_Buffer& text, const WordDict& dict,
                                               CompatibilityDict& target,
                                               ProgressController* reporter) {
    progress.Begin();
    progress.AddStage("синтез словаря сочетаемости", "предложение");
    if (text.words.empty() || text.sentences.empty()) throw Failure("текст не структурирован");
    progress.Total = static_cast<std::int32_t>(text.sentences.size());
    std::string sentence;
    std::string word;
    for (std::size_t i = 0; i < text.sentences.size(); ++i) {
        const LWord bounds = text.sentences[i];
        sentence.clear();
        for (std::int32_t p = bounds.First; p < bounds.Last; ++p) sentence.push_back(text.charAt(p));
        // A sentence starts where a span starts; should a span table that
        // changed under it not hold one there, the next span is taken.
        for (std::size_t k = FirstSpanFrom(text.words, bounds.First);
             k < text.words.size() && text.words[k].First < bounds.Last; ++k) {
            text.wordText(static_cast<std::int32_t>(k), word);
            if (dict.Holds(word)) target.entries[word].push_back(sentence);
        }
        if (i % 256 == 0) {
            progress.Current = static_cast<std::int32_t>(i);
            Report(reporter, progress);
        }
    }
    progress.Done = true;
    Report(reporter, progress);
}
