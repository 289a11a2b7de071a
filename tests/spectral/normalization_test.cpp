// The spectrum and feature normalisers and converters against values that
// numpy computed once (tests/data/spectral/make_reference.py), and the
// worked cases of the integer unit length and the stale codes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/workspace.h"
#include "spectral/feature_converter.h"
#include "spectral/feature_normalizer.h"
#include "spectral/metrics_computer.h"
#include "spectral/spectrum_converter.h"
#include "spectral/spectrum_normalizer.h"
#include "speech/speech_file.h"
#include "speech/stage_objects.h"
#include "support/failure_of.h"
#include "support/frame_rows.h"

namespace {

// The frames mix zeros, a large 99 and a small 0.25. The same table serves as spectrum amplitude
// frames and as feature vectors, so both normalisers are checked against the same numpy row.
const FloatTable kFrames{
    {0.0f, 1.5f, 3.0f, 9.0f}, {2.0f, 0.25f, 99.0f, 4.0f}, {7.0f, 0.5f, 1.0f, 0.0f}};

// Each line holds a row name followed by its floats, and a repeated name appends to the same row.
// If the file cannot be opened, no line is read and the map comes back empty; the size check of 7
// in the tests then fails.
std::map<std::string, std::vector<float>> Reference() {
    std::ifstream in(std::string(TAMR_TEST_DATA) + "/spectral/normalization_reference.txt");
    std::map<std::string, std::vector<float>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        float value = 0.0f;
        while (words >> value) rows[name].push_back(value);
    }
    return rows;
}

// Frames are flattened row by row. The tolerance is relative above 1 and absolute below it: for an
// expected 99 the bound is 1.98e-4, and for 0.25 it is 2e-6.
void ExpectTable(const FrameTable& table, const std::vector<float>& expected) {
    std::vector<float> flat;
    for (const auto& frame : table) flat.insert(flat.end(), frame.begin(), frame.end());
    ASSERT_EQ(flat.size(), expected.size());
    for (std::size_t i = 0; i < flat.size(); ++i)
        EXPECT_NEAR(flat[i], expected[i], 2e-6f * std::max(1.0f, std::fabs(expected[i]))) << i;
}

// complexFrames is only resized so that its frame count matches the amplitude frames; its contents
// stay empty.
Spectrum AmplitudeSpectrum() {
    Spectrum spectrum;
    spectrum.loaded = true;
    spectrum.complexFrames.resize(kFrames.size());
    spectrum.amplitudeFrames = kFrames;
    spectrum.types = {1, 2};
    spectrum.step = 10;
    return spectrum;
}

Feature LoadedFeature(const FloatTable& vectors) {
    Feature feature;
    feature.loaded = true;
    feature.vectors = vectors;
    feature.types = {1};
    feature.step = 10;
    return feature;
}

TEST(NormalizationTest, MaximaAndDecibelsMatchNumpy) {
    const auto reference = Reference();
    ASSERT_EQ(reference.size(), 7u);
    SpectrumNormalizer normalizer;
    // Kind 1 is checked against the row gmax and kind 2 against vgmax. Both normalisers must hit
    // the same row, so they have to agree with each other too.
    for (const auto& [kind, row] : {std::pair{1, "gmax"}, std::pair{2, "vgmax"}}) {
        Spectrum spectrum = AmplitudeSpectrum();
        normalizer.NormalizeGlobal(spectrum, kAmplitudeFrames, kind, nullptr, false);
        ExpectTable(spectrum.normMaxFrames, reference.at(row));
        Feature feature = LoadedFeature(kFrames);
        FeatureNormalizer().NormalizeGlobal(feature, kind, nullptr, false);
        ExpectTable(feature.normMaxVectors, reference.at(row));
    }
    Spectrum spectrum = AmplitudeSpectrum();
    SpectrumConverter converter;
    Workspace none;
    converter.Convert(none, spectrum, 0, 0, 0, 2, 5, nullptr, false);
    ExpectTable(spectrum.logFrames, reference.at("decibels"));
    Feature feature = LoadedFeature(kFrames);
    FeatureConverter().Convert(none, feature, 0, 0, 0, 1, 3, nullptr);
    // The feature converter, called with 1 and 3, must yield the same decibel row as the spectrum
    // converter. Its types set is replaced by {3}, not added to.
    ExpectTable(feature.vectors, reference.at("decibels"));
    EXPECT_EQ(feature.types, (std::set<std::int32_t>{3}));
    // Calling it again with the two codes swapped must give back kFrames within ExpectTable's
    // tolerance.
    FeatureConverter().Convert(none, feature, 0, 0, 0, 3, 1, nullptr);
    ExpectTable(feature.vectors, [] {
        std::vector<float> flat;
        for (const auto& f : kFrames) flat.insert(flat.end(), f.begin(), f.end());
        return flat;
    }());
}

// A file with one word over all three vectors and one speech segment in it.
SpeechFile FileWithSegment(std::int32_t first, std::int32_t last) {
    SpeechFile file;
    auto borders = std::make_unique<WordBorders>();
    borders->loaded = true;
    borders->wordBorders = {{0, 29}};
    borders->speechBorders = {{first, last}};
    // The borders go in at index 0, which is the index the normalisers below are given through
    // bindex.
    file.borders.push_back(std::move(borders));
    return file;
}

TEST(NormalizationTest, UnitLengthUnderEachMetricMatchesNumpy) {
    const auto reference = Reference();
    const SpeechFile file = FileWithSegment(0, 29);
    MetricsComputer metrics;
    for (std::int32_t metric = 1; metric <= 4; ++metric) {
        // A fresh normaliser for each metric code from 1 to 4, so no setting carries over between
        // them.
        FeatureNormalizer normalizer;
        normalizer.bindex = 0;
        normalizer.metric = metric;
        Feature feature = LoadedFeature(kFrames);
        normalizer.NormalizeUnitLength(file, feature, metrics, nullptr);
        ExpectTable(feature.vectors, reference.at("unit" + std::to_string(metric)));
    }
}

TEST(NormalizationTest, IntegerUnitLengthAndItsRefusal) {
    // Length 2560: 65535 / (2560 >> 8) = 6553; 512 * 6553 >> 8 = 13106.
    const SpeechFile file = FileWithSegment(0, 9);
    FeatureNormalizer normalizer;
    normalizer.bindex = 0;
    normalizer.normint = true;
    // 25 elements of 512 are 2560 long.
    Feature feature = LoadedFeature({std::vector<float>(25, 512.0f), {3.0f, 4.0f}});
    normalizer.NormalizeUnitLength(file, feature, MetricsComputer(), nullptr);
    EXPECT_EQ(feature.vectors[0][0], 13106.0f);
    EXPECT_EQ(RowOf(feature.vectors[1]), (std::vector<float>{3.0f, 4.0f}));

    // A vector shorter than 256 is refused and nothing changes.
    const SpeechFile whole = FileWithSegment(0, 19);
    // Vector 1, {3, 4}, lies inside the segment 0 to 19. Its length of 5 shifted right by 8 is 0,
    // so the division in the worked example above has no divisor.
    Feature shortOne = LoadedFeature({{512.0f, 0.0f, 2508.0f}, {3.0f, 4.0f}});
    const FrameTable before = shortOne.vectors;
    EXPECT_THROW(normalizer.NormalizeUnitLength(whole, shortOne, MetricsComputer(), nullptr),
                 Failure);
    // The refusal must leave vector 0 untouched as well, even though its length would pass.
    EXPECT_EQ(shortOne.vectors, before);
}

TEST(NormalizationTest, SegmentPastTheLastVectorIsCutAndToZeroClearsTheRest) {
    FeatureNormalizer normalizer;
    normalizer.bindex = 0;
    normalizer.tozero = true;
    // Vectors 1 and past the end (3 to 5): vector 0 is zeroed, 1 and 2 normalised.
    SpeechFile file = FileWithSegment(10, 55);
    file.borders[0]->wordBorders = {{0, 60}};
    Feature feature = LoadedFeature({{3.0f, 4.0f}, {6.0f, 8.0f}, {0.0f, 5.0f}});
    normalizer.NormalizeUnitLength(file, feature, MetricsComputer(), nullptr);
    // The default metric 2 divides by the Euclidean length: (6, 8) / 10 gives (0.6, 0.8) and (0,
    // 5) / 5 gives (0, 1). Vector 0 lies before the segment and is zeroed because tozero is set.
    EXPECT_EQ(feature.vectors, (FloatTable{{0.0f, 0.0f}, {0.6f, 0.8f}, {0.0f, 1.0f}}));
}

TEST(NormalizationTest, ZeroMaximumKeepsZerosAndInWordMaxima) {
    Spectrum spectrum = AmplitudeSpectrum();
    spectrum.amplitudeFrames = {{0.0f, 0.0f}, {0.0f, 0.0f}};
    // All-zero frames stay zero instead of being divided by a maximum of 0.
    SpectrumNormalizer().NormalizeGlobal(spectrum, kAmplitudeFrames, 1, nullptr, false);
    EXPECT_EQ(spectrum.normMaxFrames, (FloatTable{{0.0f, 0.0f}, {0.0f, 0.0f}}));

    // Words (0, 2S) and (5S, 6S + 1): 3 + 2 frames, each by its word's maximum.
    Spectrum words = AmplitudeSpectrum();
    words.amplitudeFrames = {{1, -3}, {2, 2}, {1, 1}, {0, 0}, {0, 0}, {4, 0}, {0, 8}};
    WordBorders borders;
    borders.loaded = true;
    borders.wordBorders = {{0, 20}, {50, 61}};
    // Each word's frames are divided by the largest absolute value in that word. The first word's
    // largest is 3, from -3, so it gives 1/3 and -1. The second word's largest is 8, giving 0.5
    // and 1. Frames 3 and 4 lie between the words and get no row.
    SpectrumNormalizer().NormalizeInWord(words, borders, kAmplitudeFrames, 1, nullptr, false);
    EXPECT_EQ(words.normWordFrames,
              (FloatTable{
                  {1.0f / 3, -1}, {2.0f / 3, 2.0f / 3}, {1.0f / 3, 1.0f / 3}, {0.5f, 0}, {0, 1}}));
    // Type 4 is added to the set; the types already there are kept.
    EXPECT_TRUE(words.types.contains(4));

    // Refusals before anything changes: a border past the frames, a step of 0.
    borders.wordBorders = {{0, 70}};
    EXPECT_EQ(FailureOf([&] {
                  SpectrumNormalizer().NormalizeInWord(words, borders, 1, 1, nullptr, false);
              }),
              "SpectrumNormalizer: спектр был вычислен не для всего сигнала");
    words.step = 0;
    // The border 70 is still set, yet the step message is the one reported, so the step is checked
    // before the borders.
    EXPECT_EQ(FailureOf([&] {
                  SpectrumNormalizer().NormalizeInWord(words, borders, 1, 1, nullptr, false);
              }),
              "SpectrumNormalizer: у спектра нулевой шаг кадров");
    // Both refusals left the five rows of the earlier successful run in place.
    EXPECT_EQ(words.normWordFrames.size(), 5u);
}

}  // namespace
