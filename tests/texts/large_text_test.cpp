#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/failure_of.h"
#include "texts/structurizer.h"
#include "texts/tamr_code_pager.h"
#include "texts/text_files.h"

namespace {

constexpr std::int32_t kLimit = Tamr_Buffer::kWindowLimit;

// Texts one window long, one byte longer, and a kilobyte longer, made once
// for the suite: 1251 words of five letters and a blank, so that a word
// spans the window's end.
class LargeText : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<ScratchDir>();
        std::string bytes;
        bytes.reserve(kLimit + 1000);
        while (bytes.size() < kLimit + 1000) bytes += "ёжика ";
        bytes.resize(kLimit + 1000);
        whole_ = new std::string(std::move(bytes));
        dir_->Write("limit.txt", std::string_view(*whole_).substr(0, kLimit));
        dir_->Write("limit1.txt", std::string_view(*whole_).substr(0, kLimit + 1));
        dir_->Write("large.txt", *whole_);
    }
    static void TearDownTestSuite() {
        delete whole_;
        dir_.reset();
    }
    static std::string Path(const char* name) { return dir_->File(name); }

    static std::unique_ptr<ScratchDir> dir_;
    static std::string* whole_;
};

// The bytes with their Windows-1251 letters recoded to KOI-8R.
std::string ToKoi8R(const Tamr_CodePager& pager, std::string bytes) {
    for (char& c : bytes) {
        const std::int8_t letter = pager.codeToLetter[0][static_cast<unsigned char>(c)];
        if (letter >= 0) c = static_cast<char>(pager.letters[1][letter]);
    }
    return bytes;
}

std::unique_ptr<ScratchDir> LargeText::dir_;
std::string* LargeText::whole_ = nullptr;

TEST_F(LargeText, WindowMovesOnlyOutsideItself) {
    Tamr_Buffer limit;
    limit.loadFile(Path("limit.txt"));
    EXPECT_EQ(limit.windowSize(), kLimit);
    EXPECT_EQ(limit.fileSize(), kLimit);

    Tamr_Buffer text;
    text.loadFile(Path("limit1.txt"));
    EXPECT_EQ(text.windowSize(), kLimit);
    EXPECT_EQ(text.charAt(kLimit), (*whole_)[kLimit]);
    EXPECT_EQ(text.windowStart(), kLimit);
    EXPECT_EQ(text.windowSize(), 1);

    const std::string path = Path("limit1.txt");
    EXPECT_EQ(FailureOf([&] { text.charAt(kLimit + 1); }), "incorrect index to access " + path);
    EXPECT_EQ(text.attachedPath(), path);
    EXPECT_EQ(text.windowStart(), kLimit);

    // Stepping back reads a window that starts where asked.
    EXPECT_EQ(text.charAt(5), (*whole_)[5]);
    EXPECT_EQ(text.windowStart(), 5);
    EXPECT_EQ(text.windowSize(), kLimit - 4);
}

TEST_F(LargeText, WordsAcrossTheWindowEndAreWholeSpans) {
    Tamr_Buffer text;
    text.loadFile(Path("large.txt"));
    Structurizer structurizer;
    structurizer.TagWords(text, nullptr);
    // Six-byte periods: a letter run of five, then the blank that ends it.
    const std::size_t periods = (kLimit + 1000) / 6;
    ASSERT_EQ(text.words.size(), periods + 1);
    const LWord& across = text.words[kLimit / 6];
    EXPECT_LT(across.First, kLimit);
    EXPECT_GE(across.Last, kLimit);
    EXPECT_EQ(across.Last - across.First, 4);
}

TEST_F(LargeText, ConversionAndSavingCoverTheWholeFile) {
    Tamr_Buffer text;
    text.loadFile(Path("large.txt"));
    Tamr_CodePager pager;
    pager.Recode(kWindows1251, kKoi8R, text, nullptr);
    text.SaveText(Path("large_koi.txt"));

    const std::string expected = ToKoi8R(pager, *whole_);
    EXPECT_TRUE(ReadBytes(Path("large_koi.txt")) == expected);

    // A window read after the conversion is converted too, and a second
    // conversion applies on top of the first.
    EXPECT_EQ(text.charAt(kLimit + 3), expected[kLimit + 3]);
    pager.Recode(kKoi8R, kWindows1251, text, nullptr);
    text.SaveText(Path("large_back.txt"));
    EXPECT_TRUE(ReadBytes(Path("large_back.txt")) == *whole_);
}

// The new file takes the old one's place only when whole, so a text larger
// than its window can be saved over the file it reads: the bytes beyond the
// window come from the old file, and so do windows read after the save.
TEST_F(LargeText, SavingOverItsOwnFileKeepsEveryByte) {
    ScratchDir dir;
    const std::string own = dir.Write("own.txt", *whole_);
    Tamr_Buffer text;
    text.loadFile(own);
    text.charAt(kLimit + 5);  // the window at the end: the start is read from the file
    Tamr_CodePager pager;
    pager.Recode(kWindows1251, kKoi8R, text, nullptr);
    EXPECT_EQ(FailureOf([&] { text.SaveText(own); }), "no failure");

    const std::string expected = ToKoi8R(pager, *whole_);
    EXPECT_TRUE(ReadBytes(own) == expected);
    EXPECT_EQ(text.charAt(3), expected[3]);
    EXPECT_EQ(text.charAt(kLimit + 7), expected[kLimit + 7]);
}

// Saving as command 10 does: the attached path takes the code page's suffix
// first, so it names the target and no longer the file being read.
TEST_F(LargeText, SavingUnderANewNameOverwritesAnExistingTarget) {
    const std::string target = Path("large_KOI_8R.txt");
    std::ofstream(target) << "stale";
    auto convertAndSave = [&] {
        Tamr_Buffer text;
        text.loadFile(Path("large.txt"));
        Tamr_CodePager pager;
        pager.Recode(kWindows1251, kKoi8R, text, nullptr);
        text.AddPathSuffix("_KOI_8R");
        ASSERT_EQ(text.attachedPath(), target);
        EXPECT_EQ(FailureOf([&] { text.SaveText(text.attachedPath()); }), "no failure");
    };
    convertAndSave();
    const std::string first = ReadBytes(target);
    ASSERT_EQ(first.size(), whole_->size());
    convertAndSave();
    EXPECT_TRUE(ReadBytes(target) == first);
}

// A source that shrank after loading fails the save, naming the file read
// and not the attached path.
TEST_F(LargeText, ReadFailureWhileSavingNamesTheSource) {
    ScratchDir dir;
    const std::string source = dir.Write("shrinks.txt", *whole_);
    Tamr_Buffer text;
    text.loadFile(source);
    // With the window at the end, the save reads the file from its start.
    text.charAt(kLimit + 5);
    text.AddPathSuffix("_Eng");
    std::filesystem::resize_file(source, 1000);
    EXPECT_EQ(FailureOf([&] { text.SaveText(text.attachedPath()); }),
              "readed less bytes than needed in " + source);
}

}  // namespace
