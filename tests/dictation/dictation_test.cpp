// "build speech base" with its speaker and dictation forms, driven by a
// scripted user; the microphone records from a WAV of spoken words through
// the file capture device.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console/progress_window.h"
#include "diagrams/diagram_session.h"
#include "platform/cp1251.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/temp_dir.h"
#include "speechbase/dictation_forms.h"
#include "speechbase/speech_base.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_modal.h"

namespace {

using Box = RecordedMessageBoxes::Box;
using Bytes = std::vector<std::uint8_t>;

// What a shell command prints.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, read);
        pclose(pipe);
    }
    return out;
}

// The PCM of a WAV as sox reads it.
Bytes Pcm(const std::string& wav) {
    const std::string out = Output("sox '" + wav + "' -t s16 - 2>/dev/null");
    return {out.begin(), out.end()};
}

const std::string kThanks = "Спасибо за вашу работу!";
const std::string kDirectoryFailure =
    "не удается создать директорию, проверьте доступность на запись\n"
    "возможно, директория уже существует - удалите";

class DictationTest : public DiagramSessionTest {
  protected:
    DictationTest() {
        Workspace& w = bench.workspace;
        w.messageBoxes = &boxes;
        w.modalShows = &modal;
        w.fileDialogs = &dialogs;
        Run("create sdictlist d");
        Run("create sdict in sdictlist 0 числа");
        Run("create sdictorlist s");
        Run("create sdictor in sdictorlist 0 x");
        for (const char* word : {"один", "два", "три"}) Dict().words[word];
        // No capture device unless a test feeds one.
        Feed(folder / "missing.wav", "instant");
    }
    ~DictationTest() override { unsetenv("TAMR_AUDIO"); }

    void Feed(const std::string& wav, const std::string& pace) {
        setenv("TAMR_AUDIO", ("file:in=" + wav + ",pace=" + pace).c_str(), 1);
    }

    SpeechBaseDict& Dict() { return *bench.workspace.speechDictLists[0]->dicts[0]; }
    SpeechBaseDictor& Speaker() { return *bench.workspace.speakerLists[0]->speakers[0]; }
    TDictorForm& DictorForm() { return *bench.workspace.dictorForm; }
    TDicForm& DicForm() { return *bench.workspace.dicForm; }
    SpeechFileList& Recorded() { return *bench.workspace.speechFileLists.at(0); }

    // The speaker form filled with a surname and the nickname, Next pressed
    // with the base folder chosen.
    void RegisterAs(const std::string& nickname) {
        modal.On("DictorForm", [this, nickname](ui::Form&) {
            DictorForm().SurnameEdit.UserType("Иванов");
            DictorForm().PseudonymeEdit.UserType(nickname);
            dialogs.Answer({folder.Path()});
            DictorForm().Next.Click();
        });
    }

    // The console lines from `mark` on, in UTF-8.
    std::vector<std::string> ConsoleFrom(std::size_t mark) {
        return AsUtf8(LinesFrom(bench.workspace.console.Console.Lines(), mark));
    }

    RecordedMessageBoxes boxes;
    ScriptedModalShows modal;
    ScriptedFileDialogs dialogs;
    TempDir folder;
};

// Repeat count 2, three words: six takes of the spoken words become six
// WAV files with their attach files in the speaker's directory inside the
// chosen folder, each take's data what the microphone captured, in order.
TEST_F(DictationTest, SixTakesOfThreeWordsBecomeSixWavFiles) {
    const std::string spoken = folder / "spoken.wav";
    ASSERT_EQ(std::system(("espeak-ng -v ru -w '" + folder / "raw.wav" +
                           "' 'один два три один два три' && sox '" + folder / "raw.wav" +
                           "' -r 22050 -b 16 -c 1 '" + spoken + "'")
                              .c_str()),
              0);
    const Bytes fed = Pcm(spoken);
    ASSERT_GT(fed.size(), 44100u);
    Feed(spoken, "realtime");
    // Each take lasts a sixth of the words; the last one runs past their end.
    const auto take = std::chrono::microseconds(fed.size() * 1'000'000 / 44100 / 6);

    std::vector<std::string> wordsShown;
    int takes = 0;
    modal.On("DicForm", [&](ui::Form& form) {
        while (form.Visible()) {
            wordsShown.push_back(DicForm().WordL.Caption());
            EXPECT_FALSE(DicForm().Next.Enabled());
            DicForm().Record.Click();
            EXPECT_EQ(DicForm().Record.Caption(), "Стоп");
            std::this_thread::sleep_for(++takes == 6 ? take + std::chrono::seconds(1) : take);
            DicForm().Record.Click();
            EXPECT_EQ(DicForm().Record.Caption(), "Запись");
            DicForm().Next.Click();
        }
    });
    RegisterAs("ivan petrov");
    const std::size_t mark = bench.workspace.console.Console.LineCount();
    Run("build speech base base 2 0 0 0 0");

    EXPECT_EQ(takes, 6);
    EXPECT_EQ(modal.shown, (std::vector<std::string>{"DictorForm", "DicForm"}));
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{kThanks, "Ввод базы закончен"}}));
    EXPECT_FALSE(DictorForm().Visible());
    EXPECT_FALSE(DicForm().Visible());
    EXPECT_EQ(Speaker().nickname, "ivan_petrov");
    EXPECT_EQ(Speaker().surname, "Иванов");
    EXPECT_EQ(Speaker().name, "Иванов_");
    EXPECT_EQ(Speaker().age, 14);
    EXPECT_EQ(Speaker().sex, "мужской");

    // Every word twice, numbered 1 then 0.
    const std::string directory = folder / ("ivan_petrov_" + Cp1251ToUtf8("числа"));
    std::vector<std::string> expected;
    for (const char* word : {"два", "один", "три"})
        for (const char* n : {"0", "1"})
            for (const char* extension : {".txt", ".wav"})
                expected.push_back(Cp1251ToUtf8(word) + n + "_ivan_petrov" + extension);
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        made.push_back(entry.path().filename().string());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, expected);

    // The takes, in the order recorded, hold the spoken words whole.
    ASSERT_EQ(Recorded().files.size(), 6u);
    Bytes joined;
    for (std::size_t i = 0; i < 6; ++i) {
        const SpeechFile& file = *Recorded().files[i];
        EXPECT_EQ(file.words, std::vector<std::string>{wordsShown[i]});
        EXPECT_EQ(file.dictor, "ivan_petrov");
        EXPECT_EQ(file.history, "надиктовано\n");
        const std::string wav = Cp1251ToUtf8(file.tag.attachedFile);
        for (const auto& [option, value] :
             {std::pair{"-r", "22050\n"}, {"-b", "16\n"}, {"-c", "1\n"}})
            EXPECT_EQ(Output("soxi " + std::string(option) + " '" + wav + "'"), value) << wav;
        const Bytes data = Pcm(wav);
        EXPECT_FALSE(data.empty()) << wav;
        EXPECT_EQ(data, file.rawBytes) << wav;
        joined.insert(joined.end(), data.begin(), data.end());
    }
    EXPECT_EQ(joined, fed);

    // The last take is drawn on the form's own picture, the diagram place 11.
    ui::Image& speech = DicForm().Speech;
    EXPECT_EQ(&speech, &bench.workspace.diaForm->GetDiagramPlace(11).image);
    int drawn = 0;
    for (int y = 0; y < speech.Height(); ++y)
        for (int x = 0; x < speech.Width(); ++x) drawn += At(speech, x, y) != 0xFFFFFF;
    EXPECT_GT(drawn, 0);

    // The lines the first take issued, echoed and run as typed commands.
    const std::string wav0 = Recorded().files[0]->tag.attachedFile;
    const std::vector<std::string> lines = ConsoleFrom(mark);
    const auto line = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), AsUtf8(text)) - lines.begin();
    };
    const std::vector<std::string> issued{
        ">create speechlist base",
        ">create speechfile in speechlist 0 " + wav0,
        ">convert speech  0 0 1 2",
        ">clean record ",
        ">diagram speech record 0 0",
        ">save speechfile 0 0 " + wav0,
        ">save attach simple 0 0",
        ">create speechfile in speechlist 0 " + Recorded().files[1]->tag.attachedFile,
    };
    for (std::size_t i = 1; i < issued.size(); ++i) {
        EXPECT_LT(line(issued[i - 1]), line(issued[i])) << AsUtf8(issued[i]);
        EXPECT_LT(line(issued[i]), static_cast<std::ptrdiff_t>(lines.size())) << AsUtf8(issued[i]);
    }
    EXPECT_EQ(lines.back(), ">");
}

// A name that would become a path outside the speaker's directory, or split
// a command line, is refused before anything is stored or created.
TEST_F(DictationTest, NamesThatAreNoFileNamePartAreRefused) {
    struct Case {
        std::string nickname;
        std::string dictName;
        std::string word;
        std::string refused;
    };
    const std::vector<Case> cases{
        {"a/b", "числа", "", "a/b"}, {"..", "числа", "", ".."},
        {"x", "a\\b", "", "a\\b"},   {"x", "..", "", ".."},
        {"x", "числа", ".", "."},    {"x", "числа", "да\tнет", "да\tнет"},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        Dict().name = c.dictName;
        if (!c.word.empty()) Dict().words[c.word];
        RegisterAs(c.nickname);
        Run("build speech base base 1 0 0 0 0");
        EXPECT_EQ(
            boxes.shown,
            (std::vector<Box>{{"не годится для имени файла: " + c.refused, "некорректный ввод"}}))
            << AsUtf8(c.refused);
        EXPECT_TRUE(folder.Entries().empty());
        EXPECT_EQ(Speaker().nickname, "");
        if (!c.word.empty()) Dict().words.erase(c.word);
    }
    EXPECT_TRUE(dialogs.folderCaptions.empty());
}

// The boxes offer the registered speakers' data. The two texts of missing
// fields; the form stays open and stores nothing.
TEST_F(DictationTest, MissingNamesOrNicknameKeepTheFormOpen) {
    Speaker().surname = "Орлов";
    Speaker().sex = "женский";
    modal.On("DictorForm", [this](ui::Form& form) {
        EXPECT_EQ(DictorForm().SurnameEdit.Items(), std::vector<std::string>{"Орлов"});
        EXPECT_EQ(DictorForm().GenderEdit.Items(),
                  (std::vector<std::string>{"мужской", "женский", "женский"}));
        EXPECT_EQ(DictorForm().SurnameEdit.Text(), "");
        DictorForm().Next.Click();
        DictorForm().PatronymicEdit.UserType("Петрович");
        DictorForm().Next.Click();
        EXPECT_TRUE(form.Visible());
    });
    Run("build speech base base 1 0 0 0 0");
    EXPECT_EQ(boxes.shown,
              (std::vector<Box>{{"хотя бы одно поле должно быть заполнено", "некорректный ввод"},
                                {"поле псевдонима заполняется обязательно", "некорректный ввод"}}));
    EXPECT_EQ(Speaker().patronymic, "");
    EXPECT_EQ(Speaker().surname, "Орлов");
    EXPECT_TRUE(Recorded().files.empty());
}

// A dictation form that the screen does not show fails the command with the
// show's text, not in the speaker form's "ошибка" box, and a second
// dictation runs as usual.
TEST_F(DictationTest, ADictationFormNotOnScreenFailsTheCommand) {
    Feed(std::string(TAMR_TEST_DATA) + "/speech/speech16.wav", "instant");
    RegisterAs("petr");
    modal.On("DicForm", [](ui::Form& form) {
        form.Hide();
        throw ui::NotOnScreen(form.Caption());
    });
    EXPECT_EQ(Fail("build speech base b 1 0 0 0 0"),
              AsUtf8("не удается показать окно \"Диктовка базы\""));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(DictorForm().Visible());

    modal.On("DicForm", [](ui::Form& form) { form.Close(); });
    RegisterAs("sidor");
    Run("build speech base c 1 0 0 0 0");
    EXPECT_EQ(modal.shown,
              (std::vector<std::string>{"DictorForm", "DicForm", "DictorForm", "DicForm"}));
}

// The checks of "build speech base", in their order, change nothing.
TEST_F(DictationTest, CommandChecksItsIndicesAndCount) {
    EXPECT_EQ(Fail("build speech base b 1 0 0 1 0"), AsUtf8("неверный индекс списка словарей"));
    EXPECT_EQ(Fail("build speech base b 1 0 0 0 1"), AsUtf8("неверный индекс словаря РБД"));
    EXPECT_EQ(Fail("build speech base b 1 1 0 0 0"), AsUtf8("неверный индекс списка дикторов"));
    EXPECT_EQ(Fail("build speech base b 1 0 -1 0 0"), AsUtf8("неверный индекс диктора"));
    EXPECT_EQ(Fail("build speech base b -1 0 0 0 0"), AsUtf8("неверное число повторений"));
    EXPECT_TRUE(bench.workspace.speechFileLists.empty());
    EXPECT_TRUE(modal.shown.empty());
}

// A second registration of the same speaker and dictionary meets its
// directory: the "ошибка" box, the speaker's data stored, no dictation. A
// dictation with nothing to say ends at once with the closing message.
TEST_F(DictationTest, ExistingDirectoryAndNothingToSay) {
    RegisterAs("petr");
    Run("build speech base first 0 0 0 0 0");
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{kThanks, "Ввод базы закончен"}}));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"petr_" + Cp1251ToUtf8("числа")});

    boxes.shown.clear();
    Speaker().nickname.clear();
    RegisterAs("petr");
    Run("build speech base second 1 0 0 0 0");
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{kDirectoryFailure, "ошибка"}}));
    EXPECT_EQ(Speaker().nickname, "petr");
    // The closing message came while the dictation form was being shown:
    // its show ended there.
    EXPECT_EQ(modal.shown, (std::vector<std::string>{"DictorForm", "DicForm", "DictorForm"}));
    EXPECT_TRUE(bench.workspace.speechFileLists.at(1)->files.empty());

    // An empty dictionary, whatever the count.
    boxes.shown.clear();
    Dict().words.clear();
    RegisterAs("sidor");
    Run("build speech base third 3 0 0 0 0");
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{kThanks, "Ввод базы закончен"}}));
    EXPECT_TRUE(bench.workspace.speechFileLists.at(2)->files.empty());
}

// A dictation left while recording leaves no trace in the next one: its
// first Record starts a take, and only the next dictation's words are asked.
TEST_F(DictationTest, NextDictationStartsAfresh) {
    const std::string tone = folder / "tone.wav";
    ASSERT_EQ(std::system(("sox -n -r 22050 -b 16 -c 1 '" + tone + "' synth 0.3 sine 440").c_str()),
              0);
    Feed(tone, "instant");
    modal.On("DicForm", [this](ui::Form&) {
        DicForm().Record.Click();
        DicForm().FinishButton.Click();
    });
    RegisterAs("first");
    Run("build speech base one 1 0 0 0 0");
    EXPECT_TRUE(boxes.shown.empty());

    int takes = 0;
    modal.On("DicForm", [&](ui::Form& form) {
        while (form.Visible()) {
            DicForm().Record.Click();
            EXPECT_EQ(DicForm().Record.Caption(), "Стоп");
            DicForm().Record.Click();
            ++takes;
            DicForm().Next.Click();
        }
    });
    RegisterAs("second");
    Run("build speech base two 1 0 0 0 0");
    EXPECT_EQ(takes, 3);
    EXPECT_EQ(bench.workspace.speechFileLists.at(1)->files.size(), 3u);
}

// Play sounds the saved take's WAV file through the player; before the
// take is saved there is no file to play.
TEST_F(DictationTest, PlaySoundsTheSavedTake) {
    const std::string tone = folder / "tone.wav";
    const std::string played = folder / "played.wav";
    ASSERT_EQ(std::system(("sox -n -r 22050 -b 16 -c 1 '" + tone + "' synth 0.3 sine 440").c_str()),
              0);
    setenv("TAMR_AUDIO", ("file:in=" + tone + ",out=" + played + ",pace=instant").c_str(), 1);
    Dict().words.clear();
    Dict().words["один"];
    Bytes take;
    modal.On("DicForm", [&](ui::Form&) {
        DicForm().Play.Click();
        EXPECT_EQ(boxes.shown.size(), 1u);
        DicForm().Record.Click();
        DicForm().Record.Click();
        const auto& recorded = Recorded().files.at(0)->rawBytes;
        take.assign(recorded.begin(), recorded.end());
        DicForm().Play.Click();
        // The player sounds the take while the console goes on.
        for (int wait = 0; wait < 100 && Pcm(played) != take; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        DicForm().FinishButton.Click();
    });
    RegisterAs("player");
    Run("build speech base base 1 0 0 0 0");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "ошибка");
    EXPECT_EQ(take, Pcm(tone));
    EXPECT_EQ(Pcm(played), take);
}

// The commands that a take issues run inside "build speech base", yet each
// hides the progress window at its end, as a typed command does.
TEST_F(DictationTest, ATakeLeavesNoProgressWindow) {
    const std::string tone = folder / "tone.wav";
    ASSERT_EQ(std::system(("sox -n -r 22050 -b 16 -c 1 '" + tone + "' synth 0.3 sine 440").c_str()),
              0);
    Feed(tone, "instant");
    Dict().words.clear();
    Dict().words["один"];
    TProgress& progress = bench.workspace.progress;
    int shows = 0;
    const int token = progress.Subscribe([&](ui::Control&, ui::Change change) {
        if (change == ui::Change::Visibility && progress.Visible()) ++shows;
    });
    bool shownAfterTake = true;
    modal.On("DicForm", [&](ui::Form&) {
        DicForm().Record.Click();
        DicForm().Record.Click();
        shownAfterTake = progress.Visible();
        DicForm().FinishButton.Click();
    });
    RegisterAs("taker");
    Run("build speech base base 1 0 0 0 0");
    progress.Unsubscribe(token);
    EXPECT_GT(shows, 0);
    EXPECT_FALSE(shownAfterTake);
    EXPECT_FALSE(progress.Visible());
}

// Without a capture device the microphone's text shows in the "ошибка" box;
// the program goes on and Finish ends the dictation.
TEST_F(DictationTest, MissingMicrophoneShowsInTheErrorBox) {
    modal.On("DicForm", [this](ui::Form& form) {
        EXPECT_TRUE(form.Visible());
        DicForm().Record.Click();
        EXPECT_EQ(DicForm().Record.Caption(), "Запись");
        DicForm().FinishButton.Click();
    });
    RegisterAs("nobody");
    Run("build speech base base 1 0 0 0 0");
    const Box noDevice{"не получается открыть устройство ввода звука по умолчанию", "ошибка"};
    EXPECT_EQ(boxes.shown, (std::vector<Box>{noDevice, noDevice}));
    EXPECT_FALSE(DictorForm().Visible());
    EXPECT_FALSE(DicForm().Visible());
    EXPECT_EQ(Recorded().files.size(), 1u);
}

}  // namespace
