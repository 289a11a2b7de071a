#pragma once

#include "console/progress.h"

class ProgressController;
class Tamr_Buffer;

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

    // "!", ".", ":", ";" or "?".
    static bool IsTerminator(char c);
    // А to Я and Ё of code page 1251; Latin capitals are not capitals here.
    static bool IsCapital(char c);

    AProgress progress{"структуризация текста", 2};
};
