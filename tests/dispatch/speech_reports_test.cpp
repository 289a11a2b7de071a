// Experiment reports of a real recognition: the ten Russian digits of one
// synthetic voice (tests/data/digits) recognised by dynamic time warping
// against the patterns of another, then reported for every experiment type,
// rendered and saved. The report files are compared byte for byte with the
// committed ones under tests/data/speechbase: code page 1251, lines of 82
// characters ended by CR LF. To write them anew, set TAMR_REPORTS_OUT to a
// folder and copy what the test leaves there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console_session.h"
#include "recognition/codebooks.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speechbase/report_rendering.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kData = std::string(TAMR_TEST_DATA) + "/digits/";
const std::string kGolden = std::string(TAMR_TEST_DATA) + "/speechbase/";

class SpeechReportsTest : public ConsoleSessionTest {
  protected:
    void RunAll(const std::string& line) {
        for (const std::string& out : Run(line)) ASSERT_NE(out, AsUtf8("что-то не вышло")) << line;
    }

    // The chain of the digit recognition test: words by the pause detector,
    // 20 bark bands of the microcontroller spectrum.
    void Prepare(const std::string& list, const std::string& name) {
        Run("create speechlist " + name);
        Run("create speechfile in speechlist " + list + " " + name);
        Run("load speech " + kData + name + "_voice.wav " + list + " 0");
        RunAll("multiconvert speech " + list + " 1 2");
        RunAll("multidiff speech " + list + " 2");
        RunAll("multipseudoenergy speech " + list + " 2 256 100");
        RunAll("multiestimate speech borders pseudoenergy " + list + " 3 50 250 200");
        Run("create spectrum in speechfile " + list + " 0 s");
        Run("compute spectrumex " + list + " 0 0 0 2 8 160 1 1 5");
        Run("create feature in speechfile " + list + " 0 f");
        Run("feature filterband " + list + " 0 0 0 20 1 1");
        // The reports name the recordings; a path relative to the test data
        // keeps them the same wherever the sources are.
        bench.workspace.speechFileLists.at(std::stoul(list))->files.at(0)->tag.attachedFile =
            "digits/" + name + "_voice.wav";
    }
};

TEST_F(SpeechReportsTest, ReportsOfTheDigitRecognitionMatchTheCommittedFiles) {
    Prepare("0", "reference");
    Prepare("1", "test");
    Run("create patternlist digits");
    RunAll("multimake speech pattern feature 0 0");
    // Five hypotheses per word, Euclidean distance, no corridor or slope
    // limit.
    RunAll("multirecognize speech dtw feature 1 0 5 2 3 1 1 1");
    Run("set strvar DATE 14.12.2026");
    Run("set strvar TIME 12:00:00");

    TempDir dir;
    const char* keep = std::getenv("TAMR_REPORTS_OUT");
    for (int type = 1; type <= 7; ++type) {
        const std::string t = std::to_string(type);
        Run("create report in speechlist 1 type" + t);
        const std::string report = std::to_string(type - 1);
        Run("report experiment " + t + " 1 0 " + report + " цифры, опыт " + t);
        Run("generate speech report 1 " + report);
        const std::string name = "report_" + t + ".txt";
        Run("report savetext 1 " + report + " " + (dir / name));
        const std::string text = FileText(dir / name);
        if (keep != nullptr)
            std::filesystem::copy_file(dir / name, std::string(keep) + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
        // Every line 82 characters and CR LF.
        std::size_t start = 0;
        for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos;
             start = end + 2)
            EXPECT_EQ(end - start, kReportWidth) << name << " at " << start;
        EXPECT_EQ(start, text.size()) << name;
        EXPECT_EQ(AsUtf8(text), AsUtf8(FileText(kGolden + name))) << name;
    }

    // All reports at once, one file each.
    const std::string all = dir / "all";
    std::filesystem::create_directory(all);
    Run("multisave report 1 " + all);
    for (int type = 1; type <= 7; ++type)
        EXPECT_EQ(FileText(all + "/type" + std::to_string(type) + "_" + std::to_string(type - 1) +
                           ".txt"),
                  FileText(dir / ("report_" + std::to_string(type) + ".txt")))
            << type;

    // A codebook list named by "APS_LIST_EXPERIMENT_INDEX" adds its loaded
    // acoustic-phonetic codebooks; unloaded ones and other lists add none.
    Run("create APSlist codebooks");
    Run("create APS in APSlist 0 kb_loaded");
    Run("create APS in APSlist 0 kb_empty");
    APS& loaded = *bench.workspace.apsLists.at(0)->apses.at(0);
    loaded.loaded = true;
    loaded.speaker = "espeak";
    loaded.clusters.resize(3);
    const auto reportOne = [&] {
        Run("report experiment 1 1 0 0 цифры, опыт 1");
        Run("generate speech report 1 0");
        Run("report savetext 1 0 " + (dir / "codebooks.txt"));
        return AsUtf8(FileText(dir / "codebooks.txt"));
    };
    Run("set var APS_LIST_EXPERIMENT_INDEX 0");
    const std::string with = reportOne();
    EXPECT_NE(with.find(AsUtf8("АФП в выборке: 1")), std::string::npos) << with;
    EXPECT_NE(with.find("kb_loaded"), std::string::npos);
    EXPECT_NE(with.find("espeak"), std::string::npos);
    EXPECT_EQ(with.find("kb_empty"), std::string::npos);
    Run("set var APS_LIST_EXPERIMENT_INDEX 1");
    EXPECT_EQ(reportOne(), AsUtf8(FileText(kGolden + "report_1.txt")));
}

}  // namespace
