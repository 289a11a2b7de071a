// The list files of every family refuse what no save of theirs writes: a
// negative count, bytes after the list, where a diagram or a model uses them
// floats that are no number, and records whose counts, links, sizes or names
// do not hold. A refused restore names the byte or the record and changes
// nothing; a save refuses the same with the same text.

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
#include "analysis/forest.h"
#include "analysis/time_series.h"
#include "console_session.h"
#include "images/image.h"
#include "recognition/codebooks.h"
#include "recognition/fv_pattern.h"
#include "recognition/hmm.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "support/text.h"
#include "texts/ml_associative.h"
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

// A family's lines, the number of its lists, and the first words, if any, of
// the line that makes an object in a list, whose index and the name "o"
// follow.
struct ListFamily {
    Family lines;
    std::size_t (*count)(const Workspace&);
    const char* inside;
};

const ListFamily kSpeechLists = {{"create speechlist n", "serial speechlist", "restore speechlist"},
                                 [](const Workspace& w) { return w.speechFileLists.size(); },
                                 "create speechfile in speechlist"};
const ListFamily kCodebookLists = {{"create APSlist n", "serial APSlist", "restore APSlist"},
                                   [](const Workspace& w) { return w.apsLists.size(); },
                                   nullptr};
const ListFamily kPatternLists = {
    {"create patternlist n", "serial patternlist", "restore patternlist"},
    [](const Workspace& w) { return w.patternLists.size(); },
    nullptr};
const ListFamily kSeriesLists = {
    {"create timeserieslist n", "serial timeserieslist", "restore timeserieslist"},
    [](const Workspace& w) { return w.timeSeriesLists.size(); },
    "create timeseries in timeserieslist"};

const ListFamily kAml = {{"create AML n", "serial AML", "restore AML"},
                         [](const Workspace& w) { return w.amlDicts.size(); },
                         nullptr};
const ListFamily kForests = {{"create forest n", "serial forest", "restore forest"},
                             [](const Workspace& w) { return w.forests.size(); },
                             nullptr};
const ListFamily kImageLists = {{"create imagelist n", "serial imagelist", "restore imagelist"},
                                [](const Workspace& w) { return w.imageLists.size(); },
                                nullptr};
const ListFamily kTextLists = {{"create textlist n", "serial files", "restore files"},
                               [](const Workspace& w) { return w.textLists.size(); },
                               nullptr};

const Family kFamilies[] = {
    kTextLists.lines,
    {"create dict n 0", "serial dict", "restore dict"},
    kAml.lines,
    {"create compdict n", "serial compdict", "restore compdict"},
    {"create metacode n", "serial metacode", "restore metacode"},
    kSpeechLists.lines,
    kImageLists.lines,
    kCodebookLists.lines,
    kPatternLists.lines,
    {"create sdictlist n", "serial sdictlist", "restore sdictlist"},
    {"create sdictorlist n", "serial sdictorlist", "restore sdictorlist"},
    kSeriesLists.lines,
    kForests.lines,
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
float& Only(BulkVector<float>& values) { return values.emplace_back(0.0f); }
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
    const ListFamily& family;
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

// The records that a restore refuses as a whole, beyond single floats: each
// made good in the last list of its family around an int32 marker that
// stands once in the file, then spoilt in memory.
struct RefusedRecord {
    const char* what;
    const ListFamily& family;
    // Builds the good record and returns its marker.
    std::function<std::int32_t(Workspace&)> make;
    // Spoils the record and returns the int32 that stands, in its file,
    // `offset` bytes after the start of the marker.
    std::function<std::int32_t(Workspace&)> spoil;
    std::size_t offset;
    std::string reason;
};

constexpr std::int32_t kMarker = 1234567;

// Four characters of a name as the int32 their bytes make.
std::int32_t Chars(const char (&text)[5]) {
    std::int32_t value = 0;
    std::memcpy(&value, text, 4);
    return value;
}

auto& Phrase(Workspace& w) { return w.amlDicts.back()->associations.russianPhrases["ф"]; }
Image& AddedImage(Workspace& w) {
    Image& image = Added(w.imageLists.back()->images);
    image.name = "i";
    image.formats = {kPixelFormat};
    return image;
}
Image& LastImage(Workspace& w) { return *w.imageLists.back()->images.back(); }
DecisionTree& Tree(Workspace& w) { return *w.forests.back()->trees.back(); }
WordSet& Selection(Workspace& w) {
    return *w.workTextList->At(w.workTextList->Count() - 1).wordSets.back();
}

const RefusedRecord kRefusedRecords[] = {
    {"AML count below 1", kAml,
     [](Workspace& w) {
         Phrase(w) = {kMarker, {{"e", 1}}};
         return kMarker;
     },
     [](Workspace& w) { return Phrase(w).first = 0; }, 0, "счетчик словосочетания \"ф\" меньше 1"},
    // The inner count and the text "e" stand between the two counts.
    {"AML link counted more than its phrase", kAml,
     [](Workspace& w) {
         Phrase(w) = {kMarker, {{"e", 1}}};
         return kMarker;
     },
     [](Workspace& w) { return Phrase(w).second["e"] = kMarker + 1; }, 13,
     "счетчик словосочетания \"ф\" меньше счетчика его связи с \"e\", 1234568 > 1234567"},
    {"tree node linked to the root", kForests,
     [](Workspace& w) {
         auto tree = std::make_unique<DecisionTree>();
         tree->name = "t";
         tree->nodes = {{kMarker, 1, -1}, {0, -1, -1}};
         w.forests.back()->trees.push_back(std::move(tree));
         return kMarker;
     },
     [](Workspace& w) { return Tree(w).nodes[0].left = 0; }, 4,
     "дерево \"t\": узел 0 ссылается на корень: связи узлов образуют цикл"},
    // The predicted time, two floats, the palette's count and the formats'
    // count stand between the time and the first format.
    {"unknown pixel format", kImageLists,
     [](Workspace& w) { return AddedImage(w).computeMs = kMarker; },
     [](Workspace& w) {
         LastImage(w).formats = {3};
         return 3;
     },
     24, "формат пикселов 3 неизвестен"},
    {"negative sub-band side", kImageLists,
     [](Workspace& w) {
         auto transform = std::make_unique<ImageTransform>();
         transform->subbands.emplace_back().width = kMarker;
         AddedImage(w).transforms.push_back(std::move(transform));
         return kMarker;
     },
     [](Workspace& w) { return LastImage(w).transforms[0]->subbands[0].height = -1; }, 4,
     "размеры подполосы 1234567 x -1 отрицательны"},
    {"speech list name", kSpeechLists,
     [](Workspace& w) {
         w.speechFileLists.back()->name = "abcd";
         return Chars("abcd");
     },
     [](Workspace& w) {
         w.speechFileLists.back()->name = "a\nbc";
         return Chars("a\nbc");
     },
     0, "имя содержит перевод строки или другой управляющий символ: a?bc"},
    {"speech file name", kSpeechLists,
     [](Workspace& w) {
         Added(w.speechFileLists.back()->files).name = "abcd";
         return Chars("abcd");
     },
     [](Workspace& w) {
         w.speechFileLists.back()->files.back()->name = "a\tbc";
         return Chars("a\tbc");
     },
     0, "имя содержит перевод строки или другой управляющий символ: a?bc"},
    // A selection of a structured text names a word span by its category,
    // subtype, count of positions and the first position's first span.
    {"selection of a word the text lacks", kTextLists,
     [](Workspace& w) {
         IssueCommand(w, ">load " + std::string(TAMR_TEST_DATA) + "/texts/russian_1251.txt");
         const std::string text = std::to_string(w.workTextList->Count() - 1);
         IssueCommand(w, ">structurize text " + text);
         IssueCommand(w, ">assign textlist " + std::to_string(w.textLists.size() - 1) + " " + text);
         w.workTextList->At(w.workTextList->Count() - 1)
             .wordSets.push_back(std::make_unique<WordSet>("чужая"));
         Selection(w).AddOccurrence("дом", kMarker, 0, {0, 0});
         return kMarker;
     },
     [](Workspace& w) {
         const auto words = static_cast<std::int32_t>(
             w.workTextList->At(w.workTextList->Count() - 1).words.size());
         return Selection(w).entries.begin()->second.positions[0].first = words;
     },
     12, "выборка \"чужая\" ссылается на слово, которого в тексте нет"},
};

// A save never writes a record its restore refuses: each record above,
// spoilt, fails the save with the text the restore gives for the same bytes
// and keeps the earlier file; the good record goes round byte for byte.
TEST_F(ListFilesTest, ASaveRefusesEveryRecordItsRestoreRefuses) {
    for (const RefusedRecord& record : kRefusedRecords) {
        SCOPED_TRACE(record.what);
        const Family& family = record.family.lines;
        Run(family.create);
        const std::size_t index = record.family.count(bench.workspace) - 1;
        const std::int32_t marker = record.make(bench.workspace);
        const std::vector<std::size_t> made = Counts();
        const std::string serial = std::string(family.serial) + " " + std::to_string(index) + " ";
        const std::string good = dir / "good.bin";
        Run(serial + good);
        const Bytes bytes = FileBytes(good);
        const std::uint8_t* markerBytes = reinterpret_cast<const std::uint8_t*>(&marker);
        const auto found = std::search(bytes.begin(), bytes.end(), markerBytes, markerBytes + 4);
        ASSERT_NE(found, bytes.end());
        ASSERT_EQ(std::search(found + 1, bytes.end(), markerBytes, markerBytes + 4), bytes.end());
        const auto at = static_cast<std::size_t>(found - bytes.begin()) + record.offset;

        const std::int32_t spoilt = record.spoil(bench.workspace);
        const Lines printed = Enter(serial + good);
        ASSERT_GE(printed.size(), 3u);
        EXPECT_EQ(LinesFrom(printed, printed.size() - 3),
                  (Lines{AsUtf8("что-то не вышло"), good, AsUtf8(record.reason)}));
        EXPECT_EQ(FileBytes(good), bytes);
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"good.bin"}));
        EXPECT_EQ(Counts(), made);

        Bytes patched = bytes;
        PutInt(patched, at, static_cast<std::uint32_t>(spoilt));
        ExpectRefused(family.restore, patched, record.reason, "restore");

        Run(std::string(family.restore) + " " + good);
        Run(std::string(family.serial) + " " +
            std::to_string(record.family.count(bench.workspace) - 1) + " " + dir / "again.bin");
        EXPECT_EQ(FileBytes(dir / "again.bin"), bytes);
        std::filesystem::remove(dir / "again.bin");
        std::filesystem::remove(dir / "bad.bin");
        std::filesystem::remove(good);
    }
}

}  // namespace
