#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "console/progress.h"
#include "console/serializer.h"

class MLAssociativeDict;
class MLNormedAssociativeDict;
class ProgressController;
class Tamr_Buffer;

// Aligns the paragraphs of an English text with those of its Russian
// translation. A paragraph is measured only by its function words (articles,
// prepositions, particles), so no translation dictionary is needed.
//
// Where the measure has nothing to divide by, the quotient is defined so that
// every value stays a finite number: two paragraphs without function words
// differ by 0; a text without any function word places its paragraphs by
// their position among the paragraphs, (k + 1) / count; and a cell of the
// distance matrix whose two paragraphs hold no function word divides by 1.
class BLAssociator {
  public:
    // Appends "несоответствие количества абзацев" when the paragraph counts
    // differ and one line per paragraph pair (up to the smaller count) whose
    // difference exceeds 0.3.
    void CheckParagraphs(Tamr_Buffer& english, Tamr_Buffer& russian,
                         std::vector<std::string>& lines, ProgressController* reporter);
    // Pairs every Russian paragraph with the English one at the most similar
    // relative place, and the other way round; each pair that chose each
    // other is written into both pairing tables and its phrases are counted
    // in `dict`, which only grows; a count at the int32's limit stays there.
    void Associate(Tamr_Buffer& english, Tamr_Buffer& russian, MLAssociativeDict& dict,
                   IntTable& engParagraphPairing, IntTable& rusParagraphPairing,
                   ProgressController* reporter);
    // Turns the counts into conditional weights; weights of phrases that the
    // counts no longer hold stay.
    void NormalizeAML(const MLAssociativeDict& dict, MLNormedAssociativeDict& weights,
                      ProgressController* reporter);

    // The letter spans of paragraphs a to b that are in the set, compared
    // unchanged.
    std::int32_t CountEnglishFunctionWords(Tamr_Buffer& text, std::int32_t a, std::int32_t b) const;
    std::int32_t CountRussianFunctionWords(Tamr_Buffer& text, std::int32_t a, std::int32_t b) const;
    // |R - E| / (R + E) in extended precision, 0 when both are 0.
    long double ParagraphDifference(Tamr_Buffer& english, Tamr_Buffer& russian, std::int32_t a,
                                    std::int32_t b, std::int32_t c, std::int32_t d) const;
    // The phrases of a paragraph: lower-cased words, each holding one or two
    // content words (words not in `functionWords`) with the function words
    // around them; the last one or two content words are left over.
    static std::set<std::string> Phrases(Tamr_Buffer& text, std::int32_t paragraph,
                                         const std::set<std::string>& functionWords);
    // А to Я, A to Z and Ё lowered; every other byte stays.
    static void ToLower1251(std::string& text);

    AProgress progress{"алгоритм ассоциативной синхронизации двуязычных текстов", 1};

    // Matched byte for byte: capitalised forms are listed on their own,
    // because a sentence may begin with a function word.
    const std::set<std::string> EnglishAuxWords{"a",  "an", "the", "of",  "d", "t",
                                                     "to", "A",  "An",  "The", "To"};
    const std::set<std::string> RussianAuxWords{"ли", "либо", "нибудь", "то", "не", "Не"};
};
