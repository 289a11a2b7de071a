// The list files of every family refuse what no save of theirs writes: a
// negative count, bytes after the list and, where a diagram or a model uses
// them, floats that are no number. A refused restore names the byte and
// changes nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "analysis/time_series.h"
#include "console_session.h"
#include "recognition/codebooks.h"
#include "recognition/fv_pattern.h"
#include "recognition/hmm.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "support/text.h"
#include "texts/tamr_agregate.h"

namespace {

using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// A family's commands: the line that makes an empty list named "n", and the
// first words of its save and restore lines. The first lines serve more than
// one test.
struct Family {
    const char* create;
    const char* serial;
    const char* restore;
};

// A family whose restore takes some of its floats only as numbers: the
// number of its lists, and the first words, if any, of the line that makes
// the object holding them in a list, whose index and the name "o" follow.
struct FiniteFamily {
    Family lines;
    std::size_t (*count)(const Workspace&);
    const char* inside;
};

const FiniteFamily kSpeechLists = {
    {"create speechlist n", "serial speechlist", "restore speechlist"},
    [](const Workspace& w) { return w.speechFileLists.size(); },
    "create speechfile in speechlist"};
const FiniteFamily kCodebookLists = {{"create APSlist n", "serial APSlist", "restore APSlist"},
                                     [](const Workspace& w) { return w.apsLists.size(); },
                                     nullptr};
const FiniteFamily kPatternLists = {
    {"create patternlist n", "serial patternlist", "restore patternlist"},
    [](const Workspace& w) { return w.patternLists.size(); },
    nullptr};
const FiniteFamily kSeriesLists = {
    {"create timeserieslist n", "serial timeserieslist", "restore timeserieslist"},
    [](const Workspace& w) { return w.timeSeriesLists.size(); },
    "create timeseries in timeserieslist"};

const Family kFamilies[] = {
    {"create textlist n", "serial files", "restore files"},
    {"create dict n 0", "serial dict", "restore dict"},
    {"create AML n", "serial AML", "restore AML"},
    {"create compdict n", "serial compdict", "restore compdict"},
    {"create metacode n", "serial metacode", "restore metacode"},
    kSpeechLists.lines,
    {"create imagelist n", "serial imagelist", "restore imagelist"},
    kCodebookLists.lines,
    kPatternLists.lines,
    {"create sdictlist n", "serial sdictlist", "restore sdictlist"},
    {"create sdictorlist n", "serial sdictorlist", "restore sdictorlist"},
    kSeriesLists.lines,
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

// The places in memory of the floats that a restore takes only as numbers,
// each made in the last list of its family with the value 0.
template <class T>
T& Added(std::vector<std::unique_ptr<T>>& objects) {
    return *objects.emplace_back(std::make_unique<T>());
}
float& Only(std::vector<float>& values) { return values.emplace_back(); }
float& Only(FloatTable& table) { return table.emplace_back(1, 0.0f)[0]; }
float& Only(FrameTable& table) { return table.AddRow(1)[0]; }

SpeechFile& File(Workspace& w) { return *w.speechFileLists.back()->files.at(0); }
Spectrum& AddedSpectrum(Workspace& w) { return Added(File(w).spectra); }
Feature& AddedFeature(Workspace& w) { return Added(File(w).features); }
Gaussian& AddedGaussian(Workspace& w) {
    return Added(w.apsLists.back()->gaussMixes).mixtures.emplace_back().emplace_back();
}
ProductorOperation& AddedProduction(Workspace& w) {
    return Added(w.apsLists.back()->events).events.emplace_back().emplace_back();
}

struct FiniteValue {
    const char* what;
    const FiniteFamily& family;
    std::function<float&(Workspace&)> place;
};

const FiniteValue kFiniteValues[] = {
    {"speech samples", kSpeechLists, [](Workspace& w) -> float& { return Only(File(w).samples); }},
    {"differences", kSpeechLists,
     [](Workspace& w) -> float& { return Only(Added(File(w).diffs).values); }},
    {"energy", kSpeechLists,
     [](Workspace& w) -> float& { return Only(Added(File(w).energies).values); }},
    {"zero crossings", kSpeechLists,
     [](Workspace& w) -> float& { return Only(Added(File(w).zeroCrosses).values); }},
    {"speech fractal dimension", kSpeechLists,
     [](Workspace& w) -> float& { return Only(Added(File(w).fracdims).values); }},
    {"complex spectrum", kSpeechLists,
     [](Workspace& w) -> float& { return AddedSpectrum(w).complexFrames.AddFrame(1).second[0]; }},
    {"amplitude spectrum", kSpeechLists,
     [](Workspace& w) -> float& { return Only(AddedSpectrum(w).amplitudeFrames); }},
    {"log spectrum", kSpeechLists,
     [](Workspace& w) -> float& { return Only(AddedSpectrum(w).logFrames); }},
    {"spectrum to the signal's maximum", kSpeechLists,
     [](Workspace& w) -> float& { return Only(AddedSpectrum(w).normMaxFrames); }},
    {"spectrum to each word's maximum", kSpeechLists,
     [](Workspace& w) -> float& { return Only(AddedSpectrum(w).normWordFrames); }},
    {"features", kSpeechLists,
     [](Workspace& w) -> float& { return Only(AddedFeature(w).vectors); }},
    {"features to the signal's maximum", kSpeechLists,
     [](Workspace& w) -> float& { return Only(AddedFeature(w).normMaxVectors); }},
    {"features to each word's maximum", kSpeechLists,
     [](Workspace& w) -> float& { return Only(AddedFeature(w).normWordVectors); }},
    {"Gaussian centre", kCodebookLists,
     [](Workspace& w) -> float& { return Only(AddedGaussian(w).centre); }},
    {"Gaussian weight", kCodebookLists,
     [](Workspace& w) -> float& { return AddedGaussian(w).weight; }},
    {"Gaussian covariance", kCodebookLists,
     [](Workspace& w) -> float& { return Only(AddedGaussian(w).covariance); }},
    {"event k1", kCodebookLists, [](Workspace& w) -> float& { return AddedProduction(w).k1; }},
    {"event k2", kCodebookLists, [](Workspace& w) -> float& { return AddedProduction(w).k2; }},
    {"event parameters", kCodebookLists,
     [](Workspace& w) -> float& { return Only(AddedProduction(w).parameters); }},
    {"pattern vectors", kPatternLists,
     [](Workspace& w) -> float& { return Only(Added(w.patternLists.back()->patterns).vectors); }},
    {"model transitions", kPatternLists,
     [](Workspace& w) -> float& { return Only(Added(w.patternLists.back()->models).transitions); }},
    {"series fractal dimension", kSeriesLists,
     [](Workspace& w) -> float& {
         return Only(Added(w.timeSeriesLists.back()->series.at(0)->fracdims).values);
     }},
};

// A save never writes what its restore refuses: each float above, made NaN
// or infinite, fails the save with the text the restore gives for the same
// bytes and keeps the earlier file; finite, it goes round byte for byte.
TEST_F(ListFilesTest, ASaveRefusesEveryFloatItsRestoreRefuses) {
    const float marker = 1234.5f;
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, const char*> bad[] = {
        {std::numeric_limits<float>::quiet_NaN(), "nan"}, {inf, "inf"}, {-inf, "-inf"}};
    std::size_t round = 0;
    for (const FiniteValue& value : kFiniteValues) {
        SCOPED_TRACE(value.what);
        const Family& family = value.family.lines;
        Run(family.create);
        const std::string index = std::to_string(value.family.count(bench.workspace) - 1);
        if (value.family.inside != nullptr) Run(value.family.inside + (" " + index + " o"));
        float& stored = value.place(bench.workspace);
        stored = marker;
        const std::string good = dir / "good.bin";
        Run(std::string(family.serial) + " " + index + " " + good);
        const Bytes bytes = FileBytes(good);
        const std::uint8_t* markerBytes = reinterpret_cast<const std::uint8_t*>(&marker);
        const auto found = std::search(bytes.begin(), bytes.end(), markerBytes, markerBytes + 4);
        ASSERT_NE(found, bytes.end());
        ASSERT_EQ(std::search(found + 1, bytes.end(), markerBytes, markerBytes + 4), bytes.end());
        const auto offset = static_cast<std::size_t>(found - bytes.begin());

        const auto& [refused, name] = bad[round++ % std::size(bad)];
        stored = refused;
        const std::string reason =
            "байт " + std::to_string(offset) + ": значение " + name + ", ожидалось конечное число";
        const Lines printed = Enter(std::string(family.serial) + " " + index + " " + good);
        ASSERT_GE(printed.size(), 3u);
        EXPECT_EQ(LinesFrom(printed, printed.size() - 3),
                  (Lines{AsUtf8("что-то не вышло"), good, AsUtf8(reason)}));
        EXPECT_EQ(FileBytes(good), bytes);
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"good.bin"}));

        Bytes patched = bytes;
        std::memcpy(patched.data() + offset, &refused, sizeof refused);
        ExpectRefused(family.restore, patched, reason, "restore");

        Run(std::string(family.restore) + " " + good);
        Run(std::string(family.serial) + " " +
            std::to_string(value.family.count(bench.workspace) - 1) + " " + dir / "again.bin");
        EXPECT_EQ(FileBytes(dir / "again.bin"), bytes);
        std::filesystem::remove(dir / "again.bin");
        std::filesystem::remove(dir / "bad.bin");
    }
}

}  // namespace
