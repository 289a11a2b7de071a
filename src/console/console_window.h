#pragma once

#include <functional>
#include <string_view>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/memo.h"
#include "ui/menu.h"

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

    // The main menu: "Консоль" with "Выход", and "Файл".
    ui::MainMenu MMenu{"MMenu"};
    ui::MenuItem MConsole{"MConsole", "Консоль"};
    ui::MenuItem MExit{"MExit", "Выход"};
    ui::MenuItem MFile{"MFile", "Файл"};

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

    bool CommandRunning() const { return runningCommands_ > 0; }

  private:
    KeyHandler keyHandler_;
    int runningCommands_ = 0;
    ui::Application* application_ = nullptr;
};
