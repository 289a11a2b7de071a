#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "console/grid_rows.h"
#include "console/serializer.h"

// What a word of a selection is; the codes are stored in files.
enum WordCategory : std::int32_t {
    kUndefinedWord = 0,
    kHumanNameWord,
    kNameWord,
    kCommonWord,
    kVehicleNumberWord,
    kVehicleKindWord,
    kVehicleMakeWord,
    kSequenceWord,
};
constexpr std::int32_t kWordCategoryCount = 8;

// The name a category shows in grids and listings; the empty text for a code
// outside 0 to 7.
const std::string& WordCategoryName(std::int32_t category);

// One word of a selection: its category, a detail given by the producer of
// its first occurrence, and one pair of word-span indices (first, last) per
// occurrence.
struct wordInfo {
    std::int32_t category = kUndefinedWord;
    std::int32_t subtype = 0;
    IntPairs positions;

    bool operator==(const wordInfo&) const = default;
};

// A named selection of words of a text, kept in byte order of the words.
// Positions are indices into the text's word spans.
class WordSet {
  public:
    WordSet() = default;
    explicit WordSet(std::string setName) : name(std::move(setName)) {}

    // A word seen again keeps its category and subtype and gains the pair.
    void AddOccurrence(const std::string& word, std::int32_t category, std::int32_t subtype,
                       std::pair<std::int32_t, std::int32_t> occurrence);

    // The word, its category name (no cell for an unknown category) and its
    // number of occurrences.
    static HxGrid_Info EntryRow(const std::pair<const std::string, wordInfo>& entry);

    void Save(Serializer& stream) const;
    // Replaces the entries by those of the record; a word stored twice keeps
    // the later entry.
    void Restore(Serializer& stream);
    // Passes over a record as Restore reads it, keeping nothing.
    static void Skip(Serializer& stream);

    std::map<std::string, wordInfo> entries;
    std::string name;
};
