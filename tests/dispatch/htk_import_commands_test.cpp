// The HTK model import from the console: the four targets set by
// "set periparser", "parse HTKfile HMM" filling a word model and extending
// a Gauss-mixture codebook, and a failed import that changes nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console_session.h"
#include "recognition/codebooks.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

// A model file as HTK's tools write it: options, a shared variance, then the
// model of one single-Gaussian state.
const char* const kModelFile =
    "~o\n<STREAMINFO> 1 2\n<VECSIZE> 2<NULLD><USER><DIAGC>\n"
    "~v \"var\"\n<VARIANCE> 2\n 1.000000e+00 2.000000e+00\n"
    "~h \"yes\"\n<BEGINHMM>\n<NUMSTATES> 3\n<STATE> 2\n"
    "<MEAN> 2\n 0.000000e+00 1.000000e+00\n~v \"var\"\n<GCONST> 4.1\n"
    "<TRANSP> 3\n 0.0 1.0 0.0\n 0.0 0.5 0.5\n 0.0 0.0 0.0\n<ENDHMM>\n";

class HtkImportCommandsTest : public ConsoleSessionTest {
  protected:
    HtkImportCommandsTest() {
        WriteBytes(path, std::vector<std::uint8_t>(kModelFile,
                                                   kModelFile + std::string(kModelFile).size()));
    }
    GaussMix& Codebook() { return *bench.workspace.apsLists.at(0)->gaussMixes.at(0); }

    TempDir dir;
    const std::string path = dir / "yes.mmf";
};

TEST_F(HtkImportCommandsTest, ImportsIntoTheChosenTargets) {
    // No target is chosen at start.
    EXPECT_EQ(Fail("parse HTKfile HMM " + path),
              AsUtf8("PeripheralParser: невенрный индекс объекта приемника"));
    Run("create patternlist words");
    Run("create model in patternlist 0 old");
    Run("create model in patternlist 0 target");
    Run("create APSlist cb");
    Run("create gaussmix in APSlist 0 g");
    Run("set periparser outindex 0");
    Run("set periparser outunderindex 1");
    Run("set periparser codeindexlist 0");
    EXPECT_EQ(Fail("parse HTKfile HMM " + path),
              AsUtf8("PeripheralParser: невенрный индекс подобъекта кодовой книги"));
    Run("set periparser codeindex 0");

    EXPECT_EQ(Run("parse HTKfile HMM " + path), Lines{});
    const Lines model = Run("state model of patternlist 0 1");
    EXPECT_EQ(Lines(model.begin(), model.begin() + 1), Lines{AsUtf8("объект HMM, имя - yes")});
    EXPECT_EQ(Lines(model.begin() + 3, model.end()),
              AsUtf8({"количество состояний: 3", "состояния: -1.0.-1.", "матрица переходов: ",
                      "0    1    0    ", "0    0.5    0.5    ", "0    0    0    "}));
    ASSERT_EQ(Codebook().mixtures.size(), 1u);
    EXPECT_EQ(Codebook().mixtures[0][0].covariance, (FloatTable{{1, 0}, {0, 2}}));

    // Importing again appends the mixture a second time.
    Run("parse HTKfile HMM " + path);
    EXPECT_EQ(Run("state model of patternlist 0 1").at(4), AsUtf8("состояния: -1.1.-1."));
    EXPECT_EQ(Codebook().mixtures.size(), 2u);

    // A failed import changes neither target.
    const std::string missing = dir / "missing.mmf";
    EXPECT_EQ(Fail("parse HTKfile HMM " + missing),
              "unable to open " + missing + AsUtf8("\nнет такого файла"));
    const std::string withoutEnd =
        std::string(kModelFile).substr(0, std::string(kModelFile).find("<ENDHMM>"));
    WriteBytes(path, std::vector<std::uint8_t>(withoutEnd.begin(), withoutEnd.end()));
    EXPECT_EQ(Fail("parse HTKfile HMM " + path),
              AsUtf8("PeripheralParser: не найден конец модели <ENDHMM>"));
    EXPECT_EQ(Run("state model of patternlist 0 1").at(4), AsUtf8("состояния: -1.1.-1."));
    EXPECT_EQ(Codebook().mixtures.size(), 2u);
    EXPECT_EQ(Run("state model of patternlist 0 0").at(0), AsUtf8("объект HMM, имя - old"));
}

}  // namespace
