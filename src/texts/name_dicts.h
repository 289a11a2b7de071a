#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/grid_rows.h"
#include "console/serializer.h"

class WordDict;

// One person named in a text; an empty part was not found. The indices are
// the word spans of the text where the person's words stand.
struct HumanName {
    std::string firstName;
    std::string surname;
    std::string patronymic;
    std::vector<std::int32_t> wordIndices;

    bool operator==(const HumanName&) const = default;
};

// The people found in a text, with the word dictionaries that the people-name
// detector consults. The dictionaries belong to the console's word-dictionary
// list and are not stored with the people.
class HumanNameDict {
  public:
    HumanNameDict() = default;
    explicit HumanNameDict(std::string dictName) : name(std::move(dictName)) {}

    void Save(Serializer& stream) const;
    // Replaces the people by those of the record.
    void Restore(Serializer& stream);
    // Passes over a record as Restore reads it, keeping nothing.
    static void Skip(Serializer& stream);

    std::vector<HumanName> people;
    std::string name;
    const WordDict* firstNameDict = nullptr;
    const WordDict* surnameDict = nullptr;
    const WordDict* patronymicDict = nullptr;
};

// One vehicle mentioned in a text, at the word span `wordIndex`.
struct TransportName {
    std::string kind;
    std::string make;
    std::string number;
    std::string colour;
    std::int32_t wordIndex = 0;

    bool operator==(const TransportName&) const = default;
};

// The vehicles found in a text.
class TransportNameDict {
  public:
    TransportNameDict() = default;
    explicit TransportNameDict(std::string dictName) : name(std::move(dictName)) {}

    void Save(Serializer& stream) const;
    // Replaces the vehicles by those of the record.
    void Restore(Serializer& stream);
    // Passes over a record as Restore reads it, keeping nothing.
    static void Skip(Serializer& stream);
    // The row of vehicle i in the vehicle view: kind, make, number, colour
    // and its word span.
    HxGrid_Info VehicleRow(std::size_t i) const;
    // The state lines of the state command.
    void Info(std::vector<std::string>& lines) const;

    std::vector<TransportName> vehicles;
    std::string name;
};
