#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/time_series.h"
#include "diagrams/dia_form.h"
#include "dispatch/console_session.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/temp_dir.h"
#include "support/full_folder.h"
#include "ui/qt/image_canvas.h"
#include "ui_qt/qt_support.h"

namespace {

const std::string kData = std::string(TAMR_TEST_DATA) + "/analysis/";

std::vector<std::string> U(const std::vector<std::string>& lines) { return AsUtf8(lines); }

class TimeSeriesCommands : public ConsoleSessionTest {
  protected:
    // List 0 with the series 0 "s" of the Lorenz model, which owns the
    // fractal-dimension object 0 "f".
    void MakeSeries() {
        Run("create timeserieslist ряды");
        Run("create timeseries in timeserieslist 0 s");
        Run("integrate de timeseries 0 0");
        Run("create fracdim in timeseries 0 0 f");
    }
    TimeSeries& Series(std::size_t list = 0, std::size_t index = 0) {
        return *bench.workspace.timeSeriesLists[list]->series[index];
    }
    // Whether the command failed; a file's failure text has two lines.
    bool Refused(const std::string& line) {
        const std::vector<std::string> printed = Enter(line);
        return std::find(printed.begin(), printed.end(), AsUtf8("что-то не вышло")) !=
               printed.end();
    }
    std::size_t ListCount() const { return bench.workspace.timeSeriesLists.size(); }
};

TEST_F(TimeSeriesCommands, ListsSeriesAndFractalDimensionsTranscript) {
    EXPECT_TRUE(Run("create timeserieslist abc").empty());
    EXPECT_EQ(Run("state timeserieslist 0"),
              U({"объект списка временных последовательностей, имя - abc",
                                        "загружено 3 байт", "количество последовательностей: 0",
                                        "количество отсчетов: 0"}));
    Run("create timeseries in timeserieslist 0 s");
    Run("create timeseries in timeserieslist 0 t");
    EXPECT_EQ(Run("show all timeseries from timeserieslist 0"),
              U({"состав объекта serie:", "0 s", "1 t"}));
    Run("create fracdim in timeseries 0 1 f");
    EXPECT_EQ(Run("show all fracdim from timeseries 0 1"),
              U({"состав объекта timeseries:", "0 f"}));
    EXPECT_EQ(Run("state fracdim of timeseries 0 1 0"),
              U({
                  "объект фрактальной размерности, имя - f", "алгоритм получения: ",
                  "загружено 25 байт", "всего 25 байт", "шаг вычисления: 0 отсчетов",
                  "окно вычисления: 0 отсчетов", "время вычисления: 0 миллисекунд",
                  "предсказанное время вычисления: 0 миллисекунд",
                  "степень полинома сложности: 0", "коэффициент полинома сложности: 0"}));
    EXPECT_EQ(Run("state timeseries of timeserieslist 0 1")[2], AsUtf8("загружено 42 байт"));
    Run("dismiss fracdim from timeseries 0 1 0");
    Run("dismiss timeseries from timeserieslist 0 0");
    EXPECT_EQ(Run("show all timeseries from timeserieslist 0"),
              U({"состав объекта serie:", "0 t"}));
    Run("erase timeserieslist 0");
    EXPECT_EQ(ListCount(), 0u);

    // Code that types a create learns the new object's index within its owner.
    EXPECT_EQ(IssueCommand(bench.workspace, ">create timeserieslist x"), 0);
    EXPECT_EQ(IssueCommand(bench.workspace, ">create timeserieslist y"), 1);
    Run("create timeseries in timeserieslist 1 a");
    EXPECT_EQ(IssueCommand(bench.workspace, ">create timeseries in timeserieslist 1 b"), 1);
    EXPECT_EQ(IssueCommand(bench.workspace, ">create fracdim in timeseries 1 1 f"), 0);
}

TEST_F(TimeSeriesCommands, IndexChecksFailWithTheirTexts) {
    Run("create timeserieslist abc");
    Run("create timeseries in timeserieslist 0 s");
    const std::pair<const char*, const char*> cases[] = {
        {"state timeserieslist 1", "проверьте индекс - а вдруг он неправильный!?"},
        {"erase timeserieslist -1", "область определения индекс забыта..."},
        {"show all timeseries from timeserieslist 1",
         "обратите особое внимание на конечность множества индексов"},
        {"create timeseries in timeserieslist 1 x", "индекс вышел за пределы разумного"},
        {"state timeseries of timeserieslist 1 0", "такого объекта пока нет. Возможно создать"},
        {"state timeseries of timeserieslist 0 1", "индекс подобъекта немного не в рамках"},
        {"dismiss timeseries from timeserieslist 1 0", "разрушить легко лишь то, что построено"},
        {"dismiss timeseries from timeserieslist 0 1", "сделайте этот подобъект и удаляйте..."},
        {"show all fracdim from timeseries 1 0",
         "обратите особое внимание на конечность множества индексов"},
        {"show all fracdim from timeseries 0 1", "индекс подобъекта немного не в рамках"},
        {"create fracdim in timeseries 1 0 f", "индекс вышел за пределы разумного"},
        {"create fracdim in timeseries 0 1 f", "индекс подобъекта немного не в рамках"},
        {"state fracdim of timeseries 1 0 0", "такого объекта пока нет. Возможно создать"},
        {"state fracdim of timeseries 0 1 0", "индекс подобъекта немного не в рамках"},
        {"state fracdim of timeseries 0 0 0", "индекс субподобъекта нуждается в преобразовании"},
        {"dismiss fracdim from timeseries 1 0 0", "разрушить легко лишь то, что построено"},
        {"dismiss fracdim from timeseries 0 1 0", "сделайте этот подобъект и удаляйте..."},
        {"dismiss fracdim from timeseries 0 0 0", "индекс субподобъекта нуждается в преобразовании"},
        {"integrate de timeseries 1 0", "неверный индекс списка"},
        {"integrate de timeseries 0 1", "неверный индекс объекта"},
        {"diagram timeseries up 1 0", "индекс списка за пределами"},
        {"diagram timeseries up 0 1", "индекс объекта за пределами"},
        {"diagram fractaldim timeseries down 0 0 0",
         "неправильный индекс объекта фрактальной размерности"},
        {"diagram fractaldim speech down 0 0 0", "индекс списка за пределами"},
    };
    for (const auto& [line, text] : cases) EXPECT_EQ(Fail(line), AsUtf8(text)) << line;
}

// The model's text, and its refusals before the series changes.
TEST_F(TimeSeriesCommands, IntegrateDescribesTheModelAndRefusesUnknownCodes) {
    MakeSeries();
    EXPECT_EQ(Series().algorithm,
              "получен интегрированием системы ДУ: 1. аттрактор Лоренца\n"
              "по координате 1. координата х\nsigma:10 b:2 r:28\n");
    Run("set de sigma 12.5");
    Run("set de coord 3");
    Run("integrate de timeseries 0 0");
    EXPECT_TRUE(Series().fracdims.empty());
    EXPECT_EQ(Series().algorithm,
              "получен интегрированием системы ДУ: 1. аттрактор Лоренца\n"
              "по координате 3. координата z\nsigma:12.5 b:2 r:28\n");
    EXPECT_EQ(Series().samples.size(), 10000u);
    EXPECT_EQ(Series().samples[0], 1.0f);

    const std::vector<float> before = Series().samples;
    Run("set de coord 4");
    EXPECT_EQ(Fail("integrate de timeseries 0 0"), AsUtf8("DEReactor: нет такой координаты"));
    Run("set de coord 1");
    Run("set de type 2");
    EXPECT_EQ(Fail("integrate de timeseries 0 0"), AsUtf8("DEReactor: неизвестный тип системы"));
    EXPECT_EQ(Series().samples, before);
}

TEST_F(TimeSeriesCommands, FractalizeChecksInOrderAndKeepsTheTargetOnRefusal) {
    MakeSeries();
    Run("set fracdim fracdimsrc 2");
    Series().algorithm = "из модели\n";
    Run("fractalize data 0 7 0 0");  // the second index is not used for a series
    const FractalDimension& target = *Series().fracdims[0];
    EXPECT_EQ(target.values.size(), (10000u - 1024 - 2) / 50 + 1);
    EXPECT_EQ(target.history,
              "фрактальная размерность: 1. размерность Хэрста \nисточник: 2. временная "
              "последовательность \nокно 1024\nшаг 50\nиз модели\n");
    const std::vector<std::string> state = Run("state fracdim of timeseries 0 0 0");
    for (const char* line : {"шаг вычисления: 50 отсчетов", "окно вычисления: 1024 отсчетов"})
        EXPECT_NE(std::find(state.begin(), state.end(), AsUtf8(line)), state.end()) << line;

    const std::vector<float> before = target.values;
    struct Case {
        const char* set;
        const char* line;
        const char* text;
    };
    const Case cases[] = {
        {"set fracdim fracdimtype 3", "fractalize data 0 0 0 0",
         "FractalDimensionEstimator: нет такого типа фрактальной размерности и не было"},
        {"set fracdim fracdimtype 2", "fractalize data 0 0 0 0",
         "FractalDimensionEstimator: неизвестный тип получения фр.размерности"},
        {"set fracdim fracdimtype 2", "fractalize data 0 0 0 1",
         "некорректный индекс фрактальной размерности"},
        {"set fracdim fracdimsrc 0", "fractalize data 0 0 0 0",
         "FractalDimensionEstimator: нет такого источника"},
        {"set fracdim window -5", "fractalize data 0 0 0 0", "FractalDimensionEstimator: окно мало"},
        {"set fracdim window 1", "fractalize data 0 0 0 0", "FractalDimensionEstimator: окно мало"},
        {"set fracdim step 0", "fractalize data 0 0 0 0",
         "FractalDimensionEstimator: все-таки вычисления идут вперед"},
        {"set fracdim step 1", "fractalize data 1 0 0 0",
         "некорректный индекс списка временных последовательностей"},
        {"set fracdim step 1", "fractalize data 0 0 1 0",
         "некорректный индекс временной последовательности"},
        {"set fracdim step 1", "fractalize data 0 0 0 1", "некорректный индекс фрактальной размерности"},
    };
    for (const Case& c : cases) {
        Run("set fracdim fracdimtype 1");
        Run("set fracdim fracdimsrc 2");
        Run("set fracdim window 1024");
        Run("set fracdim step 50");
        Run(c.set);
        EXPECT_EQ(Fail(c.line), AsUtf8(c.text)) << c.set << " / " << c.line;
        EXPECT_EQ(target.values, before) << c.set;
        EXPECT_EQ(target.window, 1024) << c.set;
    }
    Run("set fracdim step 50");
    Run("set fracdim window 1024");
    Run("set fracdim fracdimtype 1");
    Run("create timeseries in timeserieslist 0 empty");
    Run("create fracdim in timeseries 0 1 f");
    EXPECT_EQ(Fail("fractalize data 0 0 1 0"), AsUtf8("нет данных в источнике"));
}

// Speech and differentiated speech: the source file and its objects.
TEST_F(TimeSeriesCommands, FractalizeSpeechAndDifferences) {
    MakeThreeFileList();
    Run("create fracdim in speechfile 0 2 f");
    EXPECT_EQ(Fail("fractalize data 0 0 1 0"), AsUtf8("некорректный индекс фрактальной размерности"));
    EXPECT_EQ(Fail("fractalize data 1 0 0 0"), AsUtf8("некорректный индекс списка речевых файлов"));
    EXPECT_EQ(Fail("fractalize data 0 0 3 0"), AsUtf8("некорректный индекс речевого файла"));
    Run("fractalize data 0 0 2 0");
    const SpeechFile& file = *bench.workspace.speechFileLists[0]->files[2];
    const std::size_t n = file.samples.size();
    EXPECT_EQ(file.fracdims[0]->values.size(), (n - 1024 - 2) / 50 + 1);

    Run("set fracdim fracdimsrc 3");
    Run("set fracdim step 100");
    EXPECT_EQ(Fail("fractalize data 0 1 0 0"), AsUtf8("некорректный индекс дифф.отсчетов"));
    EXPECT_EQ(Fail("fractalize data 0 2 1 0"), AsUtf8("некорректный индекс дифф.отсчетов"));
    Run("fractalize data 0 2 0 0");
    EXPECT_EQ(file.fracdims[0]->values.size(), (file.diffs[0]->values.size() - 1024 - 2) / 100 + 1);
    EXPECT_EQ(file.fracdims[0]->step, 100);
}

// Noise recorded once with sox, loaded, converted and fractalized with the
// defaults, against numpy's float32 rescaled range of the same windows.
TEST_F(TimeSeriesCommands, NoiseEstimatesAgreeWithNumpy) {
    if (std::system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0)
        GTEST_SKIP() << "no numpy";
    struct Case {
        const char* file;
        double low, high;
    };
    const Case cases[] = {{"white_noise.wav", 0.45, 0.60}, {"brown_noise.wav", 0.78, 0.95}};
    Run("create speechlist noise");
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string address = "0 " + std::to_string(i);
        Run("create speechfile in speechlist 0 n" + std::to_string(i));
        Run("load speech " + kData + cases[i].file + " " + address);
        Run("convert speech " + address + " 1 2");
        Run("create fracdim in speechfile " + address + " f");
        Run("fractalize data 0 0 " + std::to_string(i) + " 0");
        const std::vector<float>& values =
            bench.workspace.speechFileLists[0]->files[i]->fracdims[0]->values;

        const std::string command = "/usr/bin/python3 '" + kData + "reference.py' rs '" + kData +
                                    cases[i].file + "' 1024 50";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::vector<double> expected;
        for (double v; std::fscanf(pipe, "%lf", &v) == 1;) expected.push_back(v);
        ASSERT_EQ(pclose(pipe), 0);
        ASSERT_EQ(values.size(), (66150u - 1024 - 2) / 50 + 1) << cases[i].file;
        ASSERT_EQ(values.size(), expected.size());
        double sum = 0.0, worst = 0.0;
        for (std::size_t k = 0; k < values.size(); ++k) {
            sum += values[k];
            worst = std::max(worst, std::abs(values[k] - expected[k]));
        }
        EXPECT_LT(worst, 1e-4) << cases[i].file;
        const double mean = sum / static_cast<double>(values.size());
        EXPECT_GT(mean, cases[i].low) << cases[i].file;
        EXPECT_LT(mean, cases[i].high) << cases[i].file;
    }
}

TEST_F(TimeSeriesCommands, SaveAndRestore) {
    TempDir dir;
    MakeSeries();
    Run("set fracdim fracdimsrc 2");
    Run("fractalize data 0 0 0 0");
    const std::string path = dir / "one.ts";
    EXPECT_EQ(Fail("serial timeserieslist 1 " + path), AsUtf8("укажите, пожалуйста, верный индекс"));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Run("serial timeserieslist 0 " + path), U({"Сохранено"}));
    EXPECT_EQ(Run("restore timeserieslist " + path),
              U({"восстановлен список временных последовательностей" + path}));
    ASSERT_EQ(ListCount(), 2u);
    EXPECT_EQ(bench.workspace.timeSeriesLists[1]->name, bench.workspace.timeSeriesLists[0]->name);
    EXPECT_EQ(Series(1).samples, Series(0).samples);
    EXPECT_EQ(Series(1).fracdims[0]->values, Series(0).fracdims[0]->values);
    const std::string again = dir / "two.ts";
    Run("serial timeserieslist 1 " + again);
    EXPECT_EQ(FileBytes(again), FileBytes(path));
    EXPECT_EQ(bench.workspace.fileListForm.STimeSeriesList.Cell(0, 2), "ряды");
}

// A save that cannot be written whole says so, fails the command and keeps
// the earlier file.
TEST_F(TimeSeriesCommands, ASaveOnAFullDiskFailsAndKeepsTheEarlierFile) {
    FullFolder folder;
    if (!folder.Ready()) GTEST_SKIP() << folder.Why();
    Run("create timeserieslist ряды");
    Run("create timeseries in timeserieslist 0 s");
    const std::string path = folder / "one.ts";
    Run("serial timeserieslist 0 " + path);
    const std::vector<std::uint8_t> earlier = FileBytes(path);
    Run("integrate de timeseries 0 0");
    folder.Fill();
    EXPECT_EQ(Fail("serial timeserieslist 0 " + path),
              AsUtf8("сериализации провалилась. Опять эти бракоделы из майкрософт...\n"
                     "на диске нет места"));
    EXPECT_EQ(FileBytes(path), earlier);
}

// A series holding an infinity (put there by code: the model keeps only
// finite samples) cannot be saved: the save fails with the text its restore
// would give for those bytes and keeps the earlier file; a finite series
// saves.
TEST_F(TimeSeriesCommands, ASaveOfSamplesItsRestoreWouldRefuseFailsAndKeepsTheEarlierFile) {
    TempDir dir;
    Run("create timeserieslist ряды");
    Run("create timeseries in timeserieslist 0 s");
    const std::string path = dir / "one.ts";
    EXPECT_EQ(Run("serial timeserieslist 0 " + path), U({"Сохранено"}));
    const std::vector<std::uint8_t> earlier = FileBytes(path);

    Run("integrate de timeseries 0 0");
    Series().samples[3] = std::numeric_limits<float>::infinity();
    const std::vector<float>& samples = Series().samples;
    const auto first = std::find_if(samples.begin(), samples.end(),
                                    [](float sample) { return !std::isfinite(sample); });
    ASSERT_NE(first, samples.end());
    const float refusedSample = *first;
    // The name "ряды" (4 + 4 bytes), the series count, the name "s" (4 + 1)
    // and the sample count come before the samples.
    const std::size_t offset = 21 + 4 * static_cast<std::size_t>(first - samples.begin());
    const std::string reason = "байт " + std::to_string(offset) + ": значение " +
                               (std::isnan(refusedSample) ? "nan"
                                : refusedSample > 0       ? "inf"
                                                          : "-inf") +
                               ", ожидалось конечное число";
    std::vector<std::string> printed = Enter("serial timeserieslist 0 " + path);
    EXPECT_EQ(printed, U({"параметры корректны.", "что-то не вышло", path, reason}));
    EXPECT_EQ(FileBytes(path), earlier);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"one.ts"}));

    // The same bytes with finite samples, the first bad one put back, are
    // refused by the restore with the same text.
    Run("integrate de timeseries 0 0");
    Run("serial timeserieslist 0 " + path);
    std::vector<std::uint8_t> bytes = FileBytes(path);
    std::memcpy(bytes.data() + offset, &refusedSample, sizeof(float));
    const std::string bad = dir / "bad.ts";
    WriteBytes(bad, bytes);
    printed = Enter("restore timeserieslist " + bad);
    EXPECT_EQ(printed, U({"параметры корректны.", "что-то не вышло", bad, reason}));
    EXPECT_EQ(Run("restore timeserieslist " + path),
              U({"восстановлен список временных последовательностей" + path}));
    EXPECT_EQ(Series(1).samples, Series(0).samples);
}

// Truncated files and counts beyond the file are refused; the lists stay.
TEST_F(TimeSeriesCommands, HostileFilesAddNothing) {
    TempDir dir;
    MakeSeries();
    Run("set fracdim fracdimsrc 2");
    Run("fractalize data 0 0 0 0");
    const std::string path = dir / "good.ts";
    Run("serial timeserieslist 0 " + path);
    const std::vector<std::uint8_t> good = FileBytes(path);
    const std::string bad = dir / "bad.ts";
    for (std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{12}, good.size() / 2,
                             good.size() - 1}) {
        WriteBytes(bad, {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)});
        EXPECT_TRUE(Refused("restore timeserieslist " + bad));
        EXPECT_EQ(ListCount(), 1u) << size;
    }
    // The series count after the name "ряды" (4 bytes + 4), then the sample
    // count after the series name "s" (4 + 1).
    for (std::size_t offset : {std::size_t{8}, std::size_t{8 + 4 + 5}}) {
        std::vector<std::uint8_t> huge = good;
        huge[offset] = huge[offset + 1] = huge[offset + 2] = 0xFF;
        huge[offset + 3] = 0x7F;
        WriteBytes(bad, huge);
        EXPECT_TRUE(Refused("restore timeserieslist " + bad));
        EXPECT_EQ(ListCount(), 1u) << offset;
    }
}

// The diagrams draw on Qt canvases.
class TimeSeriesDiagrams : public TimeSeriesCommands {
  protected:
    TimeSeriesDiagrams() {
        TestApplication();
        ui::qt::InstallImageCanvas();
    }
};

TEST_F(TimeSeriesDiagrams, DiagramsTakeTheirPlacesAndKinds) {
    MakeSeries();
    Run("set fracdim fracdimsrc 2");
    Run("fractalize data 0 0 0 0");
    TDiaForm& diagrams = *bench.workspace.diaForm;
    Run("diagram timeseries up 0 0");
    Run("diagram fractaldim timeseries down 0 0 0");
    Run("diagram fractaldim timeseries down 0 0 0");
    const DiagramPlace up = diagrams.GetDiagramPlace(1);
    ASSERT_EQ(up.series.size(), 1u);
    EXPECT_EQ(up.series[0].values, Series().samples);
    EXPECT_EQ(up.series[0].color, 0x000000u);
    EXPECT_EQ(up.kinds.at(12), 0);
    const DiagramPlace down = diagrams.GetDiagramPlace(2);
    ASSERT_EQ(down.series.size(), 1u);  // the second replaced the first
    EXPECT_EQ(down.series[0].values, Series().fracdims[0]->values);
    EXPECT_EQ(down.series[0].color, 0x008000u);
    EXPECT_EQ(down.series[0].last, static_cast<std::int32_t>(down.series[0].values.size()) - 1);
    Run("diagram timeseries up 0 0");
    EXPECT_EQ(diagrams.GetDiagramPlace(1).series.size(), 1u);
}

// A solution that leaves the float range ends the series before its first
// sample that is no finite number; the command says where, and the finite
// part is what the session holds, saves, restores and draws.
TEST_F(TimeSeriesDiagrams, AnOverflowingSolutionKeepsItsFinitePartAndSaysWhere) {
    TempDir dir;
    Run("create timeserieslist ряды");
    Run("create timeseries in timeserieslist 0 s");
    Run("set de sigma 1000");
    Run("set de r 100000");
    EXPECT_EQ(Run("integrate de timeseries 0 0"),
              U({"решение перестало быть конечным на отсчете 3, в последовательности оставлены "
                 "отсчеты до него"}));
    const std::vector<float> kept = Series().samples;
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], 1.0f);
    EXPECT_TRUE(std::all_of(kept.begin(), kept.end(), [](float x) { return std::isfinite(x); }));
    EXPECT_EQ(Run("state timeserieslist 0").back(), AsUtf8("количество отсчетов: 3"));

    const std::string path = dir / "lorenz.ts";
    EXPECT_EQ(Run("serial timeserieslist 0 " + path), U({"Сохранено"}));
    Run("restore timeserieslist " + path);
    EXPECT_EQ(Series(1).samples, kept);
    EXPECT_EQ(Run("diagram timeseries up 0 0"), U({}));
    const DiagramContext& drawn = bench.workspace.diaForm->GetDiagramPlace(1).series.at(0);
    EXPECT_TRUE(std::isfinite(drawn.yScale) && drawn.yScale > 0) << drawn.yScale;

    // A solution that stays finite says nothing and fills every sample.
    Run("set de sigma 10");
    Run("set de r 28");
    EXPECT_EQ(Run("integrate de timeseries 0 0"), U({}));
    EXPECT_EQ(Series().samples.size(), 10000u);
}

// Clearing the program-wide lists (before a console state is read) deletes
// the time-series lists with the rest.
TEST_F(TimeSeriesCommands, ClearingAllListsDeletesTheTimeSeriesLists) {
    MakeSeries();
    bench.workspace.ClearAllLists();
    EXPECT_EQ(ListCount(), 0u);
}

TEST_F(TimeSeriesCommands, TreeShowsListsSeriesAndFractalDimensions) {
    MakeSeries();
    bench.workspace.treeForm.Show();
    bench.workspace.treeForm.RebuildTree();
    std::vector<std::pair<std::string, int>> nodes;
    const ui::TreeView& tree = bench.workspace.treeForm.OTree;
    for (int node = 0; node < tree.NodeCount(); ++node)
        nodes.emplace_back(tree.At(node).text, tree.At(node).imageIndex);
    EXPECT_EQ(nodes, (std::vector<std::pair<std::string, int>>{
                         {"[0] ряды", 25}, {"[0] s", 28}, {"[0] f", 29}}));
}

}  // namespace
