// Sample conversion, differentiation and analysis windows, without a
// progress window (the algorithms then report nothing).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/failure.h"
#include "speech/differentiator.h"
#include "speech/sample_converter.h"
#include "speech/speech_file.h"
#include "speech/speech_file_loader.h"
#include "speech/window_generator.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Floats = std::vector<float>;

SpeechFile PcmFile(std::int32_t bits, Bytes bytes) {
    SpeechFile file;
    file.tag.bitsPerSample = bits;
    file.rawBytes.assign(bytes.begin(), bytes.end());
    file.formats = {kPcmBytesFormat};
    return file;
}

SpeechFile SampleFile(std::int32_t bits, Floats samples) {
    SpeechFile file;
    file.tag.bitsPerSample = bits;
    file.samples.assign(samples.begin(), samples.end());
    file.formats = {kSampleVectorFormat};
    return file;
}

TEST(SampleConverter, DecodesEachWidthLittleEndianWithUnsignedBytes) {
    struct Case {
        std::int32_t bits;
        Bytes bytes;
        Floats samples;
    };
    const Case cases[] = {
        // 8-bit WAV samples are unsigned, 128 the silence.
        {8, {0x00, 0x7F, 0x80, 0xFF}, {-128, -1, 0, 127}},
        {16, {0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}, {-1, -32768, 32767}},
        {24, {0x00, 0x00, 0x80, 0x01, 0x02, 0x03}, {-8388608, 0x030201}},
        {32, {0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}, {-2, 65536}},
        // A partial sample at the end is dropped, never read past the buffer.
        {16, {0x01, 0x00, 0x02}, {1}},
        {24, {0x01, 0x00}, {}},
        {16, {}, {}},
    };
    for (const Case& c : cases) {
        SampleConverter converter;
        SpeechFile file = PcmFile(c.bits, c.bytes);
        converter.Convert(file, kPcmBytesFormat, kSampleVectorFormat, nullptr);
        EXPECT_EQ(file.samples, c.samples) << c.bits << " bits, " << c.bytes.size() << " bytes";
        EXPECT_EQ(file.formats, (std::set<std::int32_t>{1, 2}));
        EXPECT_EQ(file.rawBytes, c.bytes) << "the source stays";
        EXPECT_TRUE(converter.progress.Done);
    }
}

// An 8-bit unsigned WAV file made by SoX decodes to SoX's own values
// (`sox tiny8.wav -t dat -`, scaled by 128): silence is 0, not -128.
TEST(SampleConverter, EightBitWavMatchesSox) {
    const std::string data = std::string(TAMR_TEST_DATA) + "/speech/";
    Floats expected;
    std::ifstream dat(data + "tiny8.dat");
    for (std::string line; std::getline(dat, line);) {
        if (line.empty() || line[0] == ';') continue;
        std::istringstream fields(line);
        double time = 0;
        double value = 0;
        fields >> time >> value;
        expected.push_back(static_cast<float>(value * 128));
    }
    ASSERT_EQ(expected.size(), 16u);
    SpeechFile file;
    SpeechFileLoader().ReadWav(data + "tiny8.wav", file);
    SampleConverter().Convert(file, kPcmBytesFormat, kSampleVectorFormat, nullptr);
    EXPECT_EQ(file.samples, expected);
}

TEST(SampleConverter, EncodesTruncatedAndClippedSamplesAndRoundTrips) {
    struct Case {
        std::int32_t bits;
        Floats samples;
        Bytes bytes;
    };
    const Case cases[] = {
        {16, {-1, -32768}, {0xFF, 0xFF, 0x00, 0x80}},
        {16, {-2.7f, 2.7f}, {0xFE, 0xFF, 0x02, 0x00}},
        // Out-of-range values saturate instead of keeping their low bytes.
        {16, {40000.0f, -40000.0f}, {0xFF, 0x7F, 0x00, 0x80}},
        {8, {300.0f, -129.0f, -5.0f}, {0xFF, 0x00, 0x7B}},
        {24, {1e9f, -1e9f}, {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80}},
        {32, {3e9f, -3e9f}, {0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case& c : cases) {
        SampleConverter converter;
        SpeechFile file = SampleFile(c.bits, c.samples);
        file.history = "сгенерирован";
        converter.Convert(file, kSampleVectorFormat, kPcmBytesFormat, nullptr);
        EXPECT_EQ(file.rawBytes, c.bytes) << c.bits << " bits, first " << c.samples[0];
        EXPECT_EQ(file.formats, (std::set<std::int32_t>{1, 2}));
        EXPECT_FALSE(file.loaded);
        EXPECT_EQ(file.history, "сгенерирован");

        // Back into samples: what the PCM bytes hold.
        SpeechFile back = PcmFile(c.bits, Bytes(file.rawBytes.begin(), file.rawBytes.end()));
        converter.Convert(back, kPcmBytesFormat, kSampleVectorFormat, nullptr);
        SpeechFile again = SampleFile(c.bits, Floats(back.samples.begin(), back.samples.end()));
        converter.Convert(again, kSampleVectorFormat, kPcmBytesFormat, nullptr);
        EXPECT_EQ(again.rawBytes, c.bytes) << "round trip, " << c.bits << " bits";
    }
}

TEST(SampleConverter, ConvertsNothingIntoAPresentFormat) {
    SampleConverter converter;
    SpeechFile file = PcmFile(16, {0x01, 0x00});
    file.samples = {7.0f};
    file.formats = {1, 2};
    file.computeMs = 5;
    converter.Convert(file, kSampleVectorFormat, kPcmBytesFormat, nullptr);
    converter.Convert(file, kPcmBytesFormat, kPcmBytesFormat, nullptr);
    EXPECT_EQ(file.rawBytes, (Bytes{0x01, 0x00}));
    EXPECT_EQ(file.samples, Floats{7.0f});
    EXPECT_EQ(file.computeMs, 5);
}

TEST(SampleConverter, RefusalTexts) {
    const std::string unknownWidth =
        "SpeechConverter: неизвестно, как конвертировать данные из буфера такого формата";
    struct Case {
        std::int32_t bits;
        std::int32_t present;  // the one format the file holds
        std::int32_t source;
        std::int32_t target;
        std::string text;
    };
    const Case cases[] = {
        {16, kSampleVectorFormat, kPcmBytesFormat, kPcmBytesFormat,
         "SpeechConverter: нет источника"},
        {12, kPcmBytesFormat, kPcmBytesFormat, kSampleVectorFormat, unknownWidth},
        {4, kPcmBytesFormat, kPcmBytesFormat, kSampleVectorFormat, unknownWidth},
        {12, kSampleVectorFormat, kSampleVectorFormat, kPcmBytesFormat, unknownWidth},
        {16, kSampleVectorFormat, kSampleVectorFormat, 3,
         "неправильный индекс целевого формата отсчетов"},
        {16, 5, 5, kPcmBytesFormat,
         "SpeechConverter: неправильный индекс исходного формата отсчетов"},
    };
    for (const Case& c : cases) {
        SampleConverter converter;
        SpeechFile file = PcmFile(c.bits, {1, 2, 3});
        file.samples = {1.0f};
        file.formats = {c.present};
        EXPECT_EQ(FailureText([&] { converter.Convert(file, c.source, c.target, nullptr); }),
                  AsUtf8(c.text));
        EXPECT_FALSE(file.formats.contains(c.target)) << AsUtf8(c.text);
    }

    SampleConverter converter;
    SpeechFile empty = SampleFile(16, {});
    EXPECT_EQ(FailureText(
                  [&] { converter.Convert(empty, kSampleVectorFormat, kPcmBytesFormat, nullptr); }),
              AsUtf8("SpeechConverter: источник преобразования пуст!"));
}

DiffSpeech Differentiated(const Floats& samples, std::int32_t order) {
    Differentiator differentiator;
    SpeechFile file = SampleFile(16, samples);
    file.history = "сгенерирован, тишина";
    DiffSpeech result;
    result.values = {99.0f};
    differentiator.Differentiate(file, result, order, nullptr);
    EXPECT_EQ(differentiator.Order, order);
    EXPECT_TRUE(result.loaded);
    EXPECT_EQ(
        AsUtf8(result.history),
        AsUtf8("дифференцирование:\nпорядок: " + std::to_string(order) + "\nсгенерирован, тишина"));
    return result;
}

TEST(Differentiator, OrderOneIsNumpysCentralGradient) {
    // The interior values of numpy.gradient, the central difference
    // (x[i+1] - x[i-1]) / 2, which order 1 computes unscaled:
    //   /usr/bin/python3 -c "import numpy as np;
    //   print(np.gradient(np.array([3,-7,12,40,-5,0,9,-31,18,2,-32768,32767],dtype=float))[1:-1].tolist())"
    const Floats x = {3, -7, 12, 40, -5, 0, 9, -31, 18, 2, -32768, 32767};
    EXPECT_EQ(Differentiated(x, 1).values,
              (Floats{4.5f, 23.5f, -8.5f, -20.0f, 7.0f, -15.5f, 4.5f, 16.5f, -16393.0f, 16382.5f}));
}

TEST(Differentiator, OrdersAndTheirScaling) {
    struct Case {
        Floats x;
        std::int32_t order;
        Floats values;
    };
    const Case cases[] = {
        {{0, 1, 4, 9}, 0, {0, 1, 4, 9}},
        {{0, 1, 4, 9}, 1, {2, 4}},
        // The sum of the differences is multiplied by order / 2.
        {{0, 1, 2, 3, 4}, 2, {6}},
        // The running sum is truncated after every difference.
        {{0.5f, 0, 0, 0, 2.2f}, 2, {1}},
        {{0, 1, 4, 9, 16, 25, 36}, 3, {(36 - 4 + 25 - 1 + 16 - 0) * 1.5f}},
        // An order of at least half the count leaves no values.
        {{1, 2, 3}, 2, {}},
        // A sum beyond the int32 range saturates; no number counts as 0.
        {{-3e9f, 0, 3e9f, 0, -3e9f}, 1, {1073741824.0f, 0, -1073741824.0f}},
        {{0, 1, NAN, 4, 9}, 1, {0, 1.5f, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Differentiated(c.x, c.order).values, c.values) << "order " << c.order;
}

// A recording of many blocks: whole samples make every truncation exact, so
// each value is the sum of its differences times order / 2.
TEST(Differentiator, LongRecordingsAreDifferencedAcrossBlocks) {
    Floats x(20000);
    std::uint32_t state = 3;
    for (float& v : x) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<std::int32_t>(state >> 16) - 32768);
    }
    const std::int32_t order = 3;
    const Floats values = Differentiated(x, order).values;
    ASSERT_EQ(values.size(), x.size() - 2 * order);
    for (std::size_t v = 0; v < values.size(); ++v) {
        double sum = 0.0;
        for (std::size_t j = 1; j <= order; ++j) sum += x[v + order + j] - x[v + order - j];
        ASSERT_EQ(values[v], static_cast<float>(sum * 1.5)) << v;
    }
}

TEST(Differentiator, RefusesBeforeChangingAnything) {
    struct Case {
        Floats x;
        std::int32_t order;
        const char* text;
    };
    const Case cases[] = {
        {{}, 0, "Differentiator: неподходящий формат отсчетов"},
        {{1, 2, 3}, 3, "invalid diff range"},
        {{1, 2, 3}, -1, "invalid diff range"},
    };
    for (const Case& c : cases) {
        Differentiator differentiator;
        differentiator.Order = 7;
        SpeechFile file = SampleFile(16, c.x);
        DiffSpeech result;
        result.loaded = true;
        result.values = {5.0f};
        EXPECT_EQ(
            FailureText([&] { differentiator.Differentiate(file, result, c.order, nullptr); }),
            AsUtf8(c.text));
        EXPECT_EQ(result.values, Floats{5.0f});
        EXPECT_EQ(differentiator.Order, 7);
    }
}

TEST(WindowGenerator, PeriodicWindowsMatchNumpy) {
    // numpy's symmetric windows of L + 1 points without the last are the
    // periodic windows of L points:
    //   /usr/bin/python3 -c "import numpy as np; [print(L, ', '.join('%.9g'%v for v in
    //   f(L+1)[:-1])) for L in (7,8) for f in (np.hamming, np.hanning)]"
    struct Case {
        std::int32_t kind;
        std::int32_t length;
        Floats weights;
    };
    const Case cases[] = {
        {kHammingWindow,
         7,
         {0.08f, 0.253194691f, 0.64235963f, 0.954445679f, 0.954445679f, 0.64235963f, 0.253194691f}},
        {kHanningWindow,
         7,
         {0, 0.188255099f, 0.611260467f, 0.950484434f, 0.950484434f, 0.611260467f, 0.188255099f}},
        {kHammingWindow,
         8,
         {0.08f, 0.214730881f, 0.54f, 0.865269119f, 1, 0.865269119f, 0.54f, 0.214730881f}},
        {kHanningWindow,
         8,
         {0, 0.146446609f, 0.5f, 0.853553391f, 1, 0.853553391f, 0.5f, 0.146446609f}},
        {kHammingWindow, 4, {0.08f, 0.54f, 1.0f, 0.54f}},
        {kRectangularWindow, 3, {1, 1, 1}},
        {kRectangularWindow, 0, {}},
        {kHammingWindow, -3, {}},
        {kHanningWindow, 0, {}},
    };
    const WindowGenerator generator;
    for (const Case& c : cases) {
        Floats window = {42.0f};
        generator.Generate(window, c.length, c.kind);
        ASSERT_EQ(window.size(), c.weights.size()) << c.kind << " " << c.length;
        for (std::size_t n = 0; n < window.size(); ++n)
            EXPECT_NEAR(window[n], c.weights[n], 1e-7) << c.kind << " " << c.length << " " << n;
    }
}

TEST(WindowGenerator, IntegerWindowAndRefusals) {
    const WindowGenerator generator;
    Floats window;
    generator.Generate(window, 256, kIntegerHanningWindow);
    ASSERT_EQ(window.size(), 256u);
    EXPECT_EQ(window[0], 1.0f);
    EXPECT_EQ(window[1], 11.0f);
    EXPECT_EQ(window[127], 32765.0f);
    EXPECT_EQ(window[128], 32765.0f);
    EXPECT_EQ(window[255], 1.0f);

    const std::pair<std::int32_t, std::int32_t> refused[] = {
        {kIntegerHanningWindow, 255}, {kIntegerHanningWindow, 0}, {0, 8}, {5, 8}};
    for (const auto& [kind, length] : refused) {
        window = {1.0f};
        const std::string text = FailureText([&] { generator.Generate(window, length, kind); });
        EXPECT_EQ(text, kind == kIntegerHanningWindow
                            ? AsUtf8("WindowGenerator: требуемый размер окна не совпадает со "
                                     "сгенерированным (для МК)")
                            : AsUtf8("неподдерживаемый тип окна"))
            << kind << " " << length;
        EXPECT_TRUE(window.empty());
    }
}

}  // namespace
