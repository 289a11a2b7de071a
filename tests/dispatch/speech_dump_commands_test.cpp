// The dump and read-back commands typed into the console: index checks,
// silent success, and the files they write.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console_session.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Floats = std::vector<float>;

// Turns expected console lines into the UTF-8 form that Run and Fail return, so Russian messages
// compare byte for byte.
std::vector<std::string> Utf8(const std::vector<std::string>& lines) { return AsUtf8(lines); }

// Appends the value low byte first, e.g. 9 becomes 09 00 00 00, the order the dump files use for
// their leading millisecond step.
void AppendInt(Bytes& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

class SpeechDumpCommandsTest : public ConsoleSessionTest {
  protected:
    // One list holding one 16-bit recording of a.wav in the temporary
    // directory, with one feature and one spectrum.
    SpeechDumpCommandsTest() {
        // The file exists but is empty, so the commands work only from the fields set below;
        // EachCommandChecksItsIndicesInOrder expects a.wav to be one of only two entries in the
        // directory.
        WriteBytes(dir / "a.wav", {});
        Enter("create speechlist l");
        Enter("create speechfile in speechlist 0 f");
        SpeechFile& f = File();
        f.tag = {16, 22050, 16, 22050, dir / "a.wav"};
        f.loaded = true;
        // Three little-endian 16-bit samples, 0x0001, 0xFFFF and 0x0100, which the asm dump later
        // prints in that order.
        f.rawBytes = {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x01};
        f.formats = {kPcmBytesFormat};
        f.features.push_back(std::make_unique<Feature>());
        f.spectra.push_back(std::make_unique<Spectrum>());
    }

    // Speech file 0 of list 0, the one the constructor made; at() throws if a command removed it.
    SpeechFile& File() { return *bench.workspace.speechFileLists.at(0)->files.at(0); }

    TempDir dir;
};

TEST_F(SpeechDumpCommandsTest, EachCommandChecksItsIndicesInOrder) {
    const std::string list = "неправильный индекс списка файлов";
    const std::string reference = "неправильный индекс списка эталонов";
    const std::string file = "неправильный индекс речевого файла";
    const std::string raw = dir / "raw.bin";
    WriteBytes(raw, {0, 0});
    struct Case {
        std::string line;
        std::string failure;
    };
    // Each line differs from a valid 0 0 0 in one index, or lists a bad index before a later bad
    // one, so the expected message shows which index is checked first.
    const Case cases[] = {
        {"binarize feature buf 1 0 0", list},
        {"binarize feature buf 0 1 0", reference},
        {"binarize feature buf 0 0 1", reference},
        {"binarize feature bufmax 0 -1 0", reference},
        {"binarize feature bufmax 0 0 -1", reference},
        {"binarize feature bufwmax -1 0 0", list},
        {"binarize feature bufwmax 0 0 1", reference},
        {"binarize speech buf 1 0 0 1 16", list},
        {"binarize speech buf 0 1 0 1 16", reference},
        {"binarize speech asm 1 0 0 1", list},
        {"binarize speech asm 0 1 0 1", reference},
        {"debinarize speech buf 1 0 " + raw + " 8000 16 1", list},
        {"debinarize speech buf 0 1 " + raw + " 8000 16 1", reference},
        {"debinarize speech asm 1 0 " + raw, list},
        {"debinarize speech asm 0 1 " + raw, reference},
        {"test spectrum 1 0 0 " + dir / "s.txt", list},
        {"test spectrum 0 1 0 " + dir / "s.txt", file},
        {"test spectrum 0 0 1 " + dir / "s.txt", "неправильный индекс объекта спектра"},
    };
    // After every refusal, nothing may have been loaded, no raw byte dropped and no file other
    // than raw.bin and a.wav written.
    for (const Case& c : cases) EXPECT_EQ(Fail(c.line), AsUtf8(c.failure)) << c.line;
    EXPECT_TRUE(File().samples.empty());
    EXPECT_EQ(File().rawByteCount(), 6);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_TRUE(entry.path().filename() == "raw.bin" || entry.path().filename() == "a.wav");
}

TEST_F(SpeechDumpCommandsTest, FeatureDumpsWriteTheStepInMillisecondsAndTheChosenMatrix) {
    Feature& feature = *File().features[0];
    feature.vectors = {{1.0f, 2.0f}};
    feature.normMaxVectors = {{3.0f}};
    feature.normWordVectors = {};
    struct Case {
        std::string line;
        std::int32_t step;
        Bytes matrix;
    };
    // Each matrix is the outer count, the inner count, then little-endian floats: 1.0f is 00 00 80
    // 3F and 3.0f is 00 00 40 40; an empty matrix is just a zero count.
    const Case cases[] = {
        // 220 samples at 22050 per second are 9.977 ms; 221 are 10.02.
        {"binarize feature buf 0 0 0",
         220,
         {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40}},
        {"binarize feature bufmax 0 0 0", 221, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x40, 0x40}},
        {"binarize feature bufwmax 0 0 0", 220, {0, 0, 0, 0}},
    };
    const std::string path = dir / "a.wav.fvp";
    for (const Case& c : cases) {
        feature.step = c.step;
        EXPECT_EQ(Run(c.line), Utf8({"записан файл " + path})) << c.line;
        Bytes expected;
        // The step is written as whole milliseconds: 220 samples give 9, and 221 give 10.
        AppendInt(expected, c.step == 220 ? 9 : 10);
        expected.insert(expected.end(), c.matrix.begin(), c.matrix.end());
        EXPECT_EQ(FileBytes(path), expected) << c.line;
    }
    std::filesystem::remove(path);
    // With no sample rate the step cannot be turned into milliseconds, so the dump must fail
    // before it creates the file.
    File().tag.sampleRate = 0;
    EXPECT_EQ(Fail("binarize feature buf 0 0 0"),
              AsUtf8("Binarizing: у речевого файла нет частоты дискретизации"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SpeechDumpCommandsTest, SampleDumpsReadBackThroughTheConsole) {
    // Dumps 3 samples from sample 0; the first four characters of the text are not checked, only
    // the word line after them.
    EXPECT_EQ(Run("binarize speech asm 0 0 0 3"), Utf8({"записан файл " + dir / "a.wav.sb"}));
    EXPECT_EQ(FileText(dir / "a.wav.sb").substr(4), "\nword 0x0001,0xFFFF,0x0100");

    // Starting at sample 1, two 16-bit samples are the raw bytes FF FF 00 01.
    EXPECT_EQ(Run("binarize speech buf 0 0 1 2 16"), Utf8({"записан файл " + dir / "a.wav.sb"}));
    EXPECT_EQ(FileBytes(dir / "a.wav.sb"), (Bytes{0xFF, 0xFF, 0x00, 0x01}));
    // Reading them back at 11025 Hz gives -1 from FF FF and 256 from 00 01, prints nothing on
    // success, and attaches the read file.
    EXPECT_EQ(Run("debinarize speech buf 0 0 " + dir / "a.wav.sb" + " 11025 16 2"),
              std::vector<std::string>{});
    EXPECT_EQ(File().samples, (Floats{-1, 256}));
    EXPECT_EQ(File().tag.sampleRate, 11025);
    EXPECT_EQ(File().tag.attachedFile, dir / "a.wav.sb");

    // The text's path is the rest of the line, blanks included.
    const std::string text = dir / "hex samples.txt";
    // 0x0005 reads as 5 and FFFF as the signed 16-bit value -1.
    WriteBytes(text, {'0', 'x', '0', '0', '0', '5', ' ', 'F', 'F', 'F', 'F', '\n'});
    EXPECT_EQ(Run("debinarize speech asm 0 0 " + text), std::vector<std::string>{});
    EXPECT_EQ(File().samples, (Floats{5, -1}));
    EXPECT_EQ(File().tag.attachedFile, text);
    EXPECT_EQ(Fail("debinarize speech asm 0 0 " + dir / "missing.txt"),
              AsUtf8("Binarizing: не найден файл\nнет такого файла"));
}

TEST_F(SpeechDumpCommandsTest, SpectrumListingGoesToTheNamedFile) {
    File().spectra[0]->amplitudeFrames = {{1.0f, 2.0f}};
    const std::string path = dir / "first frame.txt";
    EXPECT_EQ(Run("test spectrum 0 0 0 " + path), std::vector<std::string>{});
    // Each value of the frame is written as its index and the value to six decimals in brackets,
    // and the line ends in CR LF.
    EXPECT_EQ(FileText(path), "[0 1.000000][1 2.000000]\r\n");
}

}  // namespace
