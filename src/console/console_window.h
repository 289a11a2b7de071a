#pragma once

#include <functional>
#include <string_view>

#include "ui/application.h"
#include "ui/button.h"
#include "ui/file_dialogs.h"
#include "ui/form.h"
#include "ui/memo.h"
#include "ui/menu.h"

// The pictures of the window bar's buttons, one per window they show.
enum class WindowGlyph { Objects, Dictionary, Text, Console, Commands, Diagram, Attach, Tree };

// Makes `button` a picture button of the window bar, 41 × 33 pixels: the
// window's picture, and the window's caption as its hint.
void MakeWindowBarButton(ui::Button& button, WindowGlyph glyph, std::string caption);

// The console window: the memo into which commands are typed after the
// prompt ">" and into which every part of the program prints.
class TConsole : public ui::Form {
  public:
    // Receives every key of the memo, by reference, before the memo applies it.
    using KeyHandler = std::function<void(char& key)>;

    static constexpr char kEnter = 13;
    static constexpr char kBlank = 32;
    static constexpr char kBackspace = 8;

    TConsole();

    ui::Memo Console{"Console"};

    // The window bar: buttons that show the program's windows; the
    // dispatch layer, which sees every window, connects them.
    ui::Button WObjects{"WObjects", ""};
    ui::Button WDict{"WDict", ""};
    ui::Button WText{"WText", ""};
    ui::Button WConsole{"WConsole", ""};
    ui::Button WHelp{"WHelp", ""};
    ui::Button WDiagram{"WDiagram", ""};
    ui::Button WAttach{"WAttach", ""};
    ui::Button WTree{"WTree", ""};

    // The main menu: "Консоль" with "Выход", and "Файл".
    ui::MainMenu MMenu{"MMenu"};
    ui::MenuItem MConsole{"MConsole", "Консоль"};
    ui::MenuItem MExit{"MExit", "Выход"};
    ui::MenuItem MFile{"MFile", "Файл"};
    // The entries of "Файл", which load objects from files (ConnectFileMenu
    // makes them work), and the dialog each one runs.
    ui::MenuItem MFileOpen{"MFileOpen", "Открыть..."};
    ui::MenuItem MListOpen{"MListOpen", "Списки..."};
    ui::MenuItem Dict_Menu_Open{"Dict_Menu_Open", "Словари..."};
    ui::MenuItem AML1{"AML1", "AML словари..."};
    ui::MenuItem MStateOpen{"MStateOpen", "Состояние..."};
    ui::MenuItem MCDictOpen{"MCDictOpen", "Словари сочетаемости..."};
    ui::MenuItem MScriptOpen{"MScriptOpen", "Скрипт..."};
    ui::MenuItem MSpeechOpen{"MSpeechOpen", "Речь..."};
    ui::MenuItem MImageOpen{"MImageOpen", "Рисунки..."};
    ui::MenuItem MSListOpen{"MSListOpen", "Списки речевых файлов..."};
    const ui::OpenFileDialog OpenDialog{"OpenDialog", "Файл с текстовой информацией", "*.*", true,
                                        true};
    const ui::OpenFileDialog ListOpenDialog{"ListOpenDialog", "Файл с списками текстов", "*.fl",
                                            true, true};
    const ui::OpenFileDialog OpenDict{"OpenDict", "файлы словарей", "*.dic", true, false};
    const ui::OpenFileDialog OpenAML{"OpenAML", "файлы AML словарей", "*.aml", true, false};
    const ui::OpenFileDialog OpenState{"OpenState", "файлы состояния (*.sta)", "*.sta", false,
                                       false};
    const ui::OpenFileDialog OpenCompDict{"OpenCompDict", "файлы словарей сочетаемости", "*.cdi",
                                          true, false};
    const ui::OpenFileDialog OpenScript{"OpenScript", "файлы скриптов(*.txt)", "*.txt", true,
                                        false};
    const ui::OpenFileDialog OpenSpeech{"OpenSpeech", "звуковые файлы(*.wav)", "*.wav", true,
                                        false};
    const ui::OpenFileDialog OpenImage{"OpenImage", "файлы изображений(*.bmp)", "*.bmp", true,
                                       false};
    const ui::OpenFileDialog OpenSpeechList{"OpenSpeechList", "списки речевых файлов(*.spl)",
                                            "*.spl", true, false};

    // The application that "Выход" asks to end.
    void SetApplication(ui::Application& application) { application_ = &application; }
    void MExitClick();

    void SetKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }

    // The memo's key path. Code that issues a command prints its line and
    // calls this with Enter; it runs the whole command before returning.
    void ConsoleKeyPress(char& key);

    // A key from the user, through a front end. While a command runs the
    // console takes no new keys, so a command never starts inside another
    // because a progress report let window events through.
    void UserKeyPress(char& key);

    // Types text at the end of the memo's last line and presses Enter: what a
    // front end does with a whole line the user entered.
    void EnterLine(std::string_view typed);

    // Lines the user pastes: each complete line is typed at the end of the
    // typed line and entered, in order, each command running to its end
    // before the next line is typed; a last part without a line end stays
    // typed. Refused while a command runs, as keys are.
    void PasteLines(std::string_view text);

    bool CommandRunning() const { return runningCommands_ > 0; }
    // How many commands are running, one inside another (batches, scripts).
    int RunningCommands() const { return runningCommands_; }

    // Asks the running command to stop: its algorithm fails at its next
    // progress report and a batch issues no further line. The request is
    // forgotten when the outermost command has ended; without a command
    // running there is nothing to stop.
    void RequestStop();
    bool StopRequested() const { return stopRequested_; }

    // The user closes the window. During a command the command is stopped
    // first and the window closes once it has ended, so that nothing runs
    // on unseen and nothing reports to a window that is gone. The program
    // then ends: the stop is not forgotten, so code that issues commands
    // one after another (a menu entry loading many files) issues no more.
    void FormClose();
    // The window has been closed, or will close once the running command
    // has stopped.
    bool Closing() const { return closeRequested_; }

    // Runs `modal`, a modal window shown by the running command, with that
    // command set aside: the commands that the window's user issues count as
    // outermost ones, as typed ones do, so that each hides the progress
    // window at its end and a stop ends only it.
    void RunApart(const std::function<void()>& modal);

    // Called each time the outermost command has ended (also after a
    // failure); the progress controller hides its window here.
    std::function<void()> OnCommandsEnded;

  private:
    // Counts a command in and out; the end of the outermost one clears the
    // stop request and carries out a close asked for meanwhile.
    void CommandStarted() { ++runningCommands_; }
    void CommandEnded();

    KeyHandler keyHandler_;
    int runningCommands_ = 0;
    bool stopRequested_ = false;
    bool closeRequested_ = false;
    ui::Application* application_ = nullptr;
};
