/*
 * Tests how WordSet records occurrences and shows a row, its saved record and restore, the round
 * trip of people and vehicle dictionaries, and AddStructureCheckSet, which turns a text's word
 * spans into a word set. Records are written to a ScratchDir file through a Serializer and then
 * read back from it.
 */
#include "texts/word_set.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/text.h"
#include "texts/name_dicts.h"
#include "texts/structurizer.h"
#include "texts/text_files.h"
#include "texts/text_handlers.h"

namespace {

TEST(WordSet, AWordKeepsItsFirstCategoryAndCountsEveryOccurrence) {
    WordSet set("s");
    // A word keeps the category and subtype of its first occurrence: the later kNameWord with
    // subtype 7 changes neither, but all three positions are kept.
    set.AddOccurrence("дом", kCommonWord, 4, {0, 0});
    set.AddOccurrence("дом", kNameWord, 7, {5, 6});
    set.AddOccurrence("дом", kUndefinedWord, 0, {9, 9});
    const wordInfo& info = set.entries.at("дом");
    EXPECT_EQ(info.category, kCommonWord);
    EXPECT_EQ(info.subtype, 4);
    EXPECT_EQ(info.positions, (IntPairs{{0, 0}, {5, 6}, {9, 9}}));
    // A row's cells are the word, its category name and its occurrence count, here 3.
    EXPECT_EQ(AsUtf8(WordSet::EntryRow(*set.entries.begin()).Cells),
              AsUtf8({"дом", "common", "3"}));
}

// Records are bare sequences of values, so the bytes show the stated layout.
TEST(WordSet, RecordListsWordsInByteOrderAndReadsBack) {
    ScratchDir dir;
    WordSet set("s");
    set.AddOccurrence("b", kSequenceWord, 1, {2, 3});
    set.AddOccurrence("Б", kCommonWord, 0, {1, 1});  // 0xC1 sorts after Latin
    // The words are added out of order; the record lists them by byte value, so a, then b, then Б.
    set.AddOccurrence("a", kCommonWord, 0, {0, 0});
    {
        Serializer out(dir.File("set.rec"), true);
        set.Save(out);
    }
    // A header with the name comes first, then one 25-byte block for each word, in the order a, b,
    // Б.
    const std::string expected =
        std::string("\1\0\0\0s\3\0\0\0", 9) +
        std::string("\1\0\0\0a\3\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0", 25) +
        std::string("\1\0\0\0b\7\0\0\0\1\0\0\0\1\0\0\0\2\0\0\0\3\0\0\0", 25) +
        std::string("\1\0\0\0\xC1\3\0\0\0\0\0\0\0\1\0\0\0\1\0\0\0\1\0\0\0", 25);
    EXPECT_TRUE(ReadBytes(dir.File("set.rec")) == expected);

    WordSet copy;
    // The stale "old" entry must be gone after Restore, since the entries must then equal the
    // saved set's exactly.
    copy.AddOccurrence("old", kCommonWord, 0, {0, 0});
    Serializer in(dir.File("set.rec"), false);
    copy.Restore(in);
    EXPECT_EQ(copy.name, "s");
    EXPECT_EQ(copy.entries, set.entries);
}

TEST(NameDicts, PeopleAndVehiclesReadBackWithoutDictionaryReferences) {
    ScratchDir dir;
    HumanNameDict people("люди");
    people.people = {{"Пётр", "Чайковский", "Ильич", {3, 4, 5}}, {"", "Ёлкин", "", {}}};
    // The reference is saved as non-null, yet the restored dictionary has a null one: the record
    // does not carry dictionary references.
    people.surnameDict = reinterpret_cast<const WordDict*>(&people);  // any non-null reference
    TransportNameDict vehicles("машины");
    vehicles.vehicles = {{"автобус", "ЛиАЗ", "А123ВС", "синий", 7}};
    {
        Serializer out(dir.File("dicts.rec"), true);
        people.Save(out);
        vehicles.Save(out);
    }
    HumanNameDict people2;
    TransportNameDict vehicles2;
    // This leftover empty person must be replaced by the restored list, not added to.
    people2.people.push_back({});
    {
        Serializer in(dir.File("dicts.rec"), false);
        people2.Restore(in);
        vehicles2.Restore(in);
    }
    EXPECT_EQ(people2.name, people.name);
    EXPECT_EQ(people2.people, people.people);
    EXPECT_EQ(people2.surnameDict, nullptr);
    EXPECT_EQ(vehicles2.name, vehicles.name);
    EXPECT_EQ(vehicles2.vehicles, vehicles.vehicles);

    std::vector<std::string> lines;
    vehicles2.Info(lines);
    EXPECT_EQ(
        AsUtf8(lines),
        AsUtf8(std::vector<std::string>{"Имя: машины Этот объект не имеет внутренних состояний"}));
}

TEST(WordSet, TheStructureCheckListsEverySpanWithItsPosition) {
    Tamr_Buffer text;
    SetText(text, "ab,ab");
    EXPECT_EQ(AddStructureCheckSet(text), 0);  // not yet split: an empty selection
    EXPECT_TRUE(text.wordSets[0]->entries.empty());

    Structurizer().TagWords(text, nullptr);
    ASSERT_EQ(text.words.size(), 3u);
    // After tagging, "ab,ab" has three spans, "ab", "," and "ab", and the new set takes index 1,
    // after the empty one.
    EXPECT_EQ(AddStructureCheckSet(text), 1);
    const WordSet& set = *text.wordSets[1];
    EXPECT_EQ(set.name, "generated_check_set");
    // Positions are span indices given as (i, i) pairs, so "ab" sits at spans 0 and 2 and "," at
    // span 1, all with the undefined category.
    EXPECT_EQ(set.entries, (std::map<std::string, wordInfo>{
                               {",", {kUndefinedWord, 0, {{1, 1}}}},
                               {"ab", {kUndefinedWord, 0, {{0, 0}, {2, 2}}}},
                           }));
}

}  // namespace
