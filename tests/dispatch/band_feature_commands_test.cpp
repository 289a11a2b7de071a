/*
 * Tests the console commands that turn one spectrum into a filter-bank feature. The fixture builds
 * one speech file whose spectrum has a different constant in each slice. Each command is then run
 * against it, and its single output value shows which slice it read and how it combined the
 * values. The tests also check the index and evaluator errors in their order, and the debug files
 * that the OUTDATA console variable turns on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console_session.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

// List 0 with file 0, which holds spectrum 0 and feature 0. The spectrum, of
// a 512-point FFT at 22050 Hz, has one frame in each slice, its values 1 in
// the amplitude slice, 2 in the log slice, 3 normalised to the signal's
// maximum and 4 normalised within the word, so that a band's output tells
// which slice was read. Bark band 0, rectangular, covers values 0 to 2.
class BandFeatureCommandsTest : public ConsoleSessionTest {
  protected:
    // Every command here addresses list 0, file 0, spectrum 0 and feature 0. The failure cases use
    // these four leading parameters, and show that the fifth is the feature dimension and the
    // sixth the band scale.
    BandFeatureCommandsTest() {
        Run("create speechlist l");
        Run("create speechfile in speechlist 0 a");
        Run("create spectrum in speechfile 0 0 s");
        Run("create feature in speechfile 0 0 f");
        SpeechFile& file = File();
        file.loaded = true;
        file.tag.sampleRate = 22050;
        Spectrum& spectrum = *file.spectra[0];
        spectrum.loaded = true;
        // A window power of 9 matches the 512-point FFT, so each frame holds 256 values, half the
        // window.
        spectrum.windowPower = 9;
        spectrum.complexFrames.resize(1);
        spectrum.amplitudeFrames = {std::vector<float>(256, 1.0f)};
        spectrum.logFrames = {std::vector<float>(256, 2.0f)};
        spectrum.normMaxFrames = {std::vector<float>(256, 3.0f)};
        spectrum.normWordFrames = {std::vector<float>(256, 4.0f)};
        spectrum.types = {2, 5, 3, 4};
    }

    SpeechFile& File() { return *bench.workspace.speechFileLists.at(0)->files.at(0); }
    Feature& TheFeature() { return *File().features.at(0); }
};

TEST_F(BandFeatureCommandsTest, EachCommandReadsItsSliceWithItsEvaluation) {
    // With band 0 summing three bins, the plain commands give 20·log10(sum + 1). That is 3 × 1 = 3
    // for the amplitude slice, 3 × 3 = 9 for the global normalisation and 3 × 4 = 12 for the word
    // normalisation.
    const auto log = [](double sum) { return static_cast<float>(20 * std::log10(sum + 1)); };
    const struct {
        const char* command;
        float output;
        std::int32_t type;
    } cases[] = {
        {"feature filterband", log(3), 1},
        {"feature filterbandnormglobal", log(9), 1},
        {"feature filterbandnormgword", log(12), 1},
        {"feature filterbandlog", 3.0f, 3},
        {"feature filterbandlognormglobal", 4.5f, 3},
        {"feature filterbandlognormword", 6.0f, 3},
        {"feature filterbandreal", 1.5f, 3},
    };
    for (const auto& c : cases) {
        // Resetting the feature keeps each case's vectors and types from depending on the earlier
        // command.
        TheFeature() = Feature();
        EXPECT_EQ(Run(std::string(c.command) + " 0 0 0 0 1 1 2"), Lines{}) << c.command;
        EXPECT_EQ(TheFeature().vectors, (FloatTable{{c.output}})) << c.command;
        EXPECT_EQ(TheFeature().types, (std::set<std::int32_t>{c.type})) << c.command;
    }
}

TEST_F(BandFeatureCommandsTest, IndicesAreCheckedInTurnAndEvaluatorRefusalsReachTheConsole) {
    const struct {
        const char* parameters;
        const char* failure;
    } cases[] = {
        {"1 0 0 0 2 1 2", "неправильный индекс списка файлов"},
        {"-1 5 5 5 2 1 2", "неправильный индекс списка файлов"},
        {"0 1 0 0 2 1 2", "неправильный индекс речевого файла"},
        {"0 0 1 1 2 1 2", "неправильный индекс объекта спектра"},
        {"0 0 -1 0 2 1 2", "неправильный индекс объекта спектра"},
        {"0 0 0 1 2 1 2", "неправильный индекс объекта ВП"},
        {"0 0 0 0 0 1 2", "BandFilterEvaluator: неправильная размерность ВП"},
        {"0 0 0 0 2 5 2", "FreqBandsGenerator: неподдерживаемая шкала полос частот"},
    };
    // Both ends of the command family must fail with the same texts for the same bad parameters.
    for (const char* command : {"feature filterband ", "feature filterbandlognormword "}) {
        for (const auto& c : cases) {
            EXPECT_EQ(Fail(command + std::string(c.parameters)), AsUtf8(c.failure))
                << command << c.parameters;
        }
    }
    // No rejected command may leave the feature marked as loaded.
    EXPECT_FALSE(TheFeature().loaded);
}

TEST_F(BandFeatureCommandsTest, OutDataWritesTheDebugFiles) {
    TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    // The debug files are written relative to the working directory, so the test runs in a
    // temporary one. The directory is restored before the checks.
    std::filesystem::current_path(dir.Path());
    Run("feature filterbandlog 0 0 0 0 2 1 2");
    // This first run, without OUTDATA, must write no file.
    const bool quiet = std::filesystem::exists("feature_out.dat");
    bench.workspace.commConsole->IntVars["OUTDATA"] = 1;
    Run("feature filterbandlog 0 0 0 0 2 1 2");
    bench.workspace.commConsole->IntVars["OUTDATA"] = 0;
    std::filesystem::current_path(before);
    EXPECT_FALSE(quiet);
    for (const char* name : {"feature_in.dat", "feature_filter.dat", "feature_out.dat"})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
}

}  // namespace
