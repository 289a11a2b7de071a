#pragma once

#include <cstdint>
#include <string>

#include "console/progress.h"

class HumanNameDict;
class ProgressController;
class Tamr_Buffer;
class WordDict;
class WordSet;

// Finds proper names in a Russian text and gathers them into people.
class Tamr_names_detector {
  public:
    // Empties the selection and fills it with every letter span that begins
    // with a Cyrillic capital: ignored when `ignore` holds it, category 2
    // when `confirm` does, category 1 with its name part when a name
    // dictionary of `people` knows it (or it is one character long), else
    // category 0. `people` is only read.
    void DetectProperNames(Tamr_Buffer& text, WordSet& selection, const WordDict& confirm,
                           const WordDict& ignore, const HumanNameDict& people,
                           ProgressController* reporter);
    // 0 none, 1 first name, 2 surname, 3 patronymic: the last of the three
    // dictionaries of `people` that holds the word.
    static std::int32_t NamePart(const HumanNameDict& people, const std::string& word);
    // Around every occurrence of a word of category 0 or 1 of the selection,
    // gathers the neighbouring such words (passing over lower-case words,
    // blanks, line breaks, tabs and full stops) and merges their groups of
    // three, two and one words into `people`, which is never emptied.
    // Occurrences outside the text's word spans are passed over.
    void DetectHumans(Tamr_Buffer& text, const WordSet& selection, HumanNameDict& people,
                      ProgressController* reporter);
    // Records the candidate (words with their name parts; a missing word is
    // empty with part 0) with every person it agrees with, and makes a new
    // person of it when none agrees or the match is incomplete.
    static void MatchHuman(HumanNameDict& people, std::int32_t firstSpan, const std::string& w1,
                           std::int32_t p1, const std::string& w2, std::int32_t p2,
                           const std::string& w3, std::int32_t p3);
    // Whether a stored part of a person and a word of a candidate name the
    // same: equal, or one of them is an initial (one character) that begins
    // the other.
    static bool SameName(const std::string& stored, const std::string& word);
    // А to Я and Ё of code page 1251; Latin capitals are not included.
    static bool IsUpper1251(unsigned char byte) { return (byte >= 0xC0 && byte <= 0xDF) || byte == 0xA8; }

    AProgress progress{"детекция имен собственных и выделение имен людей", 1};
};
