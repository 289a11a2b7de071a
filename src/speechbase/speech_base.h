#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/serializer.h"

// The speech base ("РБД"): dictionaries of words that speakers are asked to
// dictate, and the speakers' personal data, kept in program-wide lists of
// dictionary lists and speaker lists. Every class describes itself in a few
// state lines (Info, which replaces the lines it is given), estimates its
// memory by the characters of its texts (MemorySize) and has its record in
// the list files (Write, Read).

// One dictionary: its words in ascending byte order, each with the files
// recorded of it.
class SpeechBaseDict {
  public:
    SpeechBaseDict();

    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    std::int32_t FileReferenceCount() const;
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);

    std::map<std::string, std::vector<std::string>> words;
    std::string name;
    // Told apart from every other dictionary made in this run, so that an
    // edit can see whether the dictionary it showed still stands where it
    // stood.
    const std::uint64_t identity;
};

// A named list that owns its dictionaries.
class SpeechDictList {
  public:
    void Clear() { dicts.clear(); }
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    std::int32_t WordCount() const;
    // The name, the number of dictionaries and their words in all.
    void GridRow(std::vector<std::string>& cells) const;
    void Write(Serializer& stream) const;
    // Clears the list, then reads a list that Write wrote.
    void Read(Serializer& stream);

    std::vector<std::unique_ptr<SpeechBaseDict>> dicts;
    std::string name;
};

// One speaker. `name` is the first name, by which the speaker is shown;
// `education` is stored but shown nowhere.
class SpeechBaseDictor {
  public:
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    // The nickname comes before the words in the record.
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);

    std::vector<std::string> words;
    std::string nickname;
    std::string name;
    std::string surname;
    std::string patronymic;
    std::string nationality;
    std::string birthplace;
    std::string education;
    std::string sex;
    std::int32_t age = 0;
    std::string microphone;
    std::string soundCard;
};

// A named list that owns its speakers.
class SpeechBaseDictorList {
  public:
    void Clear() { speakers.clear(); }
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    std::int32_t WordCount() const;
    // The name, the number of speakers and their words in all.
    void GridRow(std::vector<std::string>& cells) const;
    void Write(Serializer& stream) const;
    // Clears the list, then reads a list that Write wrote.
    void Read(Serializer& stream);

    std::vector<std::unique_ptr<SpeechBaseDictor>> speakers;
    std::string name;
};
