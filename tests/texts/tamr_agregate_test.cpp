#include "texts/tamr_agregate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/failure_of.h"
#include "texts/text_files.h"

namespace {

// The work text list with texts loaded from the files a.txt, b.txt, c.txt.
class TextListTest : public ::testing::Test {
  protected:
    TextListTest() {
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            auto text = std::make_unique<Tamr_Buffer>();
            text->loadFile(dir.Write(name, std::string("text ") + name));
            text->words = {{0, 3, 1}};
            work.Add(std::move(text));
        }
    }

    // Writes the list to the file and returns the file's path.
    std::string SaveList(const Tamr_Agregate& list, const char* name) {
        Serializer out(dir.File(name), true);
        list.Save(out);
        out.Close();
        return dir.File(name);
    }

    ScratchDir dir;
    Tamr_Agregate work{false};
};

TEST_F(TextListTest, IndicesOutsideTheListFail) {
    EXPECT_EQ(FailureOf([&] { work.At(3); }), "incorrect index 3");
    EXPECT_EQ(FailureOf([&] { work.At(-1); }), "incorrect index -1");
    EXPECT_EQ(FailureOf([&] { work.Remove(3); }), "incorrect index 3");
    work.Remove(0);
    EXPECT_EQ(work.Count(), 2);
    EXPECT_EQ(work.At(0).attachedPath(), dir.File("b.txt"));
}

TEST_F(TextListTest, ListsOfReferencesShareTheTextsOfTheWorkList) {
    auto list = std::make_unique<Tamr_Agregate>(true);
    list->name = "группа";
    list->Add(work.At(1));
    list->Add(work.At(1));
    list->Add(work.At(2));
    EXPECT_EQ(list->ListRow().Cells,
              (std::vector<std::string>{"группа", "3", std::to_string(2 * 10 + 10)}));
    list->Forget(work.At(1));
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(&list->At(0), &work.At(2));
    list->Remove(0);
    list.reset();  // the texts stay in the work list
    EXPECT_EQ(work.At(2).attachedPath(), dir.File("c.txt"));
}

TEST_F(TextListTest, AListFileReadsBackIntoNewTextsOfTheWorkList) {
    Tamr_Agregate list(true);
    list.name = "пара";
    list.Add(work.At(0));
    list.Add(work.At(2));
    list.wordSets.push_back(std::make_unique<WordSet>("своя"));
    const std::string file = SaveList(list, "pair.fl");

    for (int round = 1; round <= 2; ++round) {
        Tamr_Agregate copy(true);
        Serializer in(file, false);
        copy.Restore(in, &work);
        EXPECT_EQ(copy.name, "пара");
        ASSERT_EQ(copy.Count(), 2);
        EXPECT_EQ(work.Count(), 3 + 2 * round);
        for (std::int32_t i = 0; i < 2; ++i) {
            const Tamr_Buffer& original = list.At(i);
            const Tamr_Buffer& restored = copy.At(i);
            EXPECT_NE(&restored, &original);
            EXPECT_EQ(&restored, &work.At(work.Count() - 2 + i));
            EXPECT_EQ(restored.attachedPath(), original.attachedPath());
            EXPECT_EQ(restored.windowSize(), original.windowSize());
            EXPECT_EQ(restored.words, original.words);
            EXPECT_EQ(WindowBytes(restored), WindowBytes(original));
        }
        ASSERT_EQ(copy.wordSets.size(), 1u);
        EXPECT_EQ(copy.wordSets[0]->name, "своя");
    }
}

TEST_F(TextListTest, AFailedReadAddsNothingAnywhere) {
    Tamr_Agregate list(true);
    list.name = "все";
    for (std::int32_t i = 0; i < 3; ++i) list.Add(work.At(i));
    const std::string good = ReadBytes(SaveList(list, "all.fl"));

    for (std::size_t length = 0; length < good.size(); length += 7) {
        dir.Write("cut.fl", good.substr(0, length));
        Tamr_Agregate copy(true);
        Serializer in(dir.File("cut.fl"), false);
        EXPECT_NE(FailureOf([&] { copy.Restore(in, &work); }), "no failure") << length;
        EXPECT_EQ(copy.Count(), 0) << length;
        EXPECT_EQ(work.Count(), 3) << length;
    }

    // The third text's file has gone: the two read before it are not kept.
    std::filesystem::remove(dir.File("c.txt"));
    Tamr_Agregate copy(true);
    Serializer in(dir.File("all.fl"), false);
    EXPECT_EQ(FailureOf([&] { copy.Restore(in, &work); }),
              "unable to open " + dir.File("c.txt") + "\nнет такого файла");
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(work.Count(), 3);
}

// A skip passes over a whole list file, its texts' files gone; every cut copy
// fails.
TEST_F(TextListTest, ASkipPassesOverAListWithoutItsTextsFiles) {
    Tamr_Agregate list(true);
    list.name = "все";
    for (std::int32_t i = 0; i < 3; ++i) list.Add(work.At(i));
    auto set = std::make_unique<WordSet>("своя");
    set->AddOccurrence("text", 3, 0, {0, 0});
    list.wordSets.push_back(std::move(set));
    const std::string good = ReadBytes(SaveList(list, "all.fl"));
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) std::filesystem::remove(dir.File(name));

    Serializer in(dir.File("all.fl"), false);
    Tamr_Agregate::Skip(in);
    in.ReadEnd();
    for (std::size_t length = 0; length < good.size(); ++length) {
        Serializer cut(dir.Write("cut.fl", good.substr(0, length)), false);
        EXPECT_NE(FailureOf([&] { Tamr_Agregate::Skip(cut); }), "no failure") << length;
    }
}

TEST_F(TextListTest, TheWorkListReadsItsOwnTexts) {
    const std::string file = SaveList(work, "work.fl");
    Tamr_Agregate restored(false);
    Serializer in(file, false);
    restored.Restore(in);
    EXPECT_EQ(restored.Count(), 3);

    Serializer again(file, false);
    std::string name;
    again.ReadString(name);
    Tamr_Agregate texts(true);
    EXPECT_EQ(texts.RestoreTexts(again, &restored), 3);
    EXPECT_EQ(texts.Count(), 3);
    EXPECT_EQ(restored.Count(), 6);
}

}  // namespace
