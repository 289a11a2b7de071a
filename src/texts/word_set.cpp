#include "texts/word_set.h"

#include <array>

const std::string& WordCategoryName(std::int32_t category) {
    static const std::array<std::string, kWordCategoryCount> names = {
        "undefined",        "human name",        "name",
        "common",           "номер транспорта",  "вид транспорта",
        "марка транспорта", "последовательность"};
    static const std::string none;
    return category >= 0 && category < kWordCategoryCount ? names[category] : none;
}

void WordSet::AddOccurrence(const std::string& word, std::int32_t category, std::int32_t subtype,
                            std::pair<std::int32_t, std::int32_t> occurrence) {
    auto [entry, added] = entries.try_emplace(word);
    if (added) {
        entry->second.category = category;
        entry->second.subtype = subtype;
    }
    entry->second.positions.push_back(occurrence);
}

HxGrid_Info WordSet::EntryRow(const std::pair<const std::string, wordInfo>& entry) {
    HxGrid_Info row;
    row.Cells.push_back(entry.first);
    if (entry.second.category >= 0 && entry.second.category < kWordCategoryCount)
        row.Cells.push_back(WordCategoryName(entry.second.category));
    row.Cells.push_back(std::to_string(entry.second.positions.size()));
    return row;
}

void WordSet::Save(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteSize(entries.size());
    for (const auto& [word, info] : entries) {
        stream.WriteString(word);
        stream.WriteInt(info.category);
        stream.WriteInt(info.subtype);
        stream.WriteIntPairs(info.positions);
    }
}

namespace {

// A word, its category and subtype, and a count of positions at least.
constexpr std::size_t kEntryBytes = 4 * 4;

}  // namespace

void WordSet::Restore(Serializer& stream) {
    entries.clear();
    stream.ReadString(name);
    for (std::size_t count = stream.ReadCount(kEntryBytes); count > 0; --count) {
        std::string word;
        wordInfo info;
        stream.ReadString(word);
        stream.ReadInt(info.category);
        stream.ReadInt(info.subtype);
        stream.ReadIntPairs(info.positions);
        entries.insert_or_assign(std::move(word), std::move(info));
    }
}

void WordSet::Skip(Serializer& stream) {
    stream.SkipString();
    for (std::size_t count = stream.ReadCount(kEntryBytes); count > 0; --count) {
        stream.SkipString();
        stream.SkipInt();
        stream.SkipInt();
        stream.SkipIntPairs();
    }
}
