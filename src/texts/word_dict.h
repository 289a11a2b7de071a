#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "console/serializer.h"

// A named, ordered set of words with a type tag, the position of its type in
// the WordDictType table. The type is only stored and shown. Lookups are
// exact and case-sensitive; the words are kept in byte order.
class WordDict {
  public:
    bool Holds(const std::string& word) const { return words.contains(word); }

    // The dictionaries page's cells: name, type name (empty for a type read
    // from a file that the table does not know), number of words.
    void GridRow(std::vector<std::string>& cells) const;
    // The .dic record, for the list-file helpers.
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);
    // Passes over a record as Read reads it, keeping nothing.
    static void Skip(Serializer& stream);

    std::string name;
    std::set<std::string> words;
    std::int32_t type = 0;
};

// One dictionary record: name, type, then the words in ascending order. The
// reader empties the words first; a repeated word counts once.
void SaveWordDict(const WordDict& dict, Serializer& stream);
void LoadWordDict(WordDict& dict, Serializer& stream);

// For each word of a word dictionary met in a text, the texts of the
// sentences it stands in, in the order they were added (repeats kept).
class CompatibilityDict {
  public:
    // The compatibility page's cells: name, number of words.
    void GridRow(std::vector<std::string>& cells) const;
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);
    // Passes over a record as Read reads it, keeping nothing.
    static void Skip(Serializer& stream);

    std::string name;
    StringListMap entries;
};

// One record: name, then the map from word to sentences.
void SaveCompatibilityDict(const CompatibilityDict& dict, Serializer& stream);
void LoadCompatibilityDict(CompatibilityDict& dict, Serializer& stream);
