// The list files of every family refuse what no save of theirs writes: a
// negative count, bytes after the list and, where a diagram or a model uses
// them, floats that are no number. A refused restore names the byte and
// changes nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console_session.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "support/text.h"
#include "texts/tamr_agregate.h"

namespace {

using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// A family's commands: the line that makes an empty list named "n", and the
// first words of its save and restore lines.
struct Family {
    const char* create;
    const char* serial;
    const char* restore;
};

const Family kFamilies[] = {
    {"create textlist n", "serial files", "restore files"},
    {"create dict n 0", "serial dict", "restore dict"},
    {"create AML n", "serial AML", "restore AML"},
    {"create compdict n", "serial compdict", "restore compdict"},
    {"create metacode n", "serial metacode", "restore metacode"},
    {"create speechlist n", "serial speechlist", "restore speechlist"},
    {"create imagelist n", "serial imagelist", "restore imagelist"},
    {"create APSlist n", "serial APSlist", "restore APSlist"},
    {"create patternlist n", "serial patternlist", "restore patternlist"},
    {"create sdictlist n", "serial sdictlist", "restore sdictlist"},
    {"create sdictorlist n", "serial sdictorlist", "restore sdictorlist"},
    {"create timeserieslist n", "serial timeserieslist", "restore timeserieslist"},
    {"create forest n", "serial forest", "restore forest"},
};

void PutInt(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

constexpr std::uint32_t kMinusThree = 0xFFFFFFFD;
constexpr std::uint32_t kNaN = 0x7FC00000;

class ListFilesTest : public ConsoleSessionTest {
  protected:
    // The number of objects in every program-wide list, the work text list
    // included.
    std::vector<std::size_t> Counts() {
        const Workspace& w = bench.workspace;
        return {static_cast<std::size_t>(w.workTextList->Count()),
                w.textLists.size(),
                w.wordDicts.size(),
                w.compatibilityDicts.size(),
                w.amlDicts.size(),
                w.scripts.size(),
                w.metaCodes.size(),
                w.speechFileLists.size(),
                w.imageLists.size(),
                w.apsLists.size(),
                w.patternLists.size(),
                w.speechDictLists.size(),
                w.speakerLists.size(),
                w.timeSeriesLists.size(),
                w.forests.size()};
    }

    // Restores `bytes` from a file with the restore line `restore`: the
    // command fails with the file's name and `reason`, and no list changes.
    void ExpectRefused(const std::string& restore, const Bytes& bytes, const std::string& reason,
                       const std::string& what) {
        const std::string path = dir / "bad.bin";
        WriteBytes(path, bytes);
        const std::vector<std::size_t> before = Counts();
        const Lines printed = Enter(restore + " " + path);
        ASSERT_GE(printed.size(), 3u) << what;
        EXPECT_EQ(LinesFrom(printed, printed.size() - 3),
                  (Lines{AsUtf8("что-то не вышло"), path, AsUtf8(reason)}))
            << what;
        EXPECT_EQ(Counts(), before) << what;
    }

    TempDir dir;
};

// Each family's empty list ends with a stored count (of its objects or of
// the last of its containers); made negative, it is refused, as are bytes
// after the list. The good file still restores.
TEST_F(ListFilesTest, EveryFamilyRefusesANegativeCountAndBytesAfterTheList) {
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.restore);
        Run(family.create);
        const std::string good = dir / "good.bin";
        Run(std::string(family.serial) + " 0 " + good);
        const Bytes bytes = FileBytes(good);
        ASSERT_GE(bytes.size(), 4u);

        Bytes negative = bytes;
        PutInt(negative, bytes.size() - 4, kMinusThree);
        ExpectRefused(
            family.restore, negative,
            "байт " + std::to_string(bytes.size() - 4) + ": число элементов -3 отрицательно",
            "negative count");

        Bytes longer = bytes;
        longer.insert(longer.end(), {'x', 'y', 'z'});
        ExpectRefused(family.restore, longer,
                      "байт " + std::to_string(bytes.size()) +
                          ": после конца записи в файле еще 3 байта, ожидался конец файла",
                      "bytes after the list");

        const std::vector<std::size_t> before = Counts();
        Run(std::string(family.restore) + " " + good);
        EXPECT_NE(Counts(), before);
    }
}

// Samples that the diagrams draw and the processing reads must be numbers:
// a time series' sample and a speech file's sample.
TEST_F(ListFilesTest, SamplesThatAreNoNumberAreRefused) {
    Run("create timeserieslist ts");
    Run("create timeseries in timeserieslist 0 s");
    Run("integrate de timeseries 0 0");
    Run("serial timeserieslist 0 " + dir / "series.bin");
    Bytes series = FileBytes(dir / "series.bin");
    // The list's name "ts" (4 + 2 bytes), the series count, the series' name
    // "s" (4 + 1), the sample count: the first sample at 19.
    PutInt(series, 19, kNaN);
    ExpectRefused("restore timeserieslist", series,
                  "байт 19: значение nan, ожидалось конечное число", "series");

    MakeThreeFileList();
    Run("serial speechlist 0 " + dir / "speech.bin");
    Bytes speech = FileBytes(dir / "speech.bin");
    // The last file's samples end before its formats (a count and the
    // codes) and the counts of report plans and reports.
    const std::size_t formats = bench.workspace.speechFileLists[0]->files[2]->formats.size();
    const std::size_t last = speech.size() - 8 - 4 * (1 + formats) - 4;
    PutInt(speech, last, kNaN);
    ExpectRefused("restore speechlist", speech,
                  "байт " + std::to_string(last) + ": значение nan, ожидалось конечное число",
                  "speech");
}

}  // namespace
