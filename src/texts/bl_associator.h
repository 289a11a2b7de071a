#pragma once

#include <set>
#include <string>

#include "console/progress.h"

// Aligns the paragraphs of an English text with those of its Russian
// translation. A paragraph is measured only by its auxiliary words (articles,
// prepositions, particles), so no translation dictionary is needed.
class BLAssociator {
  public:
    AProgress progress{"алгоритм ассоциативной синхронизации двуязычных текстов", 1};

    // Matched byte for byte: capitalised forms are listed on their own,
    // because a sentence may begin with an auxiliary word.
    const std::set<std::string> EnglishAuxWords{"a",  "an", "the", "of",  "d", "t",
                                                "to", "A",  "An",  "The", "To"};
    const std::set<std::string> RussianAuxWords{"ли", "либо", "нибудь", "то", "не", "Не"};
};
