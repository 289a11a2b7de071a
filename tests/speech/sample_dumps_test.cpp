// Sample, feature and spectrum dumps written byte for byte, and the two
// sample readers.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console/failure.h"
#include "speech/speech_file.h"
#include "speech/stage_objects.h"
#include "speech_file_snapshot.h"
#include "support/failure_of.h"
#include "support/text.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Floats = std::vector<float>;

Bytes AsBytes(const std::string& text) { return {text.begin(), text.end()}; }

// A stored text: its int32 length, then its bytes.
Bytes StoredText(const std::string& text) {
    const auto size = static_cast<std::uint32_t>(text.size());
    Bytes bytes(4 + text.size());
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(size >> (8 * i));
    std::copy(text.begin(), text.end(), bytes.begin() + 4);
    return bytes;
}

class SampleDumps : public ::testing::Test {
  protected:
    // A recording of `bits` bits per sample holding `bytes`, attached to
    // a.wav, which exists: the dumps are written only beside it.
    SpeechFile& Recording(std::int32_t bits, Bytes bytes) {
        if (!std::filesystem::exists(dir / "a.wav")) WriteBytes(dir / "a.wav", {});
        file.tag = {bits, 22050, bits, 22050, dir / "a.wav"};
        file.loaded = true;
        file.rawBytes.assign(bytes.begin(), bytes.end());
        file.formats = {kPcmBytesFormat};
        return file;
    }
    std::string Dump() const { return dir / "a.wav.sb"; }

    TempDir dir;
    SpeechFile file;
};

TEST_F(SampleDumps, AsmTextHoldsHexWordsEightToALineCountedFromTheRecordingStart) {
    Recording(16, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x01}).BinarizeAsm(0, 3);
    const Bytes expected = StoredText("\nword 0x0001,0xFFFF,0x0100");
    EXPECT_EQ(expected.size(), 30u);
    EXPECT_EQ(FileBytes(Dump()), expected);

    Bytes ten;
    for (std::uint8_t i = 0; i < 10; ++i) ten.insert(ten.end(), {static_cast<std::uint8_t>(i), 0});
    Recording(16, ten).BinarizeAsm(5, 5);
    EXPECT_EQ(FileBytes(Dump()), StoredText(",0x0005,0x0006,0x0007\nword 0x0008,0x0009"));
}

TEST_F(SampleDumps, HexWordsReadBackAsSixteenBitSamples) {
    std::string text;
    for (std::uint16_t value : {0x0000, 0x0001, 0x7FFF, 0x8000, 0xABCD, 0xFFFF}) {
        SpeechFile::AppendHexWord(value, text);
        text += ' ';
    }
    EXPECT_EQ(text, "0x0000 0x0001 0x7FFF 0x8000 0xABCD 0xFFFF ");
    // Commas, leading zeros, a bare hex number and a last line feed.
    text += "1A\n0x00,0x2\t0000000000001\n";
    const std::string path = dir / "hex.txt";
    WriteBytes(path, AsBytes(text));
    Recording(8, {1, 2}).history = "old";
    file.DebinarizeAsm(path);
    EXPECT_EQ(file.samples, (Floats{0, 1, 32767, -32768, -21555, -1, 26, 2, 1}));
    EXPECT_EQ(file.formats, std::set<std::int32_t>{kSampleVectorFormat});
    EXPECT_EQ(file.tag.attachedFile, path);
    EXPECT_EQ(file.tag.bitsPerSample, 16);
    EXPECT_EQ(file.tag.sampleRate, 22050);
    EXPECT_TRUE(file.history.empty());
    EXPECT_FALSE(file.loaded);
    EXPECT_EQ(file.rawByteCount(), 0);
}

TEST_F(SampleDumps, HexReaderRefusesBadTokensLeavingTheFileAsItWas) {
    struct Case {
        std::string text;
        std::string failure;
    };
    const Case cases[] = {
        {"0x0001 0xff", "Binarizing: непредсказуемые символы "},
        {"0x0001 0x1G2", "Binarizing: непредсказуемые символы "},
        {"0x0003 0x10000 0x0001", "Binarizing: значение не умещается в 16 бит: 0x10000"},
        {"0x00012345678901234", "Binarizing: значение не умещается в 16 бит: 0x00012345678901..."},
    };
    const std::string path = dir / "hex.txt";
    for (const Case& c : cases) {
        WriteBytes(path, AsBytes(c.text));
        Recording(16, {1, 0}).samples = {9};
        EXPECT_EQ(FailureText([&] { file.DebinarizeAsm(path); }), AsUtf8(c.failure)) << c.text;
        EXPECT_EQ(file.samples, Floats{9}) << c.text;
        EXPECT_EQ(file.formats, std::set<std::int32_t>{kPcmBytesFormat}) << c.text;
        EXPECT_EQ(file.rawByteCount(), 2) << c.text;
    }
}

TEST_F(SampleDumps, HexReaderRefusesWhatIsNotAnExistingRegularFile) {
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string notRegular = ": это не обычный файл (папка, канал или устройство)";
    const std::pair<std::string, std::string> cases[] = {
        {dir / "missing.txt", "\nнет такого файла"},
        {dir.Path(), "\n" + dir.Path() + notRegular},
        {fifo, "\n" + fifo + notRegular},
    };
    for (const auto& [path, reason] : cases) {
        Recording(16, {1, 0}).samples = {9};
        EXPECT_EQ(FailureText([&] { file.DebinarizeAsm(path); }),
                  AsUtf8("Binarizing: не найден файл" + reason))
            << path;
        // Refused before the speech file is touched.
        EXPECT_EQ(file.samples, Floats{9}) << path;
        EXPECT_EQ(file.rawByteCount(), 2) << path;
    }
}

TEST_F(SampleDumps, HexReaderOnlyReads) {
    const std::string path = dir / "hex.txt";
    WriteBytes(path, AsBytes("0x0001 0x0002"));
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    Recording(16, {1, 0});
    file.DebinarizeAsm(path);
    EXPECT_EQ(file.samples, (Floats{1, 2}));
}

TEST_F(SampleDumps, BufferKeepsTheHighBitsOfEachSampleInItsWidth) {
    struct Case {
        std::int32_t sourceBits;
        Bytes raw;
        std::int32_t bits;
        Bytes written;
    };
    const Bytes sixteen{0x34, 0x12, 0xFE, 0xFF, 0xF0, 0x7F};                // 0x1234, -2, 0x7FF0
    const Bytes thirtyTwo{0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF};  // 0x12345678, -1
    const Case cases[] = {
        {16, sixteen, 16, sixteen},
        {16, sixteen, 8, {0x12, 0xFF, 0x7F}},
        {16, sixteen, 12, {0x23, 0x01, 0xFF, 0xFF, 0xFF, 0x07}},
        {16, sixteen, 0, {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
        // 8-bit recordings are unsigned: 0x80 is 0, written signed.
        {8, {0x80, 0x7F, 0x01}, 8, {0x00, 0xFF, 0x81}},
        {8, {0x80, 0x7F, 0x01}, 4, {0x00, 0xFF, 0xF8}},
        {32, thirtyTwo, 32, thirtyTwo},
        {32, thirtyTwo, 24, {0x56, 0x34, 0x12, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {32, thirtyTwo, 16, {0x34, 0x12, 0xFF, 0xFF}},
        {32, thirtyTwo, 8, {0x12, 0xFF}},
        {32, thirtyTwo, 0, {0x00, 0xFF}},
    };
    for (const Case& c : cases) {
        const auto count = static_cast<std::int32_t>(c.raw.size() * 8 / c.sourceBits);
        Recording(c.sourceBits, c.raw).BinarizeBuffer(0, count, c.bits);
        EXPECT_EQ(FileBytes(Dump()), c.written) << c.sourceBits << " bits to " << c.bits;
    }
    // A range inside the recording.
    Recording(16, sixteen).BinarizeBuffer(1, 2, 16);
    EXPECT_EQ(FileBytes(Dump()), Bytes(sixteen.begin() + 2, sixteen.end()));
}

TEST_F(SampleDumps, BufferDumpReadsBackIntoTheSameSamples) {
    struct Case {
        std::int32_t bits;
        Bytes raw;
        Floats samples;
    };
    const Case cases[] = {
        {8, {0x00, 0x7F, 0x80, 0xFF}, {-128, -1, 0, 127}},
        {16, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x80}, {1, -1, 256, -32768}},
        {32, {0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}, {-2, 65536}},
    };
    for (const Case& c : cases) {
        const auto count = static_cast<std::int32_t>(c.samples.size());
        Recording(c.bits, c.raw).BinarizeBuffer(0, count, c.bits);
        SpeechFile read;
        read.DebinarizeBuffer(Dump(), 8000, c.bits, count);
        EXPECT_EQ(read.samples, c.samples) << c.bits;
        EXPECT_EQ(read.tag.bitsPerSample, c.bits);
        EXPECT_EQ(read.tag.sampleRate, 8000);
        EXPECT_EQ(read.tag.attachedFile, Dump());
        EXPECT_EQ(read.formats, std::set<std::int32_t>{kSampleVectorFormat});
    }
}

TEST_F(SampleDumps, BufferReaderEmptiesTheFileAndNamesWhereTheSamplesCameFrom) {
    const std::string path = dir / "raw.bin";
    WriteBytes(path, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x01});
    Recording(8, {1, 2}).features.push_back(std::make_unique<Feature>());
    file.DebinarizeBuffer(path, 0, 16, 3);
    EXPECT_EQ(file.samples, (Floats{1, -1, 256}));
    EXPECT_EQ(file.tag.sampleRate, 0);
    EXPECT_EQ(AsUtf8(file.history),
              AsUtf8("загружен из " + path + " частота: 0 бит на отсчет: 16"));
    EXPECT_EQ(file.rawByteCount(), 0);
    EXPECT_TRUE(file.features.empty());
    EXPECT_FALSE(file.loaded);

    // Fewer samples than asked: the stream's text, and the file as it was.
    EXPECT_EQ(FirstLine(FailureOf([&] { file.DebinarizeBuffer(path, 16000, 16, 4); })), path);
    EXPECT_EQ(file.samples, (Floats{1, -1, 256}));
    EXPECT_EQ(file.tag.sampleRate, 0);
    EXPECT_EQ(file.formats, std::set<std::int32_t>{kSampleVectorFormat});

    // None asked, none read.
    file.DebinarizeBuffer(path, 16000, 8, -1);
    EXPECT_TRUE(file.samples.empty());
    EXPECT_EQ(file.formats, std::set<std::int32_t>{kSampleVectorFormat});
}

TEST_F(SampleDumps, RefusalsLeaveNoFileAndTheSpeechFileUntouched) {
    const std::string raw = dir / "raw.bin";
    WriteBytes(raw, {0, 0});
    const std::string badRange = "Binarizing: неправильный стартовый отсчет или их количество";
    const std::string badSource = "Binarizing: исходное амплитудное разрешение не годится";
    const std::string unreachable = "Binarizing: указанное разрешение по амплитуде недостижимо";
    struct Case {
        std::int32_t sourceBits;
        std::function<void(SpeechFile&)> run;
        std::string failure;
    };
    const Case cases[] = {
        {8, [](SpeechFile& f) { f.BinarizeAsm(0, 1); }, badSource},
        {16, [](SpeechFile& f) { f.BinarizeAsm(-1, 1); }, badRange},
        {16, [](SpeechFile& f) { f.BinarizeAsm(0, 0); }, badRange},
        {16, [](SpeechFile& f) { f.BinarizeAsm(2, 3); }, badRange},
        {16, [](SpeechFile& f) { f.BinarizeAsm(INT_MAX, INT_MAX); }, badRange},
        {16, [](SpeechFile& f) { f.BinarizeBuffer(0, 1, 17); }, unreachable},
        {16, [](SpeechFile& f) { f.BinarizeBuffer(0, 1, -1); }, unreachable},
        {16, [](SpeechFile& f) { f.BinarizeBuffer(4, 1, 16); }, badRange},
        {16, [](SpeechFile& f) { f.BinarizeBuffer(1, INT_MAX, 16); }, badRange},
        {0, [](SpeechFile& f) { f.BinarizeBuffer(0, 1, 0); }, badSource},
        {0, [](SpeechFile& f) { f.BinarizeBuffer(0, 1, 1); }, unreachable},
        {24, [](SpeechFile& f) { f.BinarizeBuffer(0, 2, 24); }, badSource},
        {16, [&](SpeechFile& f) { f.DebinarizeBuffer(raw, -1, 16, 1); },
         "Binarizing: неверная частота для этого файла"},
        {16, [&](SpeechFile& f) { f.DebinarizeBuffer(raw, 8000, 12, 1); },
         "Binarizing: неверное разрешение по амплитуде"},
        {16, [&](SpeechFile& f) { f.DebinarizeBuffer(dir / "missing.bin", 8000, 16, 1); },
         dir / "missing.bin" + "\nнет такого файла"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Recording(c.sourceBits, {1, 0, 2, 0, 3, 0, 4, 0}).samples = {9};
        EXPECT_EQ(FailureText([&] { c.run(file); }), AsUtf8(c.failure)) << "case " << i;
        EXPECT_FALSE(std::filesystem::exists(Dump())) << "case " << i;
        EXPECT_EQ(file.rawByteCount(), 8) << "case " << i;
        EXPECT_EQ(file.samples, Floats{9}) << "case " << i;
    }
}

TEST_F(SampleDumps, FeatureMatrixIsStoredAfterTheStepAndReplacesTheFile) {
    const std::string path = dir / "a.wav.fvp";
    WriteBytes(path, Bytes(64, 0xEE));
    Feature::Binarize({{1.0f, 2.0f}, {}}, path, 9);
    EXPECT_EQ(FileBytes(path), (Bytes{9, 0, 0,    0,    2, 0, 0, 0,    2, 0, 0, 0,
                                      0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0, 0}));
}

TEST_F(SampleDumps, SpectrumListingWritesTheFirstFrameFourToACrLfLine) {
    Spectrum spectrum;
    spectrum.amplitudeFrames = {{0.0f, 1.5f, -2.25f, 3.0f, 1e-7f, 100.0f}, {7.0f}};
    const std::string path = dir / "my spectrum.txt";
    spectrum.DumpText(path);
    EXPECT_EQ(FileText(path),
              "[0 0.000000][1 1.500000][2 -2.250000][3 3.000000]\r\n"
              "[4 0.000000][5 100.000000]\r\n");
    spectrum.amplitudeFrames = {{0.5f, 0.25f, 0.125f, 1.0f}};
    spectrum.DumpText(path);
    EXPECT_EQ(FileText(path), "[0 0.500000][1 0.250000][2 0.125000][3 1.000000]\r\n");
}

TEST_F(SampleDumps, SpectrumListingRefusesNoFrameAndAnUncreatableFile) {
    Spectrum spectrum;
    const std::string path = dir / "s.txt";
    EXPECT_EQ(FailureText([&] { spectrum.DumpText(path); }),
              AsUtf8("Spectrum: нет амплитудного спектра"));
    EXPECT_FALSE(std::filesystem::exists(path));
    spectrum.amplitudeFrames = {{1.0f}};
    const std::string uncreatable = dir / "missing/s.txt";
    EXPECT_EQ(FailureText([&] { spectrum.DumpText(uncreatable); }),
              AsUtf8("Spectrum: не удалось записать файл " + uncreatable + "\nнет такой папки"));
}

}  // namespace
