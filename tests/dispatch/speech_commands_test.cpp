/*
 * Exercises the speech-list console commands of a workbench session. Each test types command lines
 * through the ConsoleSessionTest helpers, then checks the printed lines, the lists, files and
 * sub-objects in the workspace, the speech-list grid, the attach editor form and files written to
 * disk. Single-file commands take a list index and then a file index. Batch commands named multi…
 * compose one such command per file, echo it with a '>' prefix, go on past files that fail, and
 * end with a count line. Several tests install an application event pump or a caption subscription
 * to close the console or press Stop partway through a batch, and clear them before the locals
 * they capture go out of scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console_session.h"
#include "dispatch/workbench.h"
#include "speech/differentiator.h"
#include "speech/speech_file_list.h"
#include "speech/voice_file_data.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

// Converts a braced list of expected lines with AsUtf8, the same conversion the tests apply to
// single expected strings, so a whole expected output can be written inline as literals.
Lines Utf8(const Lines& lines) { return AsUtf8(lines); }

// Directory of the speech fixtures, built from the TAMR_TEST_DATA definition. File names such as
// speech16.wav are appended directly to it, so the trailing slash is needed.
const std::string kData = std::string(TAMR_TEST_DATA) + "/speech/";

// Fixture for the speech commands. It adds helpers over the session that ConsoleSessionTest
// provides through its bench member and its Run, Enter and Fail helpers.
class SpeechCommandsTest : public ConsoleSessionTest {
  protected:
    // The index a create command hands back to code that issued it.
    std::int32_t Issue(const std::string& line) {
        // The line gets the '>' prompt prefix, the same form in which batch commands echo the
        // commands they compose. IssueCommand answers with an optional index; a later test expects
        // it to be empty once the program is ending.
        const auto created = IssueCommand(bench.workspace, ">" + line);
        EXPECT_TRUE(created.has_value()) << line;
        // -2 stands for a failed create. No create in these tests is expected to return it, so the
        // caller's EXPECT_EQ fails as well, instead of value() throwing.
        return created.value_or(-2);
    }

    // List 0 "l" of the files a, b and c, with `wav` loaded into a and c.
    void ThreeFilesMiddleEmpty(const std::string& wav) {
        // Files get indices 0, 1 and 2 in creation order. Each load command takes the list index
        // and then the file index, so b (file 1) is left without samples, and the batch steps that
        // need samples fail on it while the batch carries on.
        Run("create speechlist l");
        Run("create speechfile in speechlist 0 a");
        Run("create speechfile in speechlist 0 b");
        Run("create speechfile in speechlist 0 c");
        Run("load speech " + wav + " 0 0");
        Run("load speech " + wav + " 0 2");
    }

    // The first line of a failure, whose reason may follow on a second line.
    std::string FailFirstLine(const std::string& line) {
        const Lines printed = Enter(line);
        // Enter returns the printed lines. A failed command prints this failure marker line and
        // then, on the following line, its reason.
        const auto failed = std::find(printed.begin(), printed.end(), AsUtf8("что-то не вышло"));
        // Both the marker and a line after it must exist. The ternary below repeats the check, so
        // a missing marker returns an empty string instead of dereferencing past the end.
        EXPECT_TRUE(failed != printed.end() && failed + 1 != printed.end()) << line;
        return failed != printed.end() && failed + 1 != printed.end() ? *(failed + 1) : "";
    }

    Workspace& workspace() { return bench.workspace; }
    // at() throws on an index past the end instead of reading out of range. The lists are held by
    // pointer, hence the dereference.
    SpeechFileList& List(std::size_t i) { return *workspace().speechFileLists.at(i); }

    // The speech-list page: each row's cells.
    Lines GridRow(int row) {
        // Row 0 of this grid comes before the lists, and list i is shown in row i + 1: the tests
        // read row 1 for list 0 and row 3 for list 2.
        const ui::StringGrid& grid = workspace().fileListForm.SpeechList;
        Lines cells;
        // Cell takes the column first and the row second.
        for (int column = 0; column < grid.ColCount(); ++column)
            cells.push_back(grid.Cell(column, row));
        // Converted so the row can be compared against Utf8 lists of expected cells.
        return AsUtf8(cells);
    }
};

// Walks one list through create, state, show all and dismiss of its files, report plans and
// reports. It then checks that erasing a list moves the later list down and redraws the grid.
TEST_F(SpeechCommandsTest, ListsFilesAndTheirStateTexts) {
    // The first list in the workspace gets index 0, and a name with a space in it is kept whole.
    EXPECT_EQ(Issue("create speechlist мой список"), 0);
    EXPECT_EQ(AsUtf8(List(0).name), AsUtf8("мой список"));
    // A create typed through Run prints nothing of its own. As the next check shows, it also
    // brings the speech-list page to the front.
    EXPECT_EQ(Run("create speechfile in speechlist 0 x"), Lines{});
    EXPECT_EQ(workspace().fileListForm.Pages.ActivePage(), TFileListForm::kSpeechLists);
    // The cells are the name, the file count, a memory figure and a fourth cell. The next test
    // compares the memory figure with MemorySize; here it equals the 13 bytes that the state below
    // reports.
    EXPECT_EQ(GridRow(1), Utf8({"мой список", "1", "13", "0"}));
    // The grid has 3 rows with one list, and it still has 3 after the erase at the end of the
    // test.
    EXPECT_EQ(workspace().fileListForm.SpeechList.RowCount(), 3);
    // State of a newly created file: apart from the 13 bytes, its figures are zero and its lists
    // are empty.
    EXPECT_EQ(
        Run("state speechfile of speechlist 0 0"),
        Utf8({"объект звукового файла, имя - x", "выгружен из памяти", "загружено 13 байт",
              "приписанный файл-", "алгоритм получения: ",
              "диктор, речь которого в файле-не определен", "бит в отсчете - 0,отсчетов в с. - 0",
              "такие типы буферов есть:", "слова в файле:", "время конвертирования: 0 миллисекунд",
              "предсказанное время конвертирования: 0 миллисекунд", "степень полинома сложности: 0",
              "коэффициент полинома сложности: 0"}));
    // A second file with the same name is accepted, and show all lists both files by index.
    Run("create speechfile in speechlist 0 x");
    EXPECT_EQ(Run("show all speechfile from speechlist 0"),
              Utf8({"состав объекта speech:", "0 x", "1 x"}));
    // Report plans and reports are counted apart from files and from each other, so the first of
    // each kind gets index 0.
    EXPECT_EQ(Issue("create reportplan in speechlist 0 plan"), 0);
    EXPECT_EQ(Issue("create report in speechlist 0 rep"), 0);
    // File rows in the list state end with a space after the name, unlike the plan and report
    // rows.
    EXPECT_EQ(Run("state speechlist 0"), Utf8({"в списке находится 2 файлов со звуком", "0 x ",
                                               "1 x ", "в списке находится 1 планов отчетов",
                                               "0 plan", "в списке находится 1 отчетов", "0 rep"}));
    // A plan's state has five lines: the title, the creation time, the empty line its line feed
    // leaves, and two section headers.
    const Lines plan = Run("state reportplan of speechlist 0 0");
    ASSERT_EQ(plan.size(), 5u);
    EXPECT_EQ(plan[0], AsUtf8("План выполнения отчетов: plan"));
    // rfind with position 0 can only match at the start, so this checks a prefix; the time itself
    // varies between runs.
    EXPECT_EQ(plan[1].rfind(AsUtf8("Создан: "), 0), 0u) << plan[1];
    EXPECT_EQ(plan[2], "");  // the creation time ends with a line feed
    EXPECT_EQ(Lines(plan.begin() + 3, plan.end()),
              Utf8({"Отчеты этапа обработки:", "Производные отчеты:"}));
    // The first three report lines are not compared; only the generation status and the element
    // count are.
    const Lines report = Run("state report of speechlist 0 0");
    EXPECT_EQ(Lines(report.begin() + 3, report.end()),
              Utf8({"не сгенерирован", "всего 0 элементов"}));
    EXPECT_EQ(Run("show all reportplan from speechlist 0"),
              Utf8({"состав объекта speech:", "0 plan"}));
    EXPECT_EQ(Run("show all report from speechlist 0"), Utf8({"состав объекта speech:", "0 rep"}));
    // Each dismiss takes an index within its own kind. After the file at 0 is dismissed, the
    // remaining x moves to index 0, as the state below shows.
    Run("dismiss reportplan from speechlist 0 0");
    Run("dismiss report from speechlist 0 0");
    Run("dismiss speechfile from speechlist 0 0");
    EXPECT_EQ(Run("state speechlist 0"),
              Utf8({"в списке находится 1 файлов со звуком", "0 x ",
                    "в списке находится 0 планов отчетов", "в списке находится 0 отчетов"}));

    // Erasing moves the later lists down.
    Run("create speechlist second");
    // With list 0 erased, the list created as 1 becomes list 0 and takes over grid row 1, showing
    // its own zero counts.
    Run("erase speechlist 0");
    ASSERT_EQ(workspace().speechFileLists.size(), 1u);
    EXPECT_EQ(List(0).name, "second");
    EXPECT_EQ(GridRow(1), Utf8({"second", "0", "0", "0"}));
    EXPECT_EQ(workspace().fileListForm.SpeechList.RowCount(), 3);
}

// Every kind of object a speech file owns goes through create, show all,
// state and dismiss alike.
TEST_F(SpeechCommandsTest, EverySubObjectKind) {
    Run("create speechlist l");
    Run("create speechfile in speechlist 0 f");
    // word is the keyword the commands take for the kind; firstStateLine is the first line its
    // state prints.
    struct Kind {
        const char* word;
        const char* firstStateLine;
    };
    // Two kinds, fracdim and transcription, name the object in their first state line. The state
    // below asks for index 1, which is named b.
    const Kind kinds[] = {
        {"diff", "подобъект дифференцированных отсчетов"},
        {"energy", "подобъект обобщенной энергии речевого сигнала"},
        {"zerocross", "подобъект число переходов через 0"},
        {"borders", "подобъект границы слов"},
        {"spectrum", "подобъект спектр сигнала"},
        {"feature", "подобъект вектор признаков"},
        {"hypothesys", "подобъект гипотезы распознавания"},
        {"fracdim", "объект фрактальной размерности, имя - b"},
        {"transcription", "объект транскрипции, имя - b"},
        {"sequence", "подобъект последовательности событий"},
    };
    for (const Kind& kind : kinds) {
        const std::string word = kind.word;
        // Labels any failure in this pass of the loop with the kind's keyword.
        SCOPED_TRACE(word);
        // Before any object of the kind exists, show all prints only its header.
        EXPECT_EQ(Run("show all " + word + " from speechfile 0 0"),
                  Utf8({"состав объекта speechfiles:"}));
        // Indices run 0, 1, 2 in creation order, and a repeated name b is accepted.
        EXPECT_EQ(Issue("create " + word + " in speechfile 0 0 a"), 0);
        EXPECT_EQ(Issue("create " + word + " in speechfile 0 0 b"), 1);
        EXPECT_EQ(Issue("create " + word + " in speechfile 0 0 b"), 2);
        EXPECT_EQ(Run("show all " + word + " from speechfile 0 0"),
                  Utf8({"состав объекта speechfiles:", "0 a", "1 b", "2 b"}));
        const Lines state = Run("state " + word + " of speechfile 0 0 1");
        ASSERT_FALSE(state.empty());
        EXPECT_EQ(state[0], AsUtf8(kind.firstStateLine));
        // Only indices 0 to 2 exist, so 3 is out of range.
        EXPECT_EQ(Fail("state " + word + " of speechfile 0 0 3"),
                  AsUtf8("индекс субподобъекта нуждается в преобразовании"));
        // Dismissing index 0 moves the two b objects down to 0 and 1.
        Run("dismiss " + word + " from speechfile 0 0 0");
        EXPECT_EQ(Run("show all " + word + " from speechfile 0 0"),
                  Utf8({"состав объекта speechfiles:", "0 b", "1 b"}));
        // After the dismissal only 0 and 1 remain, so 2 is now out of range.
        EXPECT_EQ(Fail("dismiss " + word + " from speechfile 0 0 2"),
                  AsUtf8("индекс субподобъекта нуждается в преобразовании"));
        // The list holds a single file, so file index 1 fails with the sub-object message.
        EXPECT_EQ(Fail("create " + word + " in speechfile 0 1 c"),
                  AsUtf8("индекс подобъекта немного не в рамках"));
    }
    // The memory of every object counts in the list's row.
    EXPECT_EQ(GridRow(1)[2], std::to_string(List(0).MemorySize()));

    // Lines from the fifth on hold the computation settings and timings. They are all zero because
    // nothing was computed.
    const Lines fracdim = Run("state fracdim of speechfile 0 0 0");
    EXPECT_EQ(
        Lines(fracdim.begin() + 4, fracdim.end()),
        Utf8({"шаг вычисления: 0 отсчетов", "окно вычисления: 0 отсчетов",
              "время вычисления: 0 миллисекунд", "предсказанное время вычисления: 0 миллисекунд",
              "степень полинома сложности: 0", "коэффициент полинома сложности: 0"}));
}

// Each command family answers a bad index with its own message, and none of the failures may
// change the workspace or write a file.
TEST_F(SpeechCommandsTest, IndexChecksOfTheFamilyTemplate) {
    Run("create speechlist l");
    Run("create speechfile in speechlist 0 f");
    // Pairs of command line and expected failure text. A negative index fails the same way as one
    // past the end. A bad list index gives the same message whether or not the file index is also
    // bad, so in 5 5 5 the list is reported. A tab in a name is echoed as '?'.
    const std::pair<const char*, const char*> cases[] = {
        {"state speechlist 1", "проверьте индекс - а вдруг он неправильный!?"},
        {"state speechlist -1", "проверьте индекс - а вдруг он неправильный!?"},
        {"erase speechlist 1", "область определения индекс забыта..."},
        {"show all speechfile from speechlist 1",
         "обратите особое внимание на конечность множества индексов"},
        {"create speechfile in speechlist 1 x", "индекс вышел за пределы разумного"},
        {"state speechfile of speechlist 1 0", "такого объекта пока нет. Возможно создать"},
        {"state speechfile of speechlist 0 1", "индекс подобъекта немного не в рамках"},
        {"dismiss speechfile from speechlist 1 0", "разрушить легко лишь то, что построено"},
        {"dismiss speechfile from speechlist 0 1", "сделайте этот подобъект и удаляйте..."},
        {"state reportplan of speechlist 0 0", "индекс подобъекта немного не в рамках"},
        {"dismiss report from speechlist 0 0", "сделайте этот подобъект и удаляйте..."},
        {"show all energy from speechfile 0 1", "индекс подобъекта немного не в рамках"},
        {"state energy of speechfile 0 3 7", "индекс подобъекта немного не в рамках"},
        {"state energy of speechfile 5 5 5", "такого объекта пока нет. Возможно создать"},
        {"dismiss diff from speechfile 0 0 0", "индекс субподобъекта нуждается в преобразовании"},
        {"serial speechlist 1 x.spl", "укажите, пожалуйста, верный индекс"},
        {"create speechlist a\tb",
         "имя содержит перевод строки или другой управляющий символ: a?b"},
    };
    // The structured binding unpacks each pair, and << line names the command when a check fails.
    for (const auto& [line, failure] : cases) EXPECT_EQ(Fail(line), AsUtf8(failure)) << line;
    // The failures above left the one list, its one file and no x.spl behind.
    EXPECT_EQ(workspace().speechFileLists.size(), 1u);
    EXPECT_EQ(List(0).files.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists("x.spl"));
}

// Generates signals into files, both directly and as a batch, and checks the samples and the
// history that the state reports.
TEST_F(SpeechCommandsTest, TestSignals) {
    Run("create speechlist l");
    Run("create speechfile in speechlist 0 a");
    Run("create speechfile in speechlist 0 b");
    // After the list and file indices come a rate of 22050, a length, then the sine's period 1000,
    // phase 250 and amplitude 3000, as the state echoes below.
    EXPECT_EQ(Run("generate signal sine 0 0 22050 100 1000 250 3000"), Lines{});
    const SpeechFile& a = *List(0).files[0];
    // 2205 = 22050 × 100 / 1000, so the length 100 is in milliseconds. The silence below gives
    // 8000 × 10 / 1000 = 80 samples the same way.
    EXPECT_EQ(a.samples.size(), 2205u);
    const Lines state = Run("state speechfile of speechlist 0 0");
    EXPECT_EQ(state[1], AsUtf8("загружен"));
    EXPECT_EQ(state[4],
              AsUtf8("алгоритм получения: сгенерирован, синус, период 1000 мкс, фаза250 мкс, "
                     "амплитуда3000"));
    // A generated signal has no bit depth, only the rate it was made at.
    EXPECT_EQ(state[6], AsUtf8("бит в отсчете - 0,отсчетов в с. - 22050"));
    EXPECT_EQ(state[8], AsUtf8("2. вектор сэмплов"));

    // The batch takes the list index and puts each file's index after it, composing one generate
    // line per file (0 0, then 0 1). Each composed line is echoed and followed by its own output,
    // and the count line comes last.
    EXPECT_EQ(Enter("multigenerate signal silence 0 8000 10 0"),
              Utf8({"параметры корректны.", ">generate signal silence 0 0 8000 10 0 ",
                    "параметры корректны.", "команда выполнена", ">",
                    ">generate signal silence 0 1 8000 10 0 ", "параметры корректны.",
                    "команда выполнена", ">", "сгенерированы сигналы в  2 объектах РС",
                    "команда выполнена"}));
    // 80 zero samples, from 8000 samples per second for 10 ms.
    EXPECT_EQ(List(0).files[1]->samples, std::vector<float>(80, 0.0f));
    EXPECT_EQ(AsUtf8(List(0).files[1]->history), AsUtf8("сгенерирован, тишина"));

    // A failing file does not stop the batch.
    const Lines batch = Enter("multigenerate signal sine 0 8000 10 1000 0");
    EXPECT_EQ(std::count(batch.begin(), batch.end(),
                         AsUtf8("WaveGenerator: мало параметров. должно быть 3")),
              2);
    EXPECT_EQ(batch.back(), AsUtf8("команда выполнена"));

    // The list index is checked before the file index, and the generator checks the signal type
    // and that the rate is above 0.
    const std::pair<const char*, const char*> cases[] = {
        {"generate signal sine 1 0 8000 10 1000 0 1", "неправильный индекс списка файлов"},
        {"generate signal sine 0 2 8000 10 1000 0 1", "неправильный индекс речевого файла"},
        {"generate signal noise 0 0 8000 10 1", "WaveGenerator: неизвестный тип сигнала"},
        {"generate signal sine 0 0 0 10 1000 0 1",
         "WaveGenerator: неверное количество отсчетов в с"},
        {"multigenerate signal sine 1 8000 10 1", "неправильный индекс списка файлов"},
    };
    for (const auto& [line, failure] : cases) EXPECT_EQ(Fail(line), AsUtf8(failure)) << line;

    // A list with no files gives a count of 0 and no failure.
    Run("create speechlist empty");
    EXPECT_EQ(Run("multigenerate signal sine 1 8000 10 1000 0 1"),
              Utf8({"сгенерированы сигналы в  0 объектах РС"}));
}

// Loads a WAV along with its companion .txt, reads the state, saves the samples, and writes attach
// files back in full and simple form.
TEST_F(SpeechCommandsTest, LoadSaveAndAttachFiles) {
    TempDir dir;
    // TempDir's operator/ yields a path string. The .txt beside it with the same stem is read
    // along with the WAV.
    const std::string wav = dir / "rec.wav";
    WriteBytes(wav, FileBytes(kData + "speech16.wav"));
    // Companion text in key#type value form with CRLF line ends: a speaker, a word list, one
    // border section with two pairs, a rate and bits per sample.
    const std::string attach =
        "dictor#name d07 endname\r\nwords#list да нет endlist\r\n"
        "borders#section 1200@5400 8000@11000 endsection\r\nfreq#number 22050\r\nbps#number 16\r\n";
    WriteBytes(dir / "rec.txt", std::vector<std::uint8_t>(attach.begin(), attach.end()));

    // Without a list, and then without a file, the load fails before it touches the WAV.
    EXPECT_EQ(Fail("load speech " + wav + " 0 0"),
              AsUtf8("список не существует! подумайте об этом..."));
    Run("create speechlist l");
    EXPECT_EQ(Fail("load speech " + wav + " 0 0"), AsUtf8("загружать речь в никуда? ни за что!"));
    Run("create speechfile in speechlist 0 f");
    // A successful load prints the detected format and a success line.
    EXPECT_EQ(Run("load speech " + wav + " 0 0"),
              Utf8({"формат данного файла: WAV PCM", "файл успешно загружен"}));
    const SpeechFile& file = *List(0).files[0];
    EXPECT_EQ(file.rawByteCount(), 11026);
    // The speaker keeps the space that follows "name" in the companion text.
    EXPECT_EQ(file.dictor, " d07");
    // The border section becomes a single borders object.
    ASSERT_EQ(file.borders.size(), 1u);
    // The first three state lines are skipped. The rest show the attached path, the origin, the
    // speaker, the format, the buffer and the two words.
    const Lines state = Run("state speechfile of speechlist 0 0");
    EXPECT_EQ(
        Lines(state.begin() + 3, state.end()),
        Utf8({"приписанный файл-" + wav, "алгоритм получения: загружен из PCM WAV файла", "",
              "диктор, речь которого в файле- d07", "бит в отсчете - 16,отсчетов в с. - 22050",
              "такие типы буферов есть:", "1. WAV PCM ", "слова в файле:", "1. да", "2. нет",
              "время конвертирования: 0 миллисекунд",
              "предсказанное время конвертирования: 0 миллисекунд", "степень полинома сложности: 0",
              "коэффициент полинома сложности: 0"}));
    EXPECT_EQ(Run("state borders of speechfile 0 0 0")[0], AsUtf8("подобъект границы слов"));

    // Not a WAV file: the format line is not printed and nothing changes.
    EXPECT_EQ(Enter("load speech " + dir / "rec.txt" + " 0 0"),
              Utf8({"параметры корректны.", "что-то не вышло", "Неизвестный формат"}));
    // The failed load leaves the earlier recording in place.
    EXPECT_TRUE(file.loaded);

    // Saving writes the bytes SoX wrote.
    EXPECT_EQ(Run("save speechfile 0 0 " + dir / "saved copy.wav"), Lines{});
    // The saved file, whose name holds a space, equals the fixture byte for byte.
    EXPECT_EQ(FileBytes(dir / "saved copy.wav"), FileBytes(kData + "speech16.wav"));
    EXPECT_EQ(Fail("save speechfile 0 1 x.wav"), AsUtf8("неправильный индекс речевого файла"));

    // Attach files.
    std::filesystem::remove(dir / "rec.txt");
    // save attach full takes the list, file and borders indices, and writes the .txt beside the
    // attached WAV.
    EXPECT_EQ(Run("save attach full 0 0 0"), Utf8({"записан файл " + dir / "rec.txt"}));
    // The written form puts each word and each border pair on its own line. The speaker line gets
    // two spaces: the separator, plus the one the speaker kept.
    EXPECT_EQ(AsUtf8(FileText(dir / "rec.txt")),
              AsUtf8("dictor#name  d07 endname\r\nwords#list\r\nда\r\nнет\r\nendlist\r\n"
                     "borders#section\r\n1200@5400\r\n8000@11000\r\nendsection\r\n"
                     "freq#number 22050\r\nbps#number 16\r\n"));
    // simple takes no borders index, and the written file has no borders section.
    EXPECT_EQ(Run("save attach simple 0 0"), Utf8({"записан файл " + dir / "rec.txt"}));
    EXPECT_EQ(FileText(dir / "rec.txt").find("borders"), std::string::npos);
    // A bad list, file or borders index fails with its own message; load and multiload check the
    // list first.
    const std::pair<const char*, const char*> cases[] = {
        {"save attach full 1 0 0", "списка нет или не было"},
        {"save attach full 0 1 0", "файл не существует"},
        {"save attach full 0 0 1", "неясно, какие границы сохранять"},
        {"save attach simple 0 1", "неправильный индекс речевого файла"},
        {"load speech x.wav 0 5", "загружать речь в никуда? ни за что!"},
        {"multiload speech /tmp *.wav 3", "список не существует! подумайте об этом..."},
    };
    for (const auto& [line, failure] : cases) EXPECT_EQ(Fail(line), AsUtf8(failure)) << line;
}

// Opens the attach editor on a file, edits the speaker, words and borders in its grid, and commits
// them back. It then checks commit once the edited file or list is gone.
TEST_F(SpeechCommandsTest, AttachEditor) {
    // Before any edit attach, commit has no current file to write to.
    EXPECT_EQ(Fail("commit attach"), AsUtf8("некорректный текущий индекс речевого файла"));
    Run("create speechlist l");
    Run("create speechfile in speechlist 0 f");
    // edit attach takes the list index first and the file index second.
    EXPECT_EQ(Fail("edit attach 0 1"), AsUtf8("индекс файла за пределами"));
    EXPECT_EQ(Fail("edit attach 1 0"), AsUtf8("индекс списка за пределами"));

    // The file's fields are set directly. create puts a computed borders object at 0, and the
    // object pushed after it, marked attached, lands at 1.
    SpeechFile& file = *List(0).files[0];
    file.dictor = "d07";
    file.words = {"да", "нет"};
    file.tag.nominalBits = 16;
    file.tag.nominalRate = 22050;
    file.tag.attachedFile = "rec.wav";
    Run("create borders in speechfile 0 0 computed");
    auto attached = std::make_unique<WordBorders>();
    attached->attached = true;
    attached->wordBorders = {{1200, 5400}};
    file.borders.push_back(std::move(attached));

    // edit attach opens the form filled from the file and prints nothing.
    EXPECT_EQ(Run("edit attach 0 0"), Lines{});
    const TVoiceFileData& form = *workspace().voiceFileData;
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.bpsE.Text(), "16");
    EXPECT_EQ(form.sicE.Text(), "22050");
    EXPECT_EQ(form.DictorE.Text(), "d07");
    EXPECT_EQ(form.wavPath, "rec.wav");
    // Row 0 comes before the words, so two words make 3 rows. Row 1 pairs the first word with the
    // attached 1200 and 5400; row 2 has the second word alone, because only one border pair
    // exists.
    ASSERT_EQ(form.Words.RowCount(), 3);
    EXPECT_EQ(AsUtf8(form.Words.Cell(0, 1)) + form.Words.Cell(1, 1) + form.Words.Cell(2, 1),
              AsUtf8("да") + "12005400");
    EXPECT_EQ(AsUtf8(form.Words.Cell(0, 2)) + form.Words.Cell(1, 2) + form.Words.Cell(2, 2),
              AsUtf8("нет"));

    // The same form, taken as mutable so the test can type into it.
    TVoiceFileData& editor = *workspace().voiceFileData;
    editor.DictorE.SetText("d08");
    // Gives the second word the borders 8000 and 11000.
    editor.Words.SetCell(1, 2, "8000");
    editor.Words.SetCell(2, 2, "11000");
    // Selecting a cell in the last word row comes before writing row 3, one past the rows the form
    // opened with; commit takes that row as a third word.
    editor.WordsSelectCell(0, 2);
    editor.Words.SetCell(0, 3, " ");
    editor.Words.SetCell(1, 3, "1");
    editor.Words.SetCell(2, 3, " ");
    // Commit prints nothing and copies the speaker and words into the file.
    EXPECT_EQ(Run("commit attach"), Lines{});
    EXPECT_EQ(file.dictor, "d08");
    EXPECT_EQ(AsUtf8(file.words), Utf8({"да", "нет", " "}));
    ASSERT_EQ(file.borders.size(), 2u);
    // Row 3's border cells, one blank and one "1", add no pair. The pairs go to the attached
    // object at 1, while the computed object at 0 stays empty.
    EXPECT_EQ(file.borders[1]->wordBorders, (IntPairs{{1200, 5400}, {8000, 11000}}));
    EXPECT_TRUE(file.borders[0]->wordBorders.empty());

    // A border that is no number changes nothing.
    editor.Words.SetCell(1, 1, "12x");
    EXPECT_EQ(Fail("commit attach"), AsUtf8("граница слова в строке 1 не является целым числом"));
    EXPECT_EQ(file.borders[1]->wordBorders.size(), 2u);

    // A file without attached borders gets a new object once.
    Run("create speechfile in speechlist 0 g");
    // File g has no attached borders, so the form opens with one empty word row.
    Run("edit attach 0 1");
    EXPECT_EQ(editor.Words.RowCount(), 2);
    EXPECT_EQ(editor.Words.Cell(0, 1), "");
    editor.Words.SetCell(0, 1, "w");
    editor.Words.SetCell(1, 1, "5");
    editor.Words.SetCell(2, 1, "9");
    // Committing twice still leaves a single borders object: the second commit reuses the one the
    // first commit created.
    Run("commit attach");
    Run("commit attach");
    const SpeechFile& g = *List(0).files[1];
    ASSERT_EQ(g.borders.size(), 1u);
    // The created object carries a fixed name and history, and is marked both attached and loaded.
    EXPECT_EQ(g.borders[0]->name, "user_created_attach");
    EXPECT_EQ(AsUtf8(g.borders[0]->history), AsUtf8("создан пользователем"));
    EXPECT_TRUE(g.borders[0]->attached && g.borders[0]->loaded);
    EXPECT_EQ(g.borders[0]->wordBorders, (IntPairs{{5, 9}}));

    // The editor still points at file 1, which is now gone.
    Run("dismiss speechfile from speechlist 0 1");
    EXPECT_EQ(Fail("commit attach"), AsUtf8("так оказалось, что файл уже удалили"));
    // With the list erased as well, commit reports the missing list instead.
    Run("erase speechlist 0");
    EXPECT_EQ(Fail("commit attach"), AsUtf8("этого списка уже нет"));
}

// Serializes a list holding samples and sub-objects, restores it twice, and compares the restored
// copy and its bytes. It then checks failures on damaged, missing and unwritable paths.
TEST_F(SpeechCommandsTest, SerialAndRestore) {
    TempDir dir;
    Run("create speechlist l");
    Run("create speechfile in speechlist 0 f");
    Run("generate signal sine 0 0 8000 10 1000 0 100");
    Run("create diff in speechfile 0 0 d");
    Run("create hypothesys in speechfile 0 0 h");
    Run("create reportplan in speechlist 0 p");
    const std::string path = dir / "list one.spl";
    // The save prints one line and writes only the named file into the temp directory, space in
    // the name included.
    EXPECT_EQ(Run("serial speechlist 0 " + path), Utf8({"Сохранено"}));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"list one.spl"}));
    // Restore appends the list after the existing ones: index 1 here, then 2 on the second
    // restore, whose message runs the path straight on after the text.
    EXPECT_EQ(Issue("restore speechlist " + path), 1);
    EXPECT_EQ(Run("restore speechlist " + path),
              Utf8({"восстановлен список речевых файлов" + path}));
    ASSERT_EQ(workspace().speechFileLists.size(), 3u);
    // Rows of list 2 and list 0 match in every cell but the last, and the restored row's last cell
    // is 2.
    Lines restoredRow = GridRow(3);
    Lines savedRow = GridRow(1);
    EXPECT_EQ(restoredRow.back(), "2");
    restoredRow.pop_back();
    savedRow.pop_back();
    EXPECT_EQ(restoredRow, savedRow);
    EXPECT_EQ(List(2).files.at(0)->samples, List(0).files.at(0)->samples);
    // Serializing the restored list gives the same bytes as the first file, so a save and restore
    // round trip changes nothing.
    Run("serial speechlist 2 " + dir / "again.spl");
    EXPECT_EQ(FileBytes(dir / "again.spl"), FileBytes(path));

    // A damaged file adds nothing, and a failed save keeps the earlier file.
    std::vector<std::uint8_t> bytes = FileBytes(path);
    bytes.resize(bytes.size() - 1);
    WriteBytes(dir / "cut.spl", bytes);
    // The line after the failure marker is the path; the reason follows on a later line.
    EXPECT_EQ(FailFirstLine("restore speechlist " + dir / "cut.spl"), dir / "cut.spl");
    EXPECT_EQ(FailFirstLine("restore speechlist " + dir / "none.spl"), dir / "none.spl");
    // Neither failed restore added a list.
    EXPECT_EQ(workspace().speechFileLists.size(), 3u);
    // The expected failure text is the path, a line feed, and then the reason.
    EXPECT_EQ(Fail("serial speechlist 0 " + dir / "no/dir.spl"),
              dir / "no/dir.spl" + AsUtf8("\nнет такой папки"));
    // Saving onto a directory prints the path, then the path again followed by the reason.
    EXPECT_EQ(Fail("serial speechlist 0 " + dir.Path()),
              dir.Path() + "\n" + dir.Path() +
                  AsUtf8(": это не обычный файл (папка, канал или устройство)"));
    // The directory was neither removed nor replaced.
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path()));
}

// A batch that reports no progress still lets the windows process their
// events between its lines, and a close of the console then stops it before
// its next file; the program ends once the batch has ended.
TEST_F(SpeechCommandsTest, MultiLoadTakesAWindowCloseBetweenFiles) {
    // Four WAVs, so files remain to be loaded after the point where the close arrives.
    TempDir dir;
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"})
        WriteBytes(dir / name, FileBytes(kData + "speech16.wav"));
    Run("create speechlist l");
    // The console is shown so that the close below has something to hide.
    workspace().console.Show();
    int pumped = 0;
    // The pump closes the console on its first call and counts every call.
    workspace().application.SetEventPump([&] {
        if (pumped++ == 0) workspace().console.Close();
    });
    // Enter returns only once the batch has ended.
    Enter("multiload speech " + dir.Path() + " *.wav 0");
    // The pump captures this test's locals by reference, so it is cleared before they go out of
    // scope.
    workspace().application.SetEventPump(nullptr);
    EXPECT_GE(pumped, 1);
    // The close came before any file was created in the list.
    EXPECT_TRUE(List(0).files.empty());
    EXPECT_FALSE(workspace().console.Visible());
}

// A close during a batch over a list ends the batch at the file it reached:
// the batch goes to none of the files after it, and code that goes on
// issuing commands after the close (a menu entry that loads files one by
// one) issues no more, since the program is ending.
TEST_F(SpeechCommandsTest, AfterACloseDuringABatchNothingMoreRuns) {
    // List 0 holds a, b and c, with only a and c loaded.
    ThreeFilesMiddleEmpty(kData + "speech16.wav");
    workspace().console.Show();
    std::vector<std::string> filesShown;
    // Each change of the prediction caption is recorded. Subscribe returns the handle that
    // Unsubscribe takes below.
    const int watch = workspace().progress.Prediction.Subscribe([&](ui::Control&, ui::Change) {
        filesShown.push_back(workspace().progress.Prediction.Caption());
    });
    bool closed = false;
    // The first pump call closes the console; later calls do nothing.
    workspace().application.SetEventPump([&] {
        if (!closed) workspace().console.Close();
        closed = true;
    });
    const Lines printed = Enter("multidiff speech 0 1");
    // Both callbacks capture locals by reference, so both are removed before the test ends.
    workspace().application.SetEventPump(nullptr);
    workspace().progress.Prediction.Unsubscribe(watch);

    ASSERT_TRUE(closed);
    EXPECT_FALSE(workspace().console.Visible());
    // Progress reached the first of the three files, and no caption ever names file 2.
    EXPECT_EQ(filesShown.front(), "файл 1 из 3");
    for (const std::string& shown : filesShown)
        EXPECT_EQ(shown.find("файл 2"), std::string::npos) << AsUtf8(shown);
    // No composed create line was echoed, so the batch issued no command after the close, and the
    // first file got no diff object.
    EXPECT_EQ(std::count_if(printed.begin(), printed.end(),
                            [](const std::string& line) { return line.starts_with(">create"); }),
              0);
    EXPECT_TRUE(List(0).files[0]->diffs.empty());
    // The line before the last is the batch's count, which is 0 here.
    EXPECT_EQ(printed.at(printed.size() - 2), AsUtf8("дифференцированы отсчеты у 0 файлов"));

    // A command issued after the close creates nothing, because the program is ending.
    EXPECT_FALSE(IssueCommand(workspace(), ">create speechlist m"));
    EXPECT_EQ(workspace().speechFileLists.size(), 1u);
}

// Stop in the progress window ends a batch at the file it reached, and the
// closing count counts only the files done before it, whether the stop met
// a line that reports progress (which then fails) or the next line waiting
// to be issued (which is never issued).
TEST_F(SpeechCommandsTest, AStoppedBatchCountsOnlyTheFilesItDid) {
    // A batch with its optional setup, the prefix of the composed line to stop at, and its
    // expected closing line.
    struct Case {
        const char* batch;
        const char* prepare;    // run on the fresh list first, when set
        const char* stopAfter;  // Stop at the first pump once a line so begins
        const char* closing;
    };
    // Each stopAfter, trailing space included, matches the line composed for file 1. The dismiss
    // batch first needs a diff object in each file, which its prepare batch creates.
    const Case cases[] = {
        {"multidiff speech 0 1", nullptr, ">diff speech 0 1 ",
         "дифференцированы отсчеты у 1 файлов"},
        {"multiconvert speech 0 1 2", nullptr, ">convert speech 0 1 ",
         "конвертирован формат отсчетов у 1 файлов"},
        {"multidismiss diff 0", "multidiff speech 0 1", ">dismiss diff from speechfile 0 1 ",
         "удалены объекты дифф. отсчетов у 2 файлов"},
    };
    // Shared with the pump. It is set for each case and is null while no batch should be stopped.
    const char* stopAfter = nullptr;
    bool stopped = false;
    // The pump scans only the last 8 console lines. The conditional start avoids unsigned
    // underflow when fewer than 8 lines exist.
    workspace().application.SetEventPump([&] {
        const ui::MemoLines& lines = workspace().console.Console.Lines();
        for (std::size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i)
            if (!stopped && stopAfter && lines[i].starts_with(stopAfter)) {
                // stopped makes the click happen only once per case.
                stopped = true;
                // Clicking Stop in the progress window is what ends the batch.
                workspace().progress.StopB.Click();
            }
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        // Each case starts from a fresh list 0, so the previous case's list is erased first.
        if (!workspace().speechFileLists.empty()) Run("erase speechlist 0");
        Run("create speechlist l");
        for (const char* name : {"a", "b", "c"}) {
            Run(std::string("create speechfile in speechlist 0 ") + name);
            // The file just created is the last one, at size − 1, so the loads go to 0, 1, then 2.
            Run("load speech " + kData + "speech16.wav 0 " +
                std::to_string(List(0).files.size() - 1));
        }
        if (c.prepare) Run(c.prepare);
        // stopAfter is set only after the prepare batch has run, so the prepare batch is never
        // stopped.
        stopAfter = c.stopAfter;
        stopped = false;
        const Lines printed = Run(c.batch);
        // Reset so that the pump does nothing while the next case builds its list.
        stopAfter = nullptr;
        EXPECT_TRUE(stopped);
        // The closing count comes last and must equal the count expected for the case.
        EXPECT_EQ(printed.back(), AsUtf8(c.closing));
    }
    // Cleared once, after all cases, since the pump reads stopAfter and stopped by reference.
    workspace().application.SetEventPump(nullptr);
}

// Loads the matching files of a directory into a list in byte order of their names. Names that
// cannot be placed in a command line are refused, and a file in an unaccepted format is created
// but not loaded.
TEST_F(SpeechCommandsTest, MultiLoad) {
    TempDir dir;
    // Three WAVs in different formats under differently cased names, plus a text file that the
    // pattern does not match.
    WriteBytes(dir / "a.wav", FileBytes(kData + "speech16.wav"));
    WriteBytes(dir / "B.WAV", FileBytes(kData + "speech8.wav"));
    WriteBytes(dir / "c.wav", FileBytes(kData + "stereo.wav"));
    WriteBytes(dir / "notes.txt", {'x'});
    // A name with a line feed in it.
    WriteBytes(dir / "line\nbreak.wav", FileBytes(kData + "speech16.wav"));
    // Composed into ">load speech DIR/a.wav 0 0 .wav 0 N", this name would
    // load a.wav over file 0.
    WriteBytes(dir / "a.wav 0 0 .wav", FileBytes(kData + "speech8.wav"));
    Run("create speechlist l");
    // A pattern that matches nothing fails.
    EXPECT_EQ(Fail("multiload speech " + dir.Path() + " *.mp3 0"),
              AsUtf8("there is no speech files"));
    // The *.wav pattern also takes the upper-case B.WAV, which becomes file 0.
    const Lines printed = Run("multiload speech " + dir.Path() + " *.wav 0");
    // Each entry: the create line and its answer, then the load line and
    // its answer, in byte order of the names.
    EXPECT_EQ(
        Lines(printed.begin(), printed.begin() + 8),
        Utf8({">create speechfile in speechlist 0 B.WAV", "параметры корректны.",
              "команда выполнена", ">", ">load speech " + dir.Path() + "/B.WAV 0 0",
              "параметры корректны.", "формат данного файла: WAV PCM", "файл успешно загружен"}));
    // Only the two that loaded are counted.
    EXPECT_EQ(printed.back(), AsUtf8("загружено 2 файлов с речью"));
    // The name with spaces is refused because it would split the composed command, and the name
    // with a line feed is refused and shown with '?'.
    EXPECT_NE(std::find(printed.begin(), printed.end(),
                        AsUtf8("имя содержит пробел и не может стоять в команде: a.wav 0 0 .wav")),
              printed.end());
    EXPECT_NE(std::find(printed.begin(), printed.end(),
                        AsUtf8("параметры формата не соответствует принятым ")),
              printed.end());
    EXPECT_NE(std::find(printed.begin(), printed.end(),
                        AsUtf8("имя содержит перевод строки или другой управляющий символ: "
                               "line?break.wav")),
              printed.end());
    // Only the three files with usable names were created, in the order they were loaded.
    ASSERT_EQ(List(0).files.size(), 3u);
    EXPECT_EQ(List(0).files[0]->name, "B.WAV");
    // The 8-bit fixture keeps its bit depth.
    EXPECT_EQ(List(0).files[0]->tag.bitsPerSample, 8);
    EXPECT_EQ(List(0).files[1]->name, "a.wav");
    EXPECT_TRUE(List(0).files[1]->loaded);
    EXPECT_EQ(List(0).files[2]->name, "c.wav");
    EXPECT_FALSE(List(0).files[2]->loaded);
    // The batch leaves the workspace's resultIndexStack empty.
    EXPECT_TRUE(workspace().resultIndexStack.Empty());
}

}  // namespace

namespace {

// 16-bit little-endian samples of a raw file, as floats.
std::vector<float> RawSamples16(const std::string& path) {
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    std::vector<float> samples;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<float>(
            static_cast<std::int16_t>(bytes[i] | static_cast<unsigned>(bytes[i + 1]) << 8)));
    return samples;
}

// Converts a loaded file's buffer, differentiates it, and with OUTDATA set checks the dump files,
// then checks the argument failures.
TEST_F(SpeechCommandsTest, ConvertAndDiffSpeech) {
    const std::string wav = kData + "speech16.wav";
    Run("create speechlist l");
    Run("create speechfile in speechlist 0 a");
    Run("load speech " + wav + " 0 0");
    SpeechFile& file = *List(0).files[0];

    // The decoded samples are SoX's.
    EXPECT_EQ(Run("convert speech 0 0 1 2"), Lines{});
    // The samples must equal the 16-bit raw export of the same recording.
    EXPECT_EQ(file.samples, RawSamples16(kData + "speech16.s16"));
    EXPECT_EQ(file.formats, (std::set<std::int32_t>{1, 2}));

    Run("create diff in speechfile 0 0 d");
    // Diff takes the list, the file, the diff object index and the order.
    EXPECT_EQ(Run("diff speech 0 0 0 1"), Utf8({"сигнал продифференцирован"}));
    const DiffSpeech& diff = *file.diffs[0];
    // Order 1 drops one sample at each end, and the first value is the difference of samples 2 and
    // 0, halved.
    ASSERT_EQ(diff.values.size(), file.samples.size() - 2);
    EXPECT_EQ(diff.values[0], (file.samples[2] - file.samples[0]) * 0.5f);
    // The command leaves its order in the shared differentiator.
    EXPECT_EQ(workspace().differentiator->Order, 1);

    // OUTDATA above 0 dumps the samples and the values into the current
    // directory: a count, then the floats.
    {
        TempDir dir;
        const std::filesystem::path before = std::filesystem::current_path();
        // The dumps go to the current directory, so it is moved into the temp directory and
        // restored before any check; this keeps other tests unaffected.
        std::filesystem::current_path(dir.Path());
        workspace().commConsole->IntVars["OUTDATA"] = 1;
        // Order 2 this time.
        Run("diff speech 0 0 0 2");
        // Reset so that later diff commands write no dumps.
        workspace().commConsole->IntVars["OUTDATA"] = 0;
        std::filesystem::current_path(before);
        // The count is the first 4 bytes read little-endian; -1 marks a file too short to hold
        // one.
        const auto count = [](const std::vector<std::uint8_t>& bytes) {
            return bytes.size() < 4 ? -1
                                    : bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
        };
        const std::vector<std::uint8_t> in = FileBytes(dir / "diff_in.dat");
        const std::vector<std::uint8_t> out = FileBytes(dir / "diff_out.dat");
        // diff_in holds every sample: the count, then N floats of 4 bytes each.
        EXPECT_EQ(count(in), static_cast<int>(file.samples.size()));
        EXPECT_EQ(in.size(), 4 + 4 * file.samples.size());
        // Order 2 drops two samples at each end, giving N − 4 values and 4 + 4 × (N − 4) bytes.
        EXPECT_EQ(count(out), static_cast<int>(file.samples.size() - 4));
        EXPECT_EQ(out.size(), 4 + 4 * (file.samples.size() - 4));
    }

    // Format 3 has no source buffer, a diff object index of 1 or -1 is out of range, and a
    // negative order is refused.
    const std::pair<const char*, const char*> cases[] = {
        {"convert speech 1 0 1 2", "неправильный индекс списка файлов"},
        {"convert speech 0 1 1 2", "неправильный индекс речевого файла"},
        {"convert speech 0 0 3 2", "SpeechConverter: нет источника"},
        {"diff speech 0 0 1 1", "неправильный индекс объекта дифференцированных отсчетов"},
        {"diff speech 0 0 -1 1", "неправильный индекс объекта дифференцированных отсчетов"},
        {"diff speech 0 0 0 -1", "invalid diff range"},
        {"multiconvert speech 1 1 2", "неправильный индекс списка файлов"},
        {"multidiff speech -1 1", "неправильный индекс списка файлов"},
    };
    for (const auto& [line, failure] : cases) EXPECT_EQ(Fail(line), AsUtf8(failure)) << line;
}

TEST_F(SpeechCommandsTest, ConvertAndDiffBatches) {
    const std::string wav = kData + "speech16.wav";
    // List 0 holds a, b and c, with only a and c loaded.
    ThreeFilesMiddleEmpty(wav);

    // The second file has no recording: its steps fail and are reported,
    // and the batch goes on.
    EXPECT_EQ(Enter("multidiff speech 0 2"), Utf8({"параметры корректны.",
                                                   ">create diff in speechfile 0 0 a_differed",
                                                   "параметры корректны.",
                                                   "команда выполнена",
                                                   ">",
                                                   ">convert speech 0 0 1 2",
                                                   "параметры корректны.",
                                                   "команда выполнена",
                                                   ">",
                                                   ">diff speech 0 0 0 2",
                                                   "параметры корректны.",
                                                   "сигнал продифференцирован",
                                                   "команда выполнена",
                                                   ">",
                                                   ">create diff in speechfile 0 1 b_differed",
                                                   "параметры корректны.",
                                                   "команда выполнена",
                                                   ">",
                                                   ">convert speech 0 1 1 2",
                                                   "параметры корректны.",
                                                   "что-то не вышло",
                                                   "SpeechConverter: нет источника",
                                                   ">",
                                                   ">diff speech 0 1 0 2",
                                                   "параметры корректны.",
                                                   "что-то не вышло",
                                                   "Differentiator: неподходящий формат отсчетов",
                                                   ">",
                                                   ">create diff in speechfile 0 2 c_differed",
                                                   "параметры корректны.",
                                                   "команда выполнена",
                                                   ">",
                                                   ">convert speech 0 2 1 2",
                                                   "параметры корректны.",
                                                   "команда выполнена",
                                                   ">",
                                                   ">diff speech 0 2 0 2",
                                                   "параметры корректны.",
                                                   "сигнал продифференцирован",
                                                   "команда выполнена",
                                                   ">",
                                                   "дифференцированы отсчеты у 3 файлов",
                                                   "команда выполнена"}));
    // b got its diff object from the create step, but the object was never filled.
    const SpeechFile& b = *List(0).files[1];
    ASSERT_EQ(b.diffs.size(), 1u);
    EXPECT_FALSE(b.diffs[0]->loaded);
    const SpeechFile& c = *List(0).files[2];
    ASSERT_EQ(c.diffs.size(), 1u);
    EXPECT_EQ(c.diffs[0]->name, "c_differed");
    // Order 2 leaves four fewer values than samples.
    EXPECT_EQ(c.diffs[0]->values.size(), c.samples.size() - 4);

    // Back into PCM bytes: the samples came from the file's own bytes, so
    // the bytes are unchanged; the first file already has them and is left.
    const std::vector<std::uint8_t> bytes(c.rawBytes.begin(), c.rawBytes.end());
    List(0).files[2]->rawBytes.clear();
    List(0).files[2]->formats.erase(1);
    // Converts from format 2 to 1 for each file. b fails with no source, and the count is still 3.
    EXPECT_EQ(Enter("multiconvert speech 0 2 1"),
              Utf8({"параметры корректны.", ">convert speech 0 0 2 1", "параметры корректны.",
                    "команда выполнена", ">", ">convert speech 0 1 2 1", "параметры корректны.",
                    "что-то не вышло", "SpeechConverter: нет источника", ">",
                    ">convert speech 0 2 2 1", "параметры корректны.", "команда выполнена", ">",
                    "конвертирован формат отсчетов у 3 файлов", "команда выполнена"}));
    // The rebuilt bytes equal the originals.
    EXPECT_EQ(c.rawBytes, bytes);

    // The empty list, index 1, gives a count of 0 in both batches.
    Run("create speechlist empty");
    EXPECT_EQ(Run("multidiff speech 1 1"), Utf8({"дифференцированы отсчеты у 0 файлов"}));
    EXPECT_EQ(Run("multiconvert speech 1 1 2"), Utf8({"конвертирован формат отсчетов у 0 файлов"}));
}

TEST_F(SpeechCommandsTest, EnergyAndCrossingContours) {
    const std::string wav = kData + "speech16.wav";
    ThreeFilesMiddleEmpty(wav);
    // Each file gets a diff object of order 1 at index 0; b's stays empty.
    Run("multidiff speech 0 1");

    Run("create energy in speechfile 0 0 e");
    Run("create zerocross in speechfile 0 0 z");
    // Arguments: list, file, diff index and energy index, then three settings. A last setting of 0
    // is refused as the step in a case below.
    EXPECT_EQ(Run("pseudoenergy speech 0 0 0 0 1 64 30"), Utf8({"вычислена энергия сигнала"}));
    // Short-time energy writes into the same energy object.
    EXPECT_EQ(Run("shortenergy speech 0 0 0 0 3 64 30"),
              Utf8({"вычислена кратковременная энергия сигнала"}));
    EXPECT_EQ(Run("zerocross speech 0 0 0 0 64 30"),
              Utf8({"вычислена обобщенная частота сигнала"}));
    const SpeechFile& a = *List(0).files[0];
    EXPECT_TRUE(a.energies[0]->loaded);
    EXPECT_FALSE(a.energies[0]->values.empty());
    EXPECT_TRUE(a.zeroCrosses[0]->loaded);
    EXPECT_FALSE(a.zeroCrosses[0]->values.empty());

    // Each command checks the list, file, input and output indices in turn, each failing with its
    // own message.
    const std::pair<const char*, const char*> cases[] = {
        {"pseudoenergy speech 1 0 0 0 1 64 30", "неправильный индекс списка файлов"},
        {"pseudoenergy speech 0 3 0 0 1 64 30", "неправильный индекс речевого файла"},
        {"pseudoenergy speech 0 0 1 0 1 64 30", "неправильный индекс объекта дифф.отсчетов"},
        {"shortenergy speech 0 0 0 1 1 64 30", "неправильный индекс объекта энергии"},
        {"zerocross speech 0 0 -1 0 64 30", "неправильный индекс объекта дифф.отсчетов"},
        {"zerocross speech 0 0 0 1 64 30", "неправильный индекс объекта обобщенной частоты"},
        {"pseudoenergy speech 0 0 0 0 1 64 0", "EnergyComputer: шаг странный"},
        {"multipseudoenergy speech 1 1 64 30", "неправильный индекс списка файлов"},
        {"multishortenergy speech -1 1 64 30", "неправильный индекс списка файлов"},
        {"multizerocross speech 1 64 30", "неправильный индекс списка файлов"},
    };
    for (const auto& [line, failure] : cases) EXPECT_EQ(Fail(line), AsUtf8(failure)) << line;

    // The second file has no recording, so its differences are empty: its
    // step fails and is reported, and the batch goes on.
    EXPECT_EQ(Enter("multizerocross speech 0 64 30"),
              Utf8({"параметры корректны.",
                    ">create zerocross in speechfile 0 0 a_zerocross",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    ">zerocross speech 0 0 0 1 64 30",
                    "параметры корректны.",
                    "вычислена обобщенная частота сигнала",
                    "команда выполнена",
                    ">",
                    ">create zerocross in speechfile 0 1 b_zerocross",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    ">zerocross speech 0 1 0 0 64 30",
                    "параметры корректны.",
                    "что-то не вышло",
                    "ZeroCrossComputer: дифференцированный сигнал не загружен",
                    ">",
                    ">create zerocross in speechfile 0 2 c_zerocross",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    ">zerocross speech 0 2 0 0 64 30",
                    "параметры корректны.",
                    "вычислена обобщенная частота сигнала",
                    "команда выполнена",
                    ">",
                    "рассчитано ср.число пересечений 0 у 3 файлов",
                    "команда выполнена"}));
    // The same diff input and the same 64 and 30 give a's two crossing contours equal values.
    EXPECT_EQ(a.zeroCrosses[1]->values, a.zeroCrosses[0]->values);

    // An empty list gives counts of 0 for both energy batches.
    Run("create speechlist empty");
    EXPECT_EQ(Run("multipseudoenergy speech 1 1 64 30"),
              Utf8({"рассчитана псевдоэнергия у 0 файлов"}));
    EXPECT_EQ(Run("multishortenergy speech 1 1 64 30"),
              Utf8({"рассчитана кратковременной энергия у 0 файлов"}));
}

// Estimates word borders from the pseudo-energy contour, both for a single file and as a batch.
TEST_F(SpeechCommandsTest, BorderEstimation) {
    const std::string wav = kData + "speech16.wav";
    ThreeFilesMiddleEmpty(wav);
    // Diff objects for every file first; energy contours then exist only for a and c, and b has
    // none.
    Run("multidiff speech 0 1");
    Run("create energy in speechfile 0 0 e");
    Run("create energy in speechfile 0 2 e");
    Run("pseudoenergy speech 0 0 0 0 1 64 30");
    Run("pseudoenergy speech 0 2 0 0 1 64 30");
    Run("create borders in speechfile 0 0 w");

    // Prints nothing of its own.
    EXPECT_EQ(Run("estimate speech borders pseudoenergy 0 0 0 0 2.5 0 0 10"), Lines{});
    EXPECT_TRUE(List(0).files[0]->borders[0]->loaded);

    // A threshold of 0.5 is refused by the pause detector.
    const std::pair<const char*, const char*> cases[] = {
        {"estimate speech borders pseudoenergy 1 0 0 0 2 0 0 10",
         "неправильный индекс списка файлов"},
        {"estimate speech borders pseudoenergy 0 3 0 0 2 0 0 10",
         "неправильный индекс речевого файла"},
        {"estimate speech borders pseudoenergy 0 0 1 0 2 0 0 10",
         "неправильный индекс объекта псевдоэнергии"},
        {"estimate speech borders pseudoenergy 0 0 0 1 2 0 0 10",
         "неправильный индекс объекта границ слов"},
        {"estimate speech borders pseudoenergy 0 0 0 0 0.5 0 0 10",
         "PauseDetector: значения порога некорректны"},
        {"multiestimate speech borders pseudoenergy 1 2 0 0 10",
         "неправильный индекс списка файлов"},
    };
    for (const auto& [line, failure] : cases) EXPECT_EQ(Fail(line), AsUtf8(failure)) << line;

    // The second file has no energy contour: its step fails and is
    // reported, and the batch goes on.
    EXPECT_EQ(Enter("multiestimate speech borders pseudoenergy 0 2.5 0 0 10"),
              Utf8({"параметры корректны.",
                    ">create borders in speechfile 0 0 a_borders",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    ">estimate speech borders pseudoenergy 0 0 0 1 2.5 0 0 10",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    ">create borders in speechfile 0 1 b_borders",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    ">estimate speech borders pseudoenergy 0 1 -1 0 2.5 0 0 10",
                    "параметры корректны.",
                    "что-то не вышло",
                    "неправильный индекс объекта псевдоэнергии",
                    ">",
                    ">create borders in speechfile 0 2 c_borders",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    ">estimate speech borders pseudoenergy 0 2 0 0 2.5 0 0 10",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    "рассчитаны границы слов у 3 файлов",
                    "команда выполнена"}));
    const SpeechFile& a = *List(0).files[0];
    // The batch reproduces w for a, and matches it for c, whose recording comes from the same
    // file.
    EXPECT_EQ(a.borders[1]->wordBorders, a.borders[0]->wordBorders);
    EXPECT_EQ(List(0).files[2]->borders[0]->wordBorders, a.borders[0]->wordBorders);
}

// The general computations take their settings from the crossing computer
// and the border detector; the single-file commands print nothing of their
// own and leave the speech-list page alone.
TEST_F(SpeechCommandsTest, IntervalParamAndGeneralBorders) {
    const std::string wav = kData + "speech16.wav";
    ThreeFilesMiddleEmpty(wav);
    Run("multidiff speech 0 1");
    Run("create zerocross in speechfile 0 0 z");

    // This family has its own messages. estimate borders general 0 0 0 fails because file 0 has no
    // borders object yet.
    const std::pair<const char*, const char*> cases[] = {
        {"interval param compute 1 0 0 0", "неверный индекс списка файлов"},
        {"interval param compute 0 3 0 0", "неверный индекс объекта файла"},
        {"interval param compute 0 0 1 0", "неверный индекс объекта дифференцированных отсчетов"},
        {"interval param compute 0 0 0 1", "неверный индекс объекта пересечений уровня"},
        {"multiinterval param compute 1", "неверный индекс списка файлов"},
        {"estimate borders general 1 0 0", "неверный индекс списка файлов"},
        {"estimate borders general 0 -1 0", "неверный индекс объекта файла"},
        {"estimate borders general 0 0 0", "неверный индекс объекта границ слов"},
        {"multiestimate borders general -1", "неверный индекс списка файлов"},
    };
    for (const auto& [line, failure] : cases) EXPECT_EQ(Fail(line), AsUtf8(failure)) << line;

    const SpeechFile& a = *List(0).files[0];
    // The page is hidden first, so a redraw that showed it would be noticed.
    workspace().fileListForm.Hide();
    EXPECT_EQ(Run("interval param compute 0 0 0 0"), Lines{});
    EXPECT_FALSE(workspace().fileListForm.Visible());
    EXPECT_TRUE(a.zeroCrosses[0]->loaded);
    EXPECT_FALSE(a.zeroCrosses[0]->values.empty());

    // The crossing computer keeps the setting, and the next compute refuses the negative window.
    Run("set zerocompute window -5");
    EXPECT_EQ(Fail("interval param compute 0 0 0 0"),
              AsUtf8("ZeroCrossComputer: некорректный размер окна расчета"));
    Run("set zerocompute window 64");
    // Method 2, which the history prefix below confirms.
    Run("set zerocompute computemean 2");
    Run("set zerocompute noisepass 10");
    Run("set zerocompute noisetime 20");

    // The second file has no samples, so the computer's window does not fit
    // it: its step fails and is reported, and the batch goes on.
    EXPECT_EQ(Enter("multiinterval param compute 0"),
              Utf8({"параметры корректны.",
                    ">create zerocross in speechfile 0 0 a_interval",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    ">interval param compute 0 0 0 1",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    ">create zerocross in speechfile 0 1 b_interval",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    ">interval param compute 0 1 0 0",
                    "параметры корректны.",
                    "что-то не вышло",
                    "ZeroCrossComputer: некорректный размер окна расчета",
                    ">",
                    ">create zerocross in speechfile 0 2 c_interval",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    ">interval param compute 0 2 0 0",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    "рассчитано ср.число пересечений 0 у 3 файлов",
                    "команда выполнена"}));
    const SpeechFile& c = *List(0).files[2];
    ASSERT_EQ(a.zeroCrosses.size(), 2u);
    // The history starts with the method number set above.
    EXPECT_EQ(AsUtf8(a.zeroCrosses[1]->history).rfind(AsUtf8("способ расчета: 2. "), 0), 0u);
    EXPECT_FALSE(a.zeroCrosses[1]->values.empty());
    // Method 2 gives values that differ from the first contour, which was computed before the
    // settings changed.
    EXPECT_NE(a.zeroCrosses[1]->values, a.zeroCrosses[0]->values);
    // c has the same recording, so its contour matches a's new one.
    EXPECT_EQ(c.zeroCrosses[0]->values, a.zeroCrosses[1]->values);

    // Word borders by energy and crossings, with times that fit the quarter
    // second of the recording.
    Run("create energy in speechfile 0 0 e");
    Run("create energy in speechfile 0 2 e");
    Run("pseudoenergy speech 0 0 0 0 1 64 30");
    Run("pseudoenergy speech 0 2 0 0 1 64 30");
    // Detector settings, among them eindex 0 and zindex 1, the energy and crossing object indices
    // the detector reads. a's method-2 crossing contour is at index 1.
    for (const char* setting : {"minwordlen 10", "maxpauselen 20", "noiseEtime 10", "noisepass 10",
                                "extlen 3", "eindex 0", "zindex 1"})
        Run(std::string("set borderdetect ") + setting);
    Run("create borders in speechfile 0 0 w");
    workspace().fileListForm.Hide();
    // Prints nothing and leaves the page hidden.
    EXPECT_EQ(Run("estimate borders general 0 0 0"), Lines{});
    EXPECT_FALSE(workspace().fileListForm.Visible());
    const WordBorders& w = *a.borders[0];
    EXPECT_TRUE(w.loaded);
    // The history starts with the detector method 2.
    EXPECT_EQ(AsUtf8(w.history).rfind(AsUtf8("детектор пауз: 2. "), 0), 0u);

    // Method 3 is refused, and then 2 is set back.
    Run("set borderdetect detectmean 3");
    EXPECT_EQ(Fail("estimate borders general 0 0 0"),
              AsUtf8("PauseDetector: индекс метода говорит о мистическом алгоритме детекции?"));
    Run("set borderdetect detectmean 2");

    // The second file has no energy contour; the third has one crossing
    // contour, so the detector is pointed at it.
    Run("set borderdetect zindex 0");
    // a gets borders index 1 after w, and b fails on the energy index because it has no energy
    // object.
    EXPECT_EQ(Enter("multiestimate borders general 0"),
              Utf8({"параметры корректны.",
                    ">create borders in speechfile 0 0 a_borders",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    ">estimate borders general 0 0 1",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    ">create borders in speechfile 0 1 b_borders",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    ">estimate borders general 0 1 0",
                    "параметры корректны.",
                    "что-то не вышло",
                    "PauseDetector: неверный индекс объекта энергии",
                    ">",
                    ">create borders in speechfile 0 2 c_borders",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    ">estimate borders general 0 2 0",
                    "параметры корректны.",
                    "команда выполнена",
                    ">",
                    "рассчитаны границы слов у 3 файлов",
                    "команда выполнена"}));
    // Both batch results equal w. For c this holds because its crossing contour at 0 equals a's at
    // 1 and its energy was made the same way.
    EXPECT_EQ(a.borders[1]->wordBorders, w.wordBorders);
    EXPECT_EQ(c.borders[0]->wordBorders, w.wordBorders);

    // An empty list gives counts of 0 for both general batches.
    Run("create speechlist empty");
    EXPECT_EQ(Run("multiinterval param compute 1"),
              Utf8({"рассчитано ср.число пересечений 0 у 0 файлов"}));
    EXPECT_EQ(Run("multiestimate borders general 1"), Utf8({"рассчитаны границы слов у 0 файлов"}));
}

TEST_F(SpeechCommandsTest, ZeroComputeTypes) {
    // The numbers listed are the values that computemean and detectmean took above.
    EXPECT_EQ(Run("zerocomputetypes"),
              Utf8({"способы вычисления пересечения уровня:", "1. вычисление пересечений с 0",
                    "2. вычисление с пересечения с замеренным положительным максимумом на "
                    "шуме"}));
}

// Every object of the kind goes, the highest index of each file first; the
// closing line counts the dismissed objects.
TEST_F(SpeechCommandsTest, DismissalBatches) {
    Run("create speechlist l");
    Run("create speechfile in speechlist 0 a");
    Run("create speechfile in speechlist 0 b");
    // File a gets three diff objects and b none. a gets one spectrum and b two, and only b gets a
    // feature object.
    for (const char* name : {"d0", "d1", "d2"})
        Run(std::string("create diff in speechfile 0 0 ") + name);
    Run("create spectrum in speechfile 0 0 s");
    Run("create spectrum in speechfile 0 1 s");
    Run("create spectrum in speechfile 0 1 s");
    Run("create feature in speechfile 0 1 f");

    // Going from the highest index down keeps the lower indices valid; dismissing 0 first would
    // move the others down, and index 2 would no longer exist. The count of 3 is the number of
    // objects dismissed, all from file a.
    EXPECT_EQ(
        Enter("multidismiss diff 0"),
        Utf8({"параметры корректны.", ">dismiss diff from speechfile 0 0 2", "параметры корректны.",
              "команда выполнена", ">", ">dismiss diff from speechfile 0 0 1",
              "параметры корректны.", "команда выполнена", ">",
              ">dismiss diff from speechfile 0 0 0", "параметры корректны.", "команда выполнена",
              ">", "удалены объекты дифф. отсчетов у 3 файлов", "команда выполнена"}));
    // a's one spectrum goes first, then b's two, from 1 down to 0.
    EXPECT_EQ(Enter("multidismiss spectrum 0"),
              Utf8({"параметры корректны.", ">dismiss spectrum from speechfile 0 0 0",
                    "параметры корректны.", "команда выполнена", ">",
                    ">dismiss spectrum from speechfile 0 1 1", "параметры корректны.",
                    "команда выполнена", ">", ">dismiss spectrum from speechfile 0 1 0",
                    "параметры корректны.", "команда выполнена", ">",
                    "удалены объекты спектров у 3 файлов", "команда выполнена"}));
    // Only b has a feature object.
    EXPECT_EQ(Enter("multidismiss feature 0"),
              Utf8({"параметры корректны.", ">dismiss feature from speechfile 0 1 0",
                    "параметры корректны.", "команда выполнена", ">",
                    "удалены объекты ВП у 1 файлов", "команда выполнена"}));
    // Every object of the three kinds is gone from both files.
    for (const auto& file : List(0).files)
        EXPECT_TRUE(file->diffs.empty() && file->spectra.empty() && file->features.empty());

    // Nothing left to dismiss: nothing is typed.
    EXPECT_EQ(Run("multidismiss diff 0"), Utf8({"удалены объекты дифф. отсчетов у 0 файлов"}));
    EXPECT_EQ(Run("multidismiss spectrum 0"), Utf8({"удалены объекты спектров у 0 файлов"}));
    EXPECT_EQ(Run("multidismiss feature 0"), Utf8({"удалены объекты ВП у 0 файлов"}));
    // A list index of 1 or -1 is refused with the list message.
    for (const char* line :
         {"multidismiss diff 1", "multidismiss spectrum -1", "multidismiss feature 1"})
        EXPECT_EQ(Fail(line), AsUtf8("неправильный индекс списка")) << line;
}

}  // namespace
