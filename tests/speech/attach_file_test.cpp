/*
 * Checks how SpeechFileLoader writes and reads the plain-text attach file kept beside a speech
 * recording, whose path AttachPath derives from the recording's name. The fixture builds a
 * temporary directory holding empty recordings, plus one SpeechFile with a speaker, two words and
 * one set of word borders. The tests write that file with SaveAttachFull or SaveAttachSimple,
 * compare the exact text, and read it back with ReadAttach. Failures are compared as message text
 * through FailureText, and each refused write must leave an earlier attach file untouched.
 * LoadSpeech is checked with a copied test WAV, both alone and with an attach file beside it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/failure.h"
#include "speech/speech_file.h"
#include "speech/speech_file_loader.h"
#include "support/failure_of.h"
#include "support/text.h"
#include "temp_dir.h"

namespace {

// Only the extension of the last path component is replaced. A dot inside a directory name or at
// the start of a file name is no extension, so "C:\data.old\rec" and "/tmp/.hidden" just get
// ".txt" appended, and the empty path becomes ".txt".
TEST(AttachFile, PathComesFromTheFileName) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\rec\\a1.wav", "C:\\rec\\a1.txt"},
        {"C:\\data.old\\rec", "C:\\data.old\\rec.txt"},
        {"/data.old/rec", "/data.old/rec.txt"},
        {"/tmp/a.b.wav", "/tmp/a.b.txt"},
        {"rec.wav", "rec.txt"},
        {"/tmp/.hidden", "/tmp/.hidden.txt"},
        {"", ".txt"},
    };
    for (const auto& [recording, attach] : cases) EXPECT_EQ(AttachPath(recording), attach);
}

class AttachFileTest : public ::testing::Test {
  protected:
    // The attach file is written only beside an existing recording.
    AttachFileTest() {
        // Empty files are enough here: the writers refuse when the recording is missing or is not
        // a regular file, so both recordings must exist before any save.
        WriteBytes(dir / "a1.wav", {});
        WriteBytes(dir / "b.wav", {});
        // The tag's path names the recording the attach file goes beside, so saves write
        // dir/a1.txt.
        file.tag = {16, 22050, 0, 0, dir / "a1.wav"};
        file.dictor = "d07";
        file.dictorAge = 30;
        file.words = {"да", "нет"};
        auto borders = std::make_unique<WordBorders>();
        // Border pairs are written as start@end lines, for example {0, 5400} becomes "0@5400".
        borders->wordBorders = {{0, 5400}, {8000, 11000}};
        file.borders.push_back(std::move(borders));
    }

    std::string AttachText() { return AsUtf8(FileText(dir / "a1.txt")); }

    TempDir dir;
    SpeechFileLoader loader;
    SpeechFile file;
};

TEST_F(AttachFileTest, WritersWriteTheDocumentedLines) {
    // Index 0 selects the only borders set, so a borders section is written between the word list
    // and the rate and bits lines, each line ending in CRLF.
    loader.SaveAttachFull(file, 0);
    EXPECT_EQ(
        AttachText(),
        AsUtf8("dictor#name d07 endname\r\ndictor_age#number 30\r\nwords#list\r\nда\r\nнет\r\n"
               "endlist\r\nborders#section\r\n0@5400\r\n8000@11000\r\nendsection\r\n"
               "freq#number 22050\r\nbps#number 16\r\n"));
    // An index of -1 writes no borders; its text equals SaveAttachSimple's output, and both return
    // the attach path.
    EXPECT_EQ(loader.SaveAttachFull(file, -1), dir / "a1.txt");
    const std::string full = AttachText();
    EXPECT_EQ(loader.SaveAttachSimple(file), dir / "a1.txt");
    EXPECT_EQ(AttachText(), full);
    EXPECT_EQ(full.find("borders"), std::string::npos);

    // With one borders set, 1 is past the end and -2 is below -1, so both are refused with the
    // same message.
    EXPECT_EQ(FailureText([&] { loader.SaveAttachFull(file, 1); }),
              AsUtf8("неясно, какие границы сохранять"));
    EXPECT_EQ(FailureText([&] { loader.SaveAttachFull(file, -2); }),
              AsUtf8("неясно, какие границы сохранять"));

    // Beside no recording, and never over the recording itself.
    const std::pair<std::string, std::string> refused[] = {
        {dir / "missing/a1.wav", "файл " + dir / "missing/a1.txt" + " не записан: записи " +
                                     dir / "missing/a1.wav" + " нет или это не обычный файл"},
        {dir.Path(), "файл " + dir.Path() + ".txt не записан: записи " + dir.Path() +
                         " нет или это не обычный файл"},
        {dir / "a1.txt", "файл " + dir / "a1.txt" + " не записан: это файл самой записи"},
    };
    // Each case only swaps the recording path: a missing directory, the directory itself (whose
    // attach path gets ".txt" appended), and a1.txt, whose attach path is itself.
    for (const auto& [recording, failure] : refused) {
        file.tag.attachedFile = recording;
        EXPECT_EQ(FailureText([&] { loader.SaveAttachSimple(file); }), AsUtf8(failure));
    }
    EXPECT_EQ(AttachText(), full);
}

TEST_F(AttachFileTest, ReadBackFillsTheSpeechFile) {
    file.dictorBirthplace = "Нижний Новгород";
    file.soundcard = "sb16";
    // This is written as one list line but reads back as two words, so the reader splits words on
    // blanks.
    file.words.push_back("два слова");
    loader.SaveAttachFull(file, 0);

    SpeechFile back;
    // These preset values must be replaced by the file's, showing that the reader overwrites
    // rather than keeps them.
    back.dictorAge = 77;
    back.tag = {8, 11025, 0, 0, ""};
    loader.ReadAttach(dir / "a1.wav", back);
    // Text values keep the blank that follows the #name tag, so "d07" reads back as " d07".
    EXPECT_EQ(back.dictor, " d07");
    EXPECT_EQ(AsUtf8(back.dictorBirthplace), AsUtf8(" Нижний Новгород"));
    EXPECT_EQ(back.soundcard, " sb16");
    EXPECT_EQ(back.dictorAge, 30);
    EXPECT_EQ(AsUtf8(back.words), AsUtf8(std::vector<std::string>{"да", "нет", "два", "слова"}));
    ASSERT_EQ(back.borders.size(), 1u);
    const WordBorders& borders = *back.borders[0];
    // Read-back borders get a fixed name and history and are flagged loaded and attached, while
    // the pairs match those written.
    EXPECT_EQ(borders.name, "attached_info");
    EXPECT_EQ(AsUtf8(borders.history), AsUtf8("загружено из сопроводительного файла"));
    EXPECT_TRUE(borders.loaded);
    EXPECT_TRUE(borders.attached);
    EXPECT_EQ(borders.wordBorders, file.borders[0]->wordBorders);
    EXPECT_EQ(back.tag.nominalRate, 22050);
    EXPECT_EQ(back.tag.nominalBits, 16);

    // Written again, the leading blank doubles and reads back the same.
    back.tag.attachedFile = dir / "b.wav";
    loader.SaveAttachSimple(back);
    EXPECT_NE(FileText(dir / "b.txt").find("dictor#name  d07 endname"), std::string::npos);
    SpeechFile again;
    loader.ReadAttach(dir / "b.wav", again);
    EXPECT_EQ(again.dictor, " d07");
}

TEST_F(AttachFileTest, MissingAndMalformedFiles) {
    SpeechFile target;
    target.tag = {16, 22050, 0, 0, ""};
    target.dictorAge = 5;
    // A missing attach file is no failure and leaves the target as it was; the nominal rate and
    // bits match the tag's own 22050 and 16.
    loader.ReadAttach(dir / "none.wav", target);
    EXPECT_EQ(target.tag.nominalRate, 22050);
    EXPECT_EQ(target.tag.nominalBits, 16);
    EXPECT_EQ(target.dictorAge, 5);

    struct Case {
        const char* text;
        const char* failure;
    };
    // Each value kind must match its key (age is a number, and freq and bps are neither list nor
    // section), lists need endlist, pairs need '@', and no data may stand outside a definition.
    const Case cases[] = {
        {"dictor_age#value 30\n", "неверный формат сопроводительного файла"},
        {"freq#list endlist\n", "неверный формат сопроводительного файла"},
        {"dictor#name d endname\nbps#section endsection\n",
         "неверный формат сопроводительного файла"},
        {"words#list да нет\n", "parser error: unterminated definition: words#list"},
        {"borders#section 1-2 endsection\n", "it is wrong pair format: 1-2"},
        {"d07\n", "data out of param definition: d07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        WriteBytes(dir / "bad.txt", std::vector<std::uint8_t>(text.begin(), text.end()));
        SpeechFile bad;
        // The recording path only names the attach file, so bad.wav need not exist.
        EXPECT_EQ(FailureText([&] { loader.ReadAttach(dir / "bad.wav", bad); }), AsUtf8(c.failure));
    }

    // Values that are missing or empty; an empty borders section.
    const std::string text =
        "dictor#name endname\r\nfreq#number 8000x\r\nborders#section\r\nendsection\r\n";
    // An empty name clears the earlier value, "8000x" yields its leading number 8000, and with no
    // bps line the nominal bits follow the tag's bitsPerSample of 8.
    WriteBytes(dir / "odd.txt", std::vector<std::uint8_t>(text.begin(), text.end()));
    SpeechFile odd;
    odd.dictor = "before";
    odd.tag.bitsPerSample = 8;
    loader.ReadAttach(dir / "odd.wav", odd);
    EXPECT_EQ(odd.dictor, "");
    EXPECT_EQ(odd.tag.nominalRate, 8000);
    EXPECT_EQ(odd.tag.nominalBits, 8);
    // An empty section still adds one borders set, holding no pairs.
    ASSERT_EQ(odd.borders.size(), 1u);
    EXPECT_TRUE(odd.borders[0]->wordBorders.empty());
}

TEST_F(AttachFileTest, LoadSpeechReadsTheRecordingAndItsAttachFile) {
    const std::string wav = std::string(TAMR_TEST_DATA) + "/speech/speech16.wav";
    const std::string copy = dir / "rec.wav";
    WriteBytes(copy, FileBytes(wav));
    SpeechFile target;
    // Spectra and words set before loading must be cleared by LoadSpeech, even with no attach
    // file.
    target.spectra.push_back(std::make_unique<Spectrum>());
    target.words = {"old"};
    loader.LoadSpeech(copy, target);
    EXPECT_TRUE(target.loaded);
    EXPECT_TRUE(target.spectra.empty());
    EXPECT_TRUE(target.words.empty());
    EXPECT_EQ(target.tag.nominalRate, 22050);

    // The attach file sets only the nominal bits; bits per sample still come from the recording,
    // so 12 and 16 differ.
    const std::string attach = "words#list раз endlist\r\nbps#number 12\r\n";
    WriteBytes(dir / "rec.txt", std::vector<std::uint8_t>(attach.begin(), attach.end()));
    loader.LoadSpeech(copy, target);
    EXPECT_EQ(AsUtf8(target.words), AsUtf8(std::vector<std::string>{"раз"}));
    EXPECT_EQ(target.tag.nominalBits, 12);
    EXPECT_EQ(target.tag.bitsPerSample, 16);

    // A file that is no WAV file changes nothing.
    const std::string text = dir / "rec.txt";
    // Passing the attach text as the recording fails as an unknown format, and loaded and words
    // stay as they were.
    EXPECT_EQ(FailureText([&] { loader.LoadSpeech(text, target); }), AsUtf8("Неизвестный формат"));
    EXPECT_TRUE(target.loaded);
    EXPECT_EQ(target.words.size(), 1u);
}

}  // namespace
