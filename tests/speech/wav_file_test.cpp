/*
 * Tests the WAV side of SpeechFileLoader. TestFormat and ReadWav run on real fixtures, and the
 * decoded samples are checked against raw oracle files. Hand-built headers trigger each refusal
 * text, and truncated copies are read. The tests also check SaveWav's header and pad byte, saving
 * float samples as clamped PCM, and DecodePcm across widths. MakeWav and Put32 build little-endian
 * RIFF images in memory, and the fixture writes them into a fresh TempDir for one shared loader.
 * FailureText gives an empty string when the call does not fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/failure.h"
#include "speech/speech_file.h"
#include "speech/speech_file_loader.h"
#include "speech/wave_format_tags.h"
#include "speech_file_snapshot.h"
#include "support/failure_of.h"
#include "support/text.h"
#include "temp_dir.h"

namespace {

const std::string kData = std::string(TAMR_TEST_DATA) + "/speech/";

using Bytes = std::vector<std::uint8_t>;

// Little-endian samples of a raw oracle file of `width` bytes per sample.
std::vector<std::int32_t> OracleSamples(const std::string& path, int width) {
    const Bytes bytes = FileBytes(path);
    std::vector<std::int32_t> samples;
    // The loop condition drops a trailing partial sample. Each sample is built in the low bits,
    // shifted up to bit 31 and shifted back down to extend its sign. For width 2, the bytes 0x00
    // 0x80 give -32768.
    for (std::size_t i = 0; i + width <= bytes.size(); i += width) {
        std::uint32_t raw = 0;
        for (int b = 0; b < width; ++b) raw |= std::uint32_t{bytes[i + b]} << (8 * b);
        const int shift = 32 - 8 * width;
        samples.push_back(static_cast<std::int32_t>(raw << shift) >> shift);
    }
    return samples;
}

// Writes value as four little-endian bytes starting at at. The vector must already hold those
// bytes.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A WAV file: RIFF header, a format block of `formatSize` bytes (PCM, one
// channel, 22050 Hz, 16 bits, the rest zero), the given chunks, then bytes
// that follow them.
Bytes MakeWav(std::uint32_t formatSize, const std::vector<std::pair<std::string, Bytes>>& chunks,
              const Bytes& trailing = {}) {
    Bytes bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    // The first 20 bytes run through the format block's size field. An odd block gets a pad byte,
    // so formatSize 17 makes the image 38 bytes long.
    bytes.resize(20 + formatSize + formatSize % 2);
    Put32(bytes, 16, formatSize);
    if (formatSize >= 16) {
        // The fields follow the WAV format-block order: tag, channels, sample rate, byte rate,
        // block align, bits. A block shorter than 16 bytes stays all zero.
        const std::uint8_t format[16] = {1,    0,    1, 0, 0x22, 0x56, 0,  0,
                                         0x44, 0xac, 0, 0, 2,    0,    16, 0};
        std::memcpy(bytes.data() + 20, format, 16);
    }
    for (const auto& [id, payload] : chunks) {
        const std::size_t at = bytes.size();
        bytes.resize(at + 8);
        std::memcpy(bytes.data() + at, id.data(), 4);
        Put32(bytes, at + 4, static_cast<std::uint32_t>(payload.size()));
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        // Only chunks other than data get a pad byte, so an odd data payload is followed directly
        // by the trailing bytes.
        if (id != "data" && payload.size() % 2 == 1) bytes.push_back(0);
    }
    bytes.insert(bytes.end(), trailing.begin(), trailing.end());
    // The RIFF size counts every byte after the first 8, trailing bytes included, so it is patched
    // in last.
    Put32(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8));
    return bytes;
}

class WavFileTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = dir / name;
        WriteBytes(path, bytes);
        return path;
    }

    TempDir dir;
    SpeechFileLoader loader;
};

TEST_F(WavFileTest, AcceptedFixturesLoadWithSoxSamples) {
    struct Case {
        const char* wav;
        const char* oracle;
        int oracleWidth;
        std::int32_t bits;
        int scale;  // oracle value = decoded value × scale (or / scale when negative)
    };
    const Case cases[] = {
        {"speech16.wav", "speech16.s16", 2, 16, 1},
        {"list.wav", "list.s16", 2, 16, 1},
        {"speech8.wav", "speech8.s16", 2, 8, 256},
        {"speech24.wav", "speech24.s32", 4, 24, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wav);
        const std::string path = kData + c.wav;
        EXPECT_EQ(loader.TestFormat(path), "WAV PCM");
        SpeechFile file;
        file.name = "kept";
        // The name and the DiffSpeech are set before the read. After it, the name is kept while
        // derived objects and samples are cleared, and only rawBytes is filled.
        file.diffs.push_back(std::make_unique<DiffSpeech>());
        loader.ReadWav(path, file);
        EXPECT_TRUE(file.loaded);
        EXPECT_EQ(file.tag.bitsPerSample, c.bits);
        EXPECT_EQ(file.tag.sampleRate, 22050);
        EXPECT_EQ(file.tag.attachedFile, path);
        EXPECT_EQ(file.formats, std::set<std::int32_t>{kPcmBytesFormat});
        EXPECT_EQ(AsUtf8(file.history), AsUtf8("загружен из PCM WAV файла\n"));
        EXPECT_EQ(file.name, "kept");
        EXPECT_TRUE(file.diffs.empty());
        EXPECT_TRUE(file.samples.empty());

        std::vector<std::int32_t> decoded;
        ASSERT_TRUE(DecodePcm(file.rawBytes, c.bits, decoded));
        // Scaling 8-bit values by 256 matches the 16-bit oracle. Scaling 24-bit values by 256
        // matches the 32-bit oracle.
        for (std::int32_t& value : decoded) value *= c.scale;
        const std::vector<std::int32_t> oracle = OracleSamples(kData + c.oracle, c.oracleWidth);
        EXPECT_EQ(decoded.size(), 5513u);
        EXPECT_EQ(decoded, oracle);
    }
}

TEST_F(WavFileTest, RefusedFixturesGiveTheirTexts) {
    for (const char* name : {"stereo.wav", "float.wav", "alaw.wav", "speech24ext.wav"}) {
        SCOPED_TRACE(name);
        const std::string path = kData + name;
        EXPECT_EQ(loader.TestFormat(path), "WAV PCM");
        SpeechFile file;
        file.tag.attachedFile = "before";
        // All four fixtures pass TestFormat, but ReadWav refuses each one with the same text. The
        // refusal leaves the file untouched, attachedFile included.
        EXPECT_EQ(FailureText([&] { loader.ReadWav(path, file); }),
                  AsUtf8("параметры формата не соответствует принятым "));
        EXPECT_FALSE(file.loaded);
        EXPECT_TRUE(file.rawBytes.empty());
        EXPECT_TRUE(file.formats.empty());
        EXPECT_EQ(file.tag.attachedFile, "before");
    }
    EXPECT_EQ(FormatTagName(0x0001), "PCM");
    EXPECT_EQ(FormatTagName(0x0003), "IEEE Float");
    EXPECT_EQ(FormatTagName(0xFFFE), "Extensible");
    // An unknown tag such as 0x1234 has an empty name.
    EXPECT_EQ(FormatTagName(0x1234), "");
}

TEST_F(WavFileTest, HeaderCases) {
    const Bytes pcm = {1, 0, 2, 0, 3, 0};
    struct Case {
        const char* what;
        Bytes bytes;
        std::string test;  // the format test's failure, "" when it passes
        std::string read;  // the reader's failure, "" when it loads
        Bytes raw;         // the loaded bytes
    };
    Bytes notWave = MakeWav(16, {{"data", pcm}});
    // Byte 8 is the W of WAVE.
    notWave[8] = 'X';
    Bytes anyRiff = MakeWav(16, {{"data", pcm}});
    // This overwrites the RIFF id and its size, which the third case shows go unchecked.
    std::memcpy(anyRiff.data(), "ABCDEFGH", 8);
    Bytes unknownTag = MakeWav(16, {{"data", pcm}});
    // Bytes 20 and 21 are the format tag, here set to 0x1234.
    unknownTag[20] = 0x34;
    unknownTag[21] = 0x12;
    Bytes noChannels = MakeWav(16, {{"data", pcm}});
    // Byte 22 is the low byte of the channel count.
    noChannels[22] = 0;
    Bytes noBits = MakeWav(16, {{"data", pcm}});
    // Byte 34 is the low byte of bits per sample.
    noBits[34] = 0;
    Bytes bigChunk = MakeWav(16, {{"LIST", Bytes(30)}, {"data", pcm}});
    // With a 16-byte format block, the first chunk header starts at 36, so its size field is at
    // 40. Here it makes the LIST chunk claim 1000 bytes.
    Put32(bigChunk, 40, 1000);
    Bytes overstated = MakeWav(16, {{"data", pcm}});
    // Here offset 40 is the data chunk's size, so the header promises 1000 bytes where only 6
    // follow.
    Put32(overstated, 40, 1000);
    // The 47-byte file is a 44-byte header plus 3 unpadded data bytes; TestFormat rejects it but
    // ReadWav loads it. Format blocks of 16 to 200 bytes pass, 201 fails for memory and 15 is
    // unknown. Unknown tags and zero channels fail only in ReadWav.
    const Case cases[] = {
        {"47 bytes", MakeWav(16, {{"data", Bytes(3, 7)}}), "Неизвестный формат", "", Bytes(3, 7)},
        {"not WAVEfmt", notWave, "Неизвестный формат", "Неизвестный формат", {}},
        {"bytes 0 to 7 are not examined", anyRiff, "", "", pcm},
        {"format block of 15",
         MakeWav(15, {{"data", Bytes(20)}}),
         "Неизвестный формат",
         "Неизвестный формат",
         {}},
        {"format block of 201",
         MakeWav(201, {{"data", pcm}}),
         "Не хватает памяти",
         "Не хватает памяти",
         {}},
        {"format block of 200", MakeWav(200, {{"data", pcm}}), "", "", pcm},
        {"odd format block", MakeWav(17, {{"data", pcm}}), "", "", pcm},
        {"fact and LIST before data",
         MakeWav(16, {{"fact", {1, 0, 0, 0}}, {"LIST", {'I', 'N', 'F', 'O', 'x'}}, {"data", pcm}}),
         "", "", pcm},
        {"no data chunk",
         MakeWav(16, {{"fact", Bytes(40)}}),
         "Неизвестный формат",
         "Неизвестный формат",
         {}},
        {"chunk size beyond the file", bigChunk, "Неизвестный формат", "Неизвестный формат", {}},
        {"bytes after the data chunk", MakeWav(16, {{"data", pcm}}, {'L', 'I', 'S', 'T', 9, 9}), "",
         "", pcm},
        {"data size beyond the file", overstated, "", "", pcm},
        {"empty data chunk", MakeWav(16, {{"data", {}}}, Bytes(4, 0xEE)), "", "", {}},
        {"unknown tag", unknownTag, "", "ошибка получения сведений о формате", {}},
        {"no channels", noChannels, "", "ошибка получения сведений о формате", {}},
        {"zero bits", noBits, "", "параметры формата не соответствует принятым ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("case.wav", c.bytes);
        EXPECT_EQ(FailureText([&] { loader.TestFormat(path); }), AsUtf8(c.test));
        SpeechFile file;
        EXPECT_EQ(FailureText([&] { loader.ReadWav(path, file); }), AsUtf8(c.read));
        // loaded must be true exactly when ReadWav gives no failure text.
        EXPECT_EQ(file.loaded, c.read.empty());
        EXPECT_EQ(file.rawBytes, c.raw);
    }
}

TEST_F(WavFileTest, MissingFileAndTruncatedCopies) {
    SpeechFile file;
    // A missing file gives the read failure, then the path, then the reason. Reading a directory
    // gives the same first line.
    EXPECT_EQ(FailureText([&] { loader.TestFormat(dir / "none.wav"); }),
              AsUtf8("операция чтения провалилась\n" + dir / "none.wav" + "\nнет такого файла"));
    EXPECT_EQ(FirstLine(FailureOf([&] { loader.ReadWav(dir.Path(), file); })),
              "операция чтения провалилась");

    // Every cut inside the headers is refused; a cut inside the samples
    // loads what is there.
    const Bytes whole = FileBytes(kData + "list.wav");
    // Samples in list.wav start at byte 0x4e, which is 78, so any shorter cut ends inside a
    // header.
    const std::size_t dataStart = 0x4e;
    // Every length below 100 is tried, then every 997th byte after that.
    for (std::size_t length = 0; length < whole.size(); length += length < 100 ? 1 : 997) {
        SCOPED_TRACE(length);
        const std::string path = Write("cut.wav", Bytes(whole.begin(), whole.begin() + length));
        const std::string failure = FailureText([&] { loader.ReadWav(path, file); });
        if (length < dataStart) {
            EXPECT_EQ(failure, AsUtf8("Неизвестный формат"));
            EXPECT_FALSE(file.loaded);
        } else {
            EXPECT_EQ(failure, "");
            // A cut at 1000 bytes, for example, loads 1000 - 78 = 922 bytes.
            EXPECT_EQ(file.rawBytes.size(), length - dataStart);
        }
    }
}

TEST_F(WavFileTest, SaveWritesTheHeaderSoxWrites) {
    SpeechFile file;
    loader.ReadWav(kData + "speech16.wav", file);
    const std::string saved = dir / "saved.wav";
    loader.SaveWav(saved, file);
    // Read and then saved, speech16.wav comes out byte for byte identical to the fixture.
    EXPECT_EQ(FileBytes(saved), FileBytes(kData + "speech16.wav"));

    SpeechFile eight;
    loader.ReadWav(kData + "speech8.wav", eight);
    loader.SaveWav(saved, eight);
    const Bytes header = FileBytes(saved);
    ASSERT_GE(header.size(), 44u);
    // For 8-bit mono, the byte rate at 28 equals the sample rate at 24, and block align is 1.
    EXPECT_EQ(Bytes(header.begin() + 24, header.begin() + 36),
              (Bytes{0x22, 0x56, 0, 0, 0x22, 0x56, 0, 0, 1, 0, 8, 0}));
    SpeechFile back;
    loader.ReadWav(saved, back);
    EXPECT_EQ(back.rawBytes, eight.rawBytes);
    EXPECT_EQ(back.tag.bitsPerSample, 8);

    // Unlike the read failure, the write failure text has no path line.
    EXPECT_EQ(FailureText([&] { loader.SaveWav(dir / "no/such/dir.wav", file); }),
              AsUtf8("операция записи провалилась\nнет такой папки"));
}

TEST_F(WavFileTest, ShortDataChunkLoadsWhatIsThereAndSaysSo) {
    const Bytes pcm = {1, 0, 2, 0, 3, 0};
    Bytes overstated = MakeWav(16, {{"data", pcm}});
    Put32(overstated, 40, 1000);
    SpeechFile file;
    // ReadWav returns this text instead of throwing. It still loads the 6 bytes that are present,
    // and a complete file returns an empty string.
    EXPECT_EQ(AsUtf8(loader.ReadWav(Write("short.wav", overstated), file)),
              AsUtf8("заголовок обещает 1000 байт данных, прочитано 6"));
    EXPECT_EQ(file.rawBytes, pcm);
    EXPECT_EQ(loader.ReadWav(Write("whole.wav", MakeWav(16, {{"data", pcm}})), file), "");
}

TEST_F(WavFileTest, OddDataGetsItsPadByte) {
    SpeechFile file;
    file.tag = {8, 8000, 8, 8000, ""};
    file.rawBytes = {0x80, 0x81, 0x82};
    const std::string saved = dir / "odd.wav";
    loader.SaveWav(saved, file);
    const Bytes bytes = FileBytes(saved);
    // The three data bytes get one zero pad byte, making 48 bytes. The RIFF size is 48 - 8 = 40.
    ASSERT_EQ(bytes.size(), 44u + 3 + 1);
    EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 8), (Bytes{40, 0, 0, 0}));
    // The data size stays 3, so the pad byte is not counted as data, and reading the file back
    // yields three bytes.
    EXPECT_EQ(Bytes(bytes.begin() + 40, bytes.end()), (Bytes{3, 0, 0, 0, 0x80, 0x81, 0x82, 0}));
    SpeechFile back;
    EXPECT_EQ(loader.ReadWav(saved, back), "");
    EXPECT_EQ(back.rawBytes, file.rawBytes);
}

TEST_F(WavFileTest, SamplesAloneAreSavedAsPcm) {
    SpeechFile file;
    file.tag.sampleRate = 8000;
    // Samples are cut toward zero and clamped to the width. At 16 bits, 1.9 becomes 1, -2.7
    // becomes -2, and ±40000 becomes 32767 and -32768.
    file.samples = {0.0f, 1.9f, -2.7f, 40000.0f, -40000.0f};
    file.formats = {kSampleVectorFormat};
    file.loaded = true;
    const std::string saved = dir / "generated.wav";
    loader.SaveWav(saved, file);
    EXPECT_EQ(loader.TestFormat(saved), "WAV PCM");
    SpeechFile back;
    loader.ReadWav(saved, back);
    // A tag with no width of its own is saved at 16 bits.
    EXPECT_EQ(back.tag.bitsPerSample, 16);
    EXPECT_EQ(back.tag.sampleRate, 8000);
    std::vector<std::int32_t> values;
    ASSERT_TRUE(DecodePcm(back.rawBytes, 16, values));
    EXPECT_EQ(values, (std::vector<std::int32_t>{0, 1, -2, 32767, -32768}));

    // At the file's own width when it has one.
    file.tag.bitsPerSample = 8;
    loader.SaveWav(saved, file);
    loader.ReadWav(saved, back);
    ASSERT_TRUE(DecodePcm(back.rawBytes, 8, values));
    // The same samples at 8 bits clamp to 127 and -128.
    EXPECT_EQ(values, (std::vector<std::int32_t>{0, 1, -2, 127, -128}));
}

TEST(DecodePcm, WidthsAndSigns) {
    std::vector<std::int32_t> values;
    // The odd trailing byte 0x01 is ignored, and the pairs are signed little-endian.
    EXPECT_TRUE(DecodePcm(Bytes{0xFF, 0xFF, 0x00, 0x80, 0x01}, 16, values));
    EXPECT_EQ(values, (std::vector<std::int32_t>{-1, -32768}));
    // 8-bit bytes are unsigned with 0x80 as zero, so 0x00 becomes -128 and 0xFF becomes 127.
    EXPECT_TRUE(DecodePcm(Bytes{0x00, 0x80, 0xFF}, 8, values));
    EXPECT_EQ(values, (std::vector<std::int32_t>{-128, 0, 127}));
    EXPECT_TRUE(DecodePcm(Bytes{0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80}, 24, values));
    EXPECT_EQ(values, (std::vector<std::int32_t>{-1, -8388608}));
    EXPECT_TRUE(DecodePcm(Bytes{0x00, 0x00, 0x00, 0x80}, 32, values));
    EXPECT_EQ(values, (std::vector<std::int32_t>{-2147483647 - 1}));
    // Width 12 is refused, and values is left empty even though it held a result before.
    EXPECT_FALSE(DecodePcm(Bytes{1, 2}, 12, values));
    EXPECT_TRUE(values.empty());
}

}  // namespace
