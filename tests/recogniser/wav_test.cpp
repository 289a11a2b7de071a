/*
 * Checks that WriteWav output reads back through ReadWavSamples, and which layouts the reader
 * accepts or refuses. ReadWavSamples hands samples to a callback in blocks, and Samples joins
 * those blocks into one vector. WavParts assembles a header field by field, so each case changes a
 * single field of an otherwise accepted file. Refusals are compared by the exact text FailureOf
 * reports. For files whose data chunk is cut or over-declared, the test compares the note that
 * ReadWavSamples returns.
 */
#include "recogniser/wav.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "speech/temp_dir.h"
#include "support/failure_of.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low `size` bytes of value, least significant first. For example, 22050 (0x5622) with
// size 4 appends 0x22, 0x56, 0, 0.
void Put(Bytes& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
// Copies exactly four characters with no terminator, so every tag passed in needs four characters;
// "fmt " keeps its trailing space for this.
void Put(Bytes& bytes, const char* text) { bytes.insert(bytes.end(), text, text + 4); }

// A WAV file built field by field, so that each case changes one thing.
struct WavParts {
    // Format tag 1 is the default the reader accepts; tag 2 and 0x1234 are refused with different
    // texts.
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint16_t bits = 16;
    std::uint32_t rate = 22050;
    // Bytes past the first 16 are zero padding written by Build. A size of 18 is accepted, 15 is
    // refused as an unknown format, and 201 fails with the memory text.
    std::uint32_t formatSize = 16;
    const char* wave = "WAVE";
    Bytes beforeData;  // chunks between the format block and "data"
    // Three little-endian samples: 1, 2 and -1 (0xFFFF).
    Bytes payload = {1, 0, 2, 0, 0xFF, 0xFF};

    Bytes Build() const {
        Bytes b;
        Put(b, "RIFF");
        // The RIFF size is written as 0, yet the plain case reads, so the reader takes no account
        // of it.
        Put(b, 0, 4);
        Put(b, wave);
        Put(b, "fmt ");
        Put(b, formatSize, 4);
        Put(b, tag, 2);
        Put(b, channels, 2);
        Put(b, rate, 4);
        // The byte rate and block alignment always describe mono 16-bit data, whatever channels
        // and bits say, so the stereo and bit-depth cases differ in one field only.
        Put(b, rate * 2, 4);
        Put(b, 2, 2);
        Put(b, bits, 2);
        for (std::uint32_t i = 16; i < formatSize; ++i) b.push_back(0);
        b.insert(b.end(), beforeData.begin(), beforeData.end());
        Put(b, "data");
        Put(b, 12345, 4);  // the size is not used: the samples run to the end
        b.insert(b.end(), payload.begin(), payload.end());
        return b;
    }
};

// The note ReadWavSamples returns is dropped here; refusals still reach the caller, which is why
// FailureOf wraps calls to it.
std::vector<std::int16_t> Samples(const std::string& path) {
    std::vector<std::int16_t> all;
    ReadWavSamples(path,
                   [&](const std::int16_t* s, std::size_t n) { all.insert(all.end(), s, s + n); });
    return all;
}

TEST(RecogniserWav, WrittenSamplesReadBackAndSoxAgreesOnTheFormat) {
    TempDir dir;
    std::vector<std::int16_t> samples(20000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(i * 7919 % 65536 - 32768);
    WriteWav(dir / "w.wav", samples.data(), samples.size(), 22050);
    EXPECT_EQ(Samples(dir / "w.wav"), samples);
    // The file is a 44-byte header plus two bytes per sample: 44 + 40000 = 40044.
    EXPECT_EQ(FileBytes(dir / "w.wav").size(), 44 + 2 * samples.size());

    // The round trip above has already been checked when soxi is absent and the rest is skipped.
    if (std::system("command -v soxi >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "soxi is not installed";
    const std::string file = dir / "w.wav";
    // The three queries print rate, channels and bits on one line each; the subshell sends all
    // three to a single file.
    const std::string command = "(soxi -r " + file + "; soxi -c " + file + "; soxi -b " + file +
                                ") > " + (dir / "soxi.txt");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(FileText(dir / "soxi.txt"), "22050\n1\n16\n");
}

TEST(RecogniserWav, AnEmptyWriteIsTheBareHeader) {
    TempDir dir;
    WriteWav(dir / "e.wav", nullptr, 0, 22050);
    const Bytes bytes = FileBytes(dir / "e.wav");
    ASSERT_EQ(bytes.size(), 44u);
    // Byte 4 is the low byte of the RIFF size, 44 - 8 = 36 when there is no data.
    EXPECT_EQ(bytes[4], 36);
    EXPECT_EQ(Samples(dir / "e.wav"), std::vector<std::int16_t>{});
}

TEST(RecogniserWav, WhatTheReaderTakes) {
    struct Case {
        const char* name;
        WavParts parts;
        std::vector<std::int16_t> samples;
    };
    WavParts extended;
    extended.formatSize = 18;
    WavParts fact;
    Put(fact.beforeData, "fact");
    Put(fact.beforeData, 4, 4);
    Put(fact.beforeData, 99, 4);
    WavParts odd;
    odd.payload = {1, 0, 2};
    WavParts empty;
    empty.payload = {};
    // A single fact chunk before "data" is skipped, while an odd trailing byte is dropped: the
    // payload {1, 0, 2} yields just the sample 1.
    const Case cases[] = {
        {"plain", WavParts{}, {1, 2, -1}},
        {"format block of 18 bytes", extended, {1, 2, -1}},
        {"one fact chunk skipped", fact, {1, 2, -1}},
        {"odd last byte dropped", odd, {1}},
        {"no payload", empty, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir / "f.wav", c.parts.Build());
        EXPECT_EQ(Samples(dir / "f.wav"), c.samples);
    }
}

TEST(RecogniserWav, EachRefusalHasItsText) {
    struct Case {
        const char* name;
        WavParts parts;
        const char* failure;
    };
    WavParts notWave;
    notWave.wave = "WAVX";
    WavParts shortFormat;
    shortFormat.formatSize = 15;
    WavParts longFormat;
    longFormat.formatSize = 201;
    WavParts unknownTag;
    unknownTag.tag = 0x1234;
    WavParts compressed;
    compressed.tag = 2;
    WavParts stereo;
    stereo.channels = 2;
    WavParts eightBit;
    eightBit.bits = 8;
    WavParts deep;
    deep.bits = 24;
    WavParts cd;
    cd.rate = 44100;
    WavParts phone;
    phone.rate = 8000;
    WavParts list;
    Put(list.beforeData, "LIST");
    Put(list.beforeData, 4, 4);
    Put(list.beforeData, 0, 4);
    WavParts twoFacts;
    for (int i = 0; i < 2; ++i) {
        Put(twoFacts.beforeData, "fact");
        Put(twoFacts.beforeData, 4, 4);
        Put(twoFacts.beforeData, 0, 4);
    }
    // The trailing space is part of the expected text and must match exactly.
    const char* const wrongFormat = "параметры формата не соответствует принятым ";
    // One fact chunk is accepted (see WhatTheReaderTakes), but a second fact chunk or any LIST
    // chunk is refused as an unknown format.
    const Case cases[] = {
        {"not WAVEfmt", notWave, "Неизвестный формат"},
        {"format block of 15 bytes", shortFormat, "Неизвестный формат"},
        {"format block of 201 bytes", longFormat, "Не хватает памяти"},
        {"unknown format tag", unknownTag, "ошибка получения сведений о формате"},
        {"compressed", compressed, wrongFormat},
        {"stereo", stereo, wrongFormat},
        {"8-bit", eightBit, wrongFormat},
        {"24-bit", deep, wrongFormat},
        {"44.1 kHz", cd,
         "частота дискретизации записи 44100 Гц не подходит: распознаватель слушает записи 22050 "
         "Гц"},
        {"8 kHz", phone,
         "частота дискретизации записи 8000 Гц не подходит: распознаватель слушает записи 22050 "
         "Гц"},
        {"LIST chunk before data", list, "Неизвестный формат"},
        {"second fact chunk", twoFacts, "Неизвестный формат"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir / "f.wav", c.parts.Build());
        EXPECT_EQ(FailureOf([&] { Samples(dir / "f.wav"); }), c.failure);
    }
}

TEST(RecogniserWav, UnreadableAndCutFilesAreRefused) {
    TempDir dir;
    EXPECT_EQ(FailureOf([&] { Samples(dir / "none.wav"); }),
              "операция чтения провалилась\nнет такого файла");
    const Bytes good = WavParts{}.Build();
    // In the WavParts layout, cut 4 keeps only "RIFF", 12 ends after "WAVE", 20 ends after the
    // format size, 30 falls inside the format fields, and 40 stops before the data size; each
    // gives the same text.
    for (std::size_t cut : {4u, 12u, 20u, 30u, 40u}) {
        SCOPED_TRACE(cut);
        // The cast gives the iterator arithmetic a signed offset.
        WriteBytes(dir / "cut.wav", Bytes(good.begin(), good.begin() + static_cast<long>(cut)));
        EXPECT_EQ(FailureOf([&] { Samples(dir / "cut.wav"); }), "Неизвестный формат");
    }
    // Writing into a folder that does not exist fails with its own two-line text.
    EXPECT_EQ(FailureOf([&] { WriteWav(dir / "no/such/folder.wav", nullptr, 0, 22050); }),
              "операция записи провалилась\nнет такой папки");
}

// A data chunk that promises more than the file holds gives the note the
// workbench gives too; the samples there are read all the same.
TEST(RecogniserWav, ACutFileGivesItsNoteAndWhatItHolds) {
    TempDir dir;
    std::vector<std::int16_t> samples(100);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(300 * i - 9000);
    WriteWav(dir / "good.wav", samples.data(), samples.size(), 22050);
    const Bytes good = FileBytes(dir / "good.wav");
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t samples;
        const char* note;
    };
    // 121 data bytes are 60 whole samples plus one byte of the 61st, which is dropped; the note
    // still counts the 121 bytes read against the 200 promised.
    Bytes cut(good.begin(), good.begin() + 44 + 121);
    Bytes endless = good;
    // Bytes 40 to 43 hold the data size; all 0xFF makes it 4294967295, far beyond the 200 bytes
    // present.
    std::fill(endless.begin() + 40, endless.begin() + 44, 0xFF);
    Bytes longer = good;
    // Appends sample 7 past the declared 200 bytes; it is read as a 101st sample with no note.
    longer.insert(longer.end(), {7, 0});
    const Case cases[] = {
        {"whole", good, 100, ""},
        {"cut inside a sample", cut, 60, "заголовок обещает 200 байт данных, прочитано 121"},
        {"size 0xFFFFFFFF", endless, 100,
         "заголовок обещает 4294967295 байт данных, прочитано 200"},
        {"more than promised", longer, 101, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "f.wav", c.bytes);
        std::vector<std::int16_t> read;
        EXPECT_EQ(ReadWavSamples(dir / "f.wav",
                                 [&](const std::int16_t* s, std::size_t n) {
                                     read.insert(read.end(), s, s + n);
                                 }),
                  c.note);
        ASSERT_EQ(read.size(), c.samples);
        // Only the first min(samples, 100) are compared, since the 101st sample of the longer case
        // is not in samples.
        EXPECT_TRUE(std::equal(read.begin(), read.begin() + std::min<std::size_t>(c.samples, 100),
                               samples.begin()));
    }
}

}  // namespace
