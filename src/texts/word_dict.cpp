#include "texts/word_dict.h"

#include "console/name_tables.h"

void WordDict::GridRow(std::vector<std::string>& cells) const {
    const NameTable& types = EnumerationNames().wordDictType;
    cells.push_back(name);
    cells.push_back(ValidPosition(types, type) ? types[static_cast<std::size_t>(type)]
                                               : std::string());
    cells.push_back(std::to_string(words.size()));
}

void WordDict::Write(Serializer& stream) const { SaveWordDict(*this, stream); }
void WordDict::Read(Serializer& stream) { LoadWordDict(*this, stream); }

void SaveWordDict(const WordDict& dict, Serializer& stream) {
    stream.WriteString(dict.name);
    stream.WriteInt(dict.type);
    stream.WriteStringSet(dict.words);
}

void LoadWordDict(WordDict& dict, Serializer& stream) {
    dict.words.clear();
    stream.ReadString(dict.name);
    stream.ReadInt(dict.type);
    stream.ReadStringSet(dict.words);
}

void WordDict::Skip(Serializer& stream) {
    stream.SkipString();
    stream.SkipInt();
    stream.SkipStrings();
}

void CompatibilityDict::GridRow(std::vector<std::string>& cells) const {
    cells.push_back(name);
    cells.push_back(std::to_string(entries.size()));
}

void CompatibilityDict::Write(Serializer& stream) const { SaveCompatibilityDict(*this, stream); }
void CompatibilityDict::Read(Serializer& stream) { LoadCompatibilityDict(*this, stream); }

void SaveCompatibilityDict(const CompatibilityDict& dict, Serializer& stream) {
    stream.WriteString(dict.name);
    stream.WriteStringListMap(dict.entries);
}

void LoadCompatibilityDict(CompatibilityDict& dict, Serializer& stream) {
    stream.ReadString(dict.name);
    stream.ReadStringListMap(dict.entries);
}

void CompatibilityDict::Skip(Serializer& stream) {
    stream.SkipString();
    stream.SkipStringListMap();
}
