#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/progress.h"
#include "console/serializer.h"

class CompatibilityDict;
class ProgressController;
class Tamr_Buffer;
class WordDict;

// Splits a text into word, paragraph and sentence spans.
class Structurizer {
  public:
    // Types of word spans.
    enum SpanType { kLetters = 1, kDigits = 2, kSeparator = 3, kBlanks = 4 };

    // Replaces the text's word spans: runs of letters, runs of digits, single
    // separators and runs of blanks. Without a reporter nothing is reported
    // and the text's statistics stay as they are.
    void TagWords(Tamr_Buffer& text, ProgressController* reporter);
    void ExtractWords(Tamr_Buffer& text, ProgressController* reporter) { TagWords(text, reporter); }
    // Tags the words again, then replaces the paragraph spans.
    void ExtractParagraphs(Tamr_Buffer& text, ProgressController* reporter);
    // Tags the words again, then replaces the sentence spans.
    void ExtractSentences(Tamr_Buffer& text, ProgressController* reporter);

    // Adds to `target`, for every span of the text that is a word of `dict`,
    // the text of its sentence without the sentence's last character. Fails
    // with "текст не структурирован" when the text has no word or no
    // sentence spans.
    void SynthesizeCompatibilityDict(Tamr_Buffer& text, const WordDict& dict,
                                     CompatibilityDict& target, ProgressController* reporter);

    // The index of the first span that starts at `position` or after it
    // (words.size() when none does): a bisection that ends whatever the
    // spans hold.
    static std::size_t FirstSpanFrom(const std::vector<LWord>& words, std::int32_t position);

    // "!", ".", ":", ";" or "?".
    static bool IsTerminator(char c);
    // А to Я and Ё of code page 1251; Latin capitals are not capitals here.
    static bool IsCapital(char c);

    AProgress progress{"структуризация текста", 2};
};
