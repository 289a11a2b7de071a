// The recogniser's main window as a form model, driven headless: the sink
// that puts the engine's state on the controls, the handlers of the buttons,
// menus and settings edits, and a dictation through the file-fed microphone.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp1251.h"
#include "recogniser/main_form.h"
#include "speech/temp_dir.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_modal.h"
#include "ui/qt/image_canvas.h"
#include "ui_qt/qt_support.h"

namespace {

// The trace pictures are drawn on the Qt canvas, as in the program.
bool InstallCanvas() {
    // Returning a value lets the `canvas` member initialiser run this before any other fixture
    // member is built.
    TestApplication();
    ui::qt::InstallImageCanvas();
    return true;
}

// The environment variable of the sound devices for one test.
class AudioSetting {
  public:
    // The third argument 1 overwrites any existing value; the destructor removes the variable, so
    // later tests run without it.
    explicit AudioSetting(const std::string& value) { setenv("TAMR_AUDIO", value.c_str(), 1); }
    ~AudioSetting() { unsetenv("TAMR_AUDIO"); }
};

class WindowTest : public ::testing::Test {
  protected:
    // The scripted modal, file-dialog and message-box fakes are attached before any test clicks.
    // The subscription records every change of the message field's caption, in order, into
    // messages.
    WindowTest() {
        form->modalShows = &modal;
        form->fileDialogs = &dialogs;
        form->messageBoxes = &boxes;
        form->Msg.Subscribe([this](ui::Control&, ui::Change) { messages.push_back(form->Msg.Caption()); });
    }

    // Tests read the engine's fields and set its state through this reference directly, bypassing
    // the buttons.
    Engine& engine() { return form->Recogniser(); }

    // Forgets the messages shown so far; the field is emptied so that the
    // next message shows as a change even when it repeats the last one.
    void ForgetMessages() {
        engine().ShowMessageText("");
        messages.clear();
    }

    // The run buttons whose glyph stands right of the caption.
    std::vector<std::string> Marked() {
        std::vector<std::string> names;
        // Tests expect this to hold at most one name, the button of the current state.
        for (const ui::Button* button : form->RunButtons())
            if (button->GlyphRight()) names.push_back(button->Name());
        return names;
    }

    // Runs the updates the capture thread queues until the window shows
    // state 1 again and the word list of the stopped run, which comes last;
    // false after a minute without it.
    bool PumpUntilStopped() {
        // RunPosted runs the capture thread's queued updates on this thread; all three conditions
        // must hold at once, since the word list is updated last.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < limit) {
            application.RunPosted();
            if (engine().recogniserState == 1 && form->State.Caption() == "остановлено" &&
                form->WordList.Items() == engine().PatternWords())
                return true;
            // Sleeps briefly so the loop does not spin while the capture thread works.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Declared first so the canvas is installed before form is constructed; members initialise in
    // declaration order.
    bool canvas = InstallCanvas();
    ui::Application application;
    ScriptedModalShows modal;
    ScriptedFileDialogs dialogs;
    RecordedMessageBoxes boxes;
    // Held by pointer so the close test can destroy the form while the application lives. Being
    // declared last, it is also destroyed before the fakes it points to.
    std::unique_ptr<TMainForm> form = std::make_unique<TMainForm>(application);
    std::vector<std::string> messages;  // the message field's texts, in order
};

TEST_F(WindowTest, FreshStartShowsTheStartSettingsAndState) {
    EXPECT_EQ(form->Caption(), "Ardemar");
    EXPECT_EQ(form->State.Caption(), "остановлено");
    EXPECT_EQ(form->Msg.Caption(), "нет");
    EXPECT_TRUE(form->WordList.Items().empty());
    EXPECT_EQ(Marked(), std::vector<std::string>{"StopRec"});
    // The start values of every settings edit, as text.
    const std::vector<std::pair<const ui::Edit*, std::string>> shown = {
        {&form->BufAEdit, "256"},   {&form->TreshEdit, "5"},      {&form->ZTreshEdit, "30"},
        {&form->ExtendEdit, "2"},   {&form->MinWLenEdit, "5512"}, {&form->MaxPLenEdit, "4410"},
        {&form->FVStepEdit, "220"}, {&form->CEdit, "25"},         {&form->RejectT, "1"},
        {&form->BVariEdit, "200"}};
    for (const auto& [edit, text] : shown) EXPECT_EQ(edit->Text(), text) << edit->Name();
    EXPECT_EQ(form->DetectMeanBox.Text(), "детектор DEEZ");
    EXPECT_EQ(form->DetectMeanBox.Items()[1], "детектор EZ, вариант 2 ");
    ASSERT_EQ(form->Pager.Pages().size(), 2u);
    EXPECT_EQ(form->Pager.Pages()[0].caption, "Операции");
    EXPECT_EQ(form->Pager.Pages()[1].caption, "Настройки");
}

TEST_F(WindowTest, EachStateMarksItsOneRunButton) {
    struct Case {
        int state;
        bool replacing;
        const char* marked;  // null: none
    };
    // replacePattern decides whether states 13 and 14 mark ChRepPBtn or ChAddPBtn; states 7 and 20
    // mark no button.
    const Case cases[] = {
        {1, false, "StopRec"},        {2, false, "StartRec"},       {3, false, "StartRec"},
        {5, false, "StartRec"},       {4, false, "PatternButton"},  {6, false, "PatternButton"},
        {8, false, "RecFileBtn"},     {9, false, "RecFileBtn"},     {10, false, "RecFileBtn"},
        {11, false, "StudyButton"},   {12, false, "StudyButton"},   {13, false, "ChAddPBtn"},
        {14, false, "ChAddPBtn"},     {13, true, "ChRepPBtn"},      {14, true, "ChRepPBtn"},
        {15, false, "BTestBtn"},      {16, false, "BTestBtn"},      {17, false, "RAccTestBtn"},
        {18, false, "RAccTestBtn"},   {19, false, "RAccTestBtn"},   {7, false, nullptr},
        {20, false, nullptr},
    };
    for (const Case& c : cases) {
        // Set before SetState, so the marking that the state change draws sees it.
        engine().replacePattern = c.replacing ? 1 : 0;
        engine().SetState(static_cast<std::uint8_t>(c.state));
        const std::vector<std::string> expected =
            c.marked ? std::vector<std::string>{c.marked} : std::vector<std::string>{};
        EXPECT_EQ(Marked(), expected) << "state " << c.state;
    }
    engine().replacePattern = 1;
    engine().SetState(13);
    EXPECT_EQ(form->State.Caption(), "замена эталона: оценка шума");
    // Returns the engine to the stopped state.
    engine().SetState(1);
}

TEST_F(WindowTest, SettingsEditsCommitOrRefuseTheirText) {
    struct Case {
        ui::Edit* edit;
        const char* typed;
        const char* shown;  // what the edit shows after the commit
        bool refused;
    };
    // Order matters: the refused TreshEdit and CEdit rows expect "7.25" and "30" because earlier
    // rows committed them. A comma counts as a decimal point. Integer fields truncate, so "220,9"
    // gives 220, and "-0,5" in ExtendEdit shows 0. Texts such as "5,5,5", "1e3" or "," are refused
    // and keep the previous text.
    const Case cases[] = {
        {&form->FVStepEdit, "220,9", "220", false},  {&form->ZTreshEdit, "31.7", "31", false},
        {&form->ExtendEdit, "-0,5", "0", false},      {&form->TreshEdit, "7,25", "7.25", false},
        {&form->RejectT, "0.5", "0.5", false},        {&form->CEdit, "30", "30", false},
        {&form->BufAEdit, "12.5", "256", true},       {&form->BufAEdit, "70000", "256", true},
        {&form->FVStepEdit, "abc", "220", true},      {&form->MinWLenEdit, "", "5512", true},
        {&form->TreshEdit, "5,5,5", "7.25", true},    {&form->CEdit, "1e3", "30", true},
        {&form->ZTreshEdit, ",", "31", true},
    };
    for (const Case& c : cases) {
        // Clears the messages per case, so a refusal is judged by this case's messages alone.
        ForgetMessages();
        c.edit->SetText(c.typed);
        c.edit->Exit();
        EXPECT_EQ(c.edit->Text(), c.shown) << c.edit->Name() << " " << c.typed;
        EXPECT_EQ(!messages.empty(), c.refused) << c.edit->Name() << " " << c.typed;
    }
    form->BufAEdit.SetText("12.5");
    form->BufAEdit.Exit();
    EXPECT_EQ(form->Msg.Caption(), "incorrect number: 12.5");

    // The next state change takes the committed values.
    engine().SetState(1);
    EXPECT_EQ(engine().settings.FRAME_STEP, 220);
    EXPECT_EQ(engine().settings.ZERO_CROSS_TRESHOLD, 31);
    EXPECT_EQ(engine().settings.BORDER_EXTEND, 0);
    EXPECT_FLOAT_EQ(engine().settings.SUM_TRESHOLD, 7.25f);
    EXPECT_FLOAT_EQ(engine().settings.REJECT_TRESHOLD, 0.5f);
    // CEdit feeds both REAL_BORDER and PATTERN_BORDER.
    EXPECT_EQ(engine().settings.REAL_BORDER, 30);
    EXPECT_EQ(engine().settings.PATTERN_BORDER, 30);
    // Still 256, because both BufAEdit entries were refused.
    EXPECT_EQ(engine().settings.BUF_A_LEN, 256);

    // Index 0 of the detector box maps to detectmean 1.
    form->DetectMeanBox.UserSelect(0);
    engine().SetState(1);
    EXPECT_EQ(engine().settings.detectmean, 1);
}

TEST_F(WindowTest, SettingsFileSavedAndLoadedThroughTheMenu) {
    TempDir dir;
    form->RejectT.SetText("0,75");
    form->RejectT.Exit();
    engine().SetState(1);
    // The dialog answers "s.cfg", but the file checked next is "s.txt": the save writes under a
    // .txt extension.
    dialogs.Answer({dir / "s.cfg"});
    form->N7.Click();
    ASSERT_TRUE(std::filesystem::exists(dir / "s.txt"));

    // Changes the value so that the load is seen to restore 0.75, shown with a dot.
    form->RejectT.SetText("2");
    form->RejectT.Exit();
    dialogs.Answer({dir / "s.txt"});
    form->N8.Click();
    EXPECT_EQ(form->RejectT.Text(), "0.75");
    EXPECT_EQ(form->State.Caption(), "остановлено");
    ASSERT_EQ(dialogs.saved.size(), 1u);
    EXPECT_EQ(dialogs.saved[0].filterText, "файл настроек (*.txt)");
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0].filterText, "файлы настроек (*.txt)");

    // A failure of the handler ends in the message field.
    dialogs.Answer({dir / "no/such/folder/s.txt"});
    form->N7.Click();
    // rfind with position 0 returns 0 only when the caption starts with the write-failure text.
    EXPECT_EQ(form->Msg.Caption().rfind("операция записи провалилась", 0), 0u)
        << form->Msg.Caption();
}

TEST_F(WindowTest, ListeningButtonsInTheWrongStateDoNothing) {
    // No device is there: a start would show its failure.
    AudioSetting audio("none");
    ForgetMessages();
    form->StopRec.Click();
    EXPECT_EQ(form->State.Caption(), "остановлено");
    EXPECT_TRUE(messages.empty());

    // State 3 is set directly to stand for a recognition run that is on; StartRec leaves it, and
    // StopRec ends it.
    engine().SetState(3);
    form->StartRec.Click();
    EXPECT_EQ(form->State.Caption(), "распознавание");
    EXPECT_TRUE(messages.empty());

    form->StopRec.Click();
    EXPECT_EQ(form->State.Caption(), "остановлено");
}

TEST_F(WindowTest, ListeningWithoutADeviceSaysSo) {
    AudioSetting audio("none");
    form->StartRec.Click();
    EXPECT_EQ(form->Msg.Caption(), "не получается открыть устройство ввода звука по умолчанию");
    EXPECT_EQ(form->State.Caption(), "остановлено");
    // After the failed open, the window stays stopped, with StopRec marked.
    EXPECT_EQ(Marked(), std::vector<std::string>{"StopRec"});
}

TEST_F(WindowTest, RunButtonsRefuseWhileARunIsOn) {
    engine().SetState(3);
    // Each of the six run buttons, and the N4 menu entry after them, gives the same single message
    // while state 3 is on.
    for (ui::Button* button : {&form->PatternButton, &form->RecFileBtn, &form->StudyButton,
                               &form->ChAddPBtn, &form->BTestBtn, &form->RAccTestBtn}) {
        ForgetMessages();
        button->Click();
        EXPECT_EQ(messages, std::vector<std::string>{"остановите текущий процесс сперва"})
            << button->Name();
    }
    // No refused button got as far as a dialog or a modal form.
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_TRUE(modal.shown.empty());
    ForgetMessages();
    form->N4.Click();
    EXPECT_EQ(messages, std::vector<std::string>{"остановите текущий процесс сперва"});
    engine().SetState(1);
}

TEST_F(WindowTest, FileRunsThroughTheButtonsFillTheWindow) {
    const std::string words = std::string(TAMR_TEST_DATA) + "/recogniser/words/";
    // The answer holds three files for one multi-select dialog; the word list keeps their order
    // and the repeated word.
    dialogs.Answer({words + "один0.wav", words + "два0.wav", words + "один1.wav"});
    form->PatternButton.Click();
    EXPECT_EQ(form->Msg.Caption(), "загрузка окончена");
    EXPECT_EQ(form->WordList.Items(), (std::vector<std::string>{"один", "два", "один"}));

    dialogs.Answer({words + "два1.wav"});
    form->RecFileBtn.Click();
    EXPECT_EQ(form->Msg.Caption(), "два");
    ASSERT_FALSE(form->HypMemo.Lines().empty());
    EXPECT_EQ(form->State.Caption(), "остановлено");
    // The word's trace diagrams reached both images.
    for (ui::Image* image : {&form->Image1, &form->Image2}) {
        ASSERT_TRUE(image->HasPicture()) << image->Name();
        std::set<ui::Canvas::Colour> colours;
        // Scans the middle row; more than one colour means something was drawn on the background.
        for (int x = 0; x < image->Width(); ++x)
            colours.insert(image->Picture().Pixel(x, image->Height() / 2));
        EXPECT_GT(colours.size(), 1u) << image->Name();
    }
    // Two dialogs opened, one for the patterns and one for the file to recognise.
    ASSERT_EQ(dialogs.opened.size(), 2u);
    EXPECT_EQ(dialogs.opened[0].filterText, "звукозаписи (*.wav)");
    EXPECT_TRUE(dialogs.opened[0].multiSelect);

    form->RAccTestBtn.Click();
    EXPECT_EQ(form->Msg.Caption(), "тест завершен");
    ASSERT_FALSE(form->StatisticOut.Lines().empty());
    EXPECT_EQ(form->StatisticOut.Lines()[0], "Тест качества распознавания завершен");

    // A cancelled dialog starts nothing.
    ForgetMessages();
    // No answer is queued for this dialog.
    form->RecFileBtn.Click();
    EXPECT_TRUE(messages.empty());
}

// A file run lets the window process its events at every state change;
// "Остановка" pressed then ends the run instead of being overtaken by the
// state being entered.
TEST_F(WindowTest, StopPressedDuringAFileRunEndsIt) {
    const std::string words = std::string(TAMR_TEST_DATA) + "/recogniser/words/";
    dialogs.Answer({words + "один0.wav", words + "два0.wav", words + "один1.wav"});
    form->PatternButton.Click();
    ASSERT_EQ(engine().patternCount, 3);

    std::vector<std::string> statesAtStop;
    // The pump runs whenever the window processes events during the run. It clicks StopRec once,
    // at the first state other than 1, and records that state's caption.
    application.SetEventPump([&] {
        if (statesAtStop.empty() && engine().recogniserState != 1) {
            statesAtStop.push_back(form->State.Caption());
            form->StopRec.Click();
        }
    });
    form->RAccTestBtn.Click();
    // Removed so that later event processing does not run the hook.
    application.SetEventPump(nullptr);
    EXPECT_EQ(statesAtStop, std::vector<std::string>{"тест качества: оценка шума"});
    EXPECT_EQ(form->Msg.Caption(), "тест прерван");
    EXPECT_EQ(form->State.Caption(), "остановлено");
    EXPECT_EQ(engine().recogniserState, 1);
}

// "Добавление" pressed while a file run is still on is refused; the word
// typed for it is no pattern's word.
TEST_F(WindowTest, AddingRefusedDuringAFileRunLeavesThePatternWords) {
    const std::string words = std::string(TAMR_TEST_DATA) + "/recogniser/words/";
    dialogs.Answer({words + "один0.wav", words + "два0.wav"});
    form->PatternButton.Click();
    ASSERT_EQ(engine().patternCount, 2);

    // Types the word and presses Enter (character 13) to confirm the entry form.
    modal.On(form->EnterWordForm.Name(), [this](ui::Form&) {
        form->EnterWordForm.WordEdit.SetText("три");
        char enter = 13;
        form->EnterWordForm.WordEditKeyPress(enter);
    });
    bool pressed = false;
    // The file run's final change to state 1 comes while it is still on, so the click lands inside
    // the run and is refused.
    application.SetEventPump([&] {
        // The run's last state change, to 1, while its file run is on.
        if (!pressed && engine().recogniserState == 1) {
            pressed = true;
            ForgetMessages();
            form->ChAddPBtn.Click();
        }
    });
    dialogs.Answer({words + "один1.wav"});
    form->RecFileBtn.Click();
    application.SetEventPump(nullptr);
    ASSERT_TRUE(pressed);
    EXPECT_NE(std::find(messages.begin(), messages.end(), "остановите текущий процесс сперва"),
              messages.end());
    EXPECT_EQ(engine().patternCount, 2);
    // Slot 2, where a third pattern would go, stays empty.
    EXPECT_EQ(engine().speechLoader.slotWords[2], "");
    EXPECT_EQ(engine().speechLoader.patternWordSet, (std::set<std::string>{"один", "два"}));
}

TEST_F(WindowTest, MenuEntriesWithNothingToWorkOn) {
    struct Case {
        ui::MenuItem* entry;
        std::vector<std::string> shown;
    };
    // N9 with nothing selected and N10 with no bordered pattern each show a message. N6 with an
    // empty list shows nothing, and N8 with no queued answer is cancelled.
    const Case cases[] = {
        {&form->N9, {"не выделено ничего"}},
        {&form->N10, {"нет эталона с границами на диаграмме"}},
        {&form->N6, {}},
        {&form->N8, {}},  // the dialog is cancelled
    };
    for (const Case& c : cases) {
        ForgetMessages();
        c.entry->Click();
        EXPECT_EQ(messages, c.shown) << c.entry->Caption();
    }
    EXPECT_EQ(form->State.Caption(), "остановлено");
    EXPECT_FALSE(application.TerminateRequested());
    // N2 requests the application's termination.
    form->N2.Click();
    EXPECT_TRUE(application.TerminateRequested());
}

TEST_F(WindowTest, WordEntryClosedWithoutAWordStartsNothing) {
    AudioSetting audio("none");
    ForgetMessages();
    // No script is registered for the entry form, so it closes without a word.
    form->ChAddPBtn.Click();
    EXPECT_EQ(modal.shown, std::vector<std::string>{form->EnterWordForm.Name()});
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(form->State.Caption(), "остановлено");

    // "Изменение" without a selected word shows nothing at all.
    form->ChRepPBtn.Click();
    // The count stays at one: ChRepPBtn with nothing selected does not open the entry form.
    EXPECT_EQ(modal.shown.size(), 1u);
}

TEST_F(WindowTest, DictationThroughTheWindow) {
    const std::string recording =
        std::string(TAMR_TEST_DATA) + "/recogniser/dictation/da_net_da.wav";
    if (!std::filesystem::exists(recording)) GTEST_SKIP() << "no recording " << recording;
    // pace=instant feeds the file without waiting in real time.
    AudioSetting audio("file:in=" + recording + ",pace=instant");
    TempDir dir;

    // The dictionary editor makes the list.
    modal.On(form->DForm.Name(), [this](ui::Form&) {
        for (const char* word : {"да", "нет", "да"}) form->DForm.DicList.AppendLine(word);
        form->DForm.CurDicSaveBtn.Click();
    });
    // N5 opens the dictionary editor; its script saves the list it typed.
    form->N5.Click();
    EXPECT_EQ(engine().speechLoader.currentDictionary,
              (std::vector<std::string>{"да", "нет", "да"}));

    // The nickname, then "из файла" with a list that cannot be opened: the
    // dictation goes on with the editor's list and the default name, so the
    // speaker folder goes where the folder dialog says.
    modal.On(form->LoginF.Name(), [this](ui::Form&) {
        form->LoginF.NikEdit.SetText("spk1");
        char enter = 13;
        form->LoginF.NikEditKeyPress(enter);
    });
    // Answers are consumed in order: first the missing list file, then the folder for the speaker
    // recordings.
    dialogs.Answer({dir / "missing.txt"});
    dialogs.Answer({dir.Path()});
    form->StudyButton.Click();
    // Dictation runs on the capture thread; the pump runs its queued window updates until the run
    // stops.
    ASSERT_TRUE(PumpUntilStopped()) << form->State.Caption() << " / " << form->Msg.Caption();

    EXPECT_EQ(dialogs.folderCaptions.size(), 1u);
    // File names are UTF-8 on the disk.
    const std::string speaker = dir / "default_spk1";
    // Each file name joins the word, its occurrence count in the list and the nickname.
    for (const char* name : {"да1_spk1.wav", "нет1_spk1.wav", "да2_spk1.wav"})
        EXPECT_TRUE(std::filesystem::exists(speaker + "/" + Cp1251ToUtf8(name))) << name;
    EXPECT_NE(std::find(messages.begin(), messages.end(), "скажите \"нет\", 2 слово из 3"),
              messages.end());
    EXPECT_EQ(form->Msg.Caption(), "надиктовка эталонов окончена");
    EXPECT_EQ(form->WordList.Items(), (std::vector<std::string>{"да", "нет", "да"}));
    EXPECT_EQ(engine().patternCount, 3);
    EXPECT_EQ(Marked(), std::vector<std::string>{"StopRec"});

    // "Изменение" replaces the selected word by the next one heard.
    form->WordList.SetItemIndex(1);
    modal.On(form->EnterWordForm.Name(), [this](ui::Form&) {
        form->EnterWordForm.WordEdit.SetText("нет");
        char enter = 13;
        form->EnterWordForm.WordEditKeyPress(enter);
    });
    form->ChRepPBtn.Click();
    EXPECT_EQ(form->State.Caption(), "замена эталона: оценка шума");
    EXPECT_EQ(Marked(), std::vector<std::string>{"ChRepPBtn"});
    EXPECT_EQ(engine().currentPattern, 1);
    ASSERT_TRUE(PumpUntilStopped()) << form->State.Caption() << " / " << form->Msg.Caption();
    EXPECT_EQ(form->WordList.Items(), (std::vector<std::string>{"да", "нет", "да"}));
    EXPECT_EQ(engine().patternCount, 3);

    // "Удалить слово" takes the selected line.
    form->WordList.SetItemIndex(1);
    // The first click removes the selected line from the list; the engine's pattern count is
    // checked after a second click.
    form->N6.Click();
    EXPECT_EQ(form->WordList.Items(), (std::vector<std::string>{"да", "да"}));
    form->N6.Click();
    EXPECT_EQ(engine().patternCount, 2);
}

TEST_F(WindowTest, StoppingAndClosingWhileTheCaptureThreadReports) {
    const std::string recording =
        std::string(TAMR_TEST_DATA) + "/recogniser/dictation/da_net_da.wav";
    // pace=realtime keeps the capture thread reporting while this thread runs nothing.
    AudioSetting audio("file:in=" + recording + ",pace=realtime");
    // The capture thread queues the window's updates while nothing runs them;
    // the wake-up counts them as they are queued.
    auto queued = std::make_shared<std::atomic<int>>(0);
    application.SetWakeUp([queued] { ++*queued; });
    // Waits up to a minute for the count to pass `count`, and reports whether it did.
    const auto queuedAfter = [&queued](int count) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (*queued <= count && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return *queued > count;
    };
    form->StartRec.Click();
    ASSERT_TRUE(queuedAfter(0));
    // Stops while updates the capture thread queued are still waiting to run.
    form->StopRec.Click();
    EXPECT_EQ(form->State.Caption(), "остановлено");
    EXPECT_EQ(Marked(), std::vector<std::string>{"StopRec"});

    const int before = *queued;
    form->StartRec.Click();
    EXPECT_EQ(Marked(), std::vector<std::string>{"StartRec"});
    ASSERT_TRUE(queuedAfter(before));
    // Closes while the second run is still reporting.
    form->Close();
    EXPECT_TRUE(application.TerminateRequested());
    EXPECT_FALSE(form->Visible());
    // The form goes before RunPosted, so the updates left in the queue run after their window is
    // gone.
    form.reset();
    // Nothing the capture thread queued is left for a window that is gone.
    application.RunPosted();
}

TEST(ArdelProgram, WithoutOptionsOrADisplaySaysSoAndPrintsItsHelp) {
    TempDir dir;
    // Runs the built program with every display variable removed, sending stdout and stderr to
    // separate files.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                std::string(TAMR_ARDEL) + " > " + (dir / "out") + " 2> " +
                                (dir / "err");
    const int status = std::system(command.c_str());
    // WEXITSTATUS extracts the program's exit code from the status std::system returns.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = FileText(dir / "err");
    EXPECT_NE(err.find("no display for the window"), std::string::npos) << err;
    EXPECT_NE(err.find("--patterns WAV..."), std::string::npos) << err;
    EXPECT_EQ(FileText(dir / "out"), "");
}

}  // namespace
