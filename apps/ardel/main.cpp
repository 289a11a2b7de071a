// ardel: the isolated-word recogniser. Without options it opens its window
// on the desktop. With options it runs without the window: the options are
// the window's commands, carried out in the order given; what the window
// would show is printed on standard output in UTF-8.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "console/failure.h"
#include "platform/cp1251.h"
#include "recogniser/engine.h"
#include "recogniser/main_form.h"
#include "ui/qt/desktop.h"
#include "ui/qt/exception_box.h"
#include "ui/qt/file_dialogs.h"
#include "ui/qt/modal.h"

namespace {

const char* const kHelp =
    "Usage: ardel [options]\n"
    "Without options the word recogniser opens its window (a display is needed, or\n"
    "QT_QPA_PLATFORM=offscreen). With options it runs without the window; options are\n"
    "carried out in order.\n"
    "  --settings FILE          load the settings file\n"
    "  --save-settings FILE     save the settings (the name gets the extension .txt)\n"
    "  --set KEY=VALUE          change one setting, KEY as in the settings file\n"
    "  --patterns WAV...        load reference recordings (a .txt description beside each)\n"
    "  --recognise WAV...       recognise the words of recordings\n"
    "  --border-test            compare detected word borders with the marked ones\n"
    "  --accuracy-test          recognise every reference against the others\n"
    "  --word-list FILE         read a word list into the current dictionary\n"
    "  --write-word-list FILE   write the current dictionary\n"
    "  --curdic                 write the pattern words to curdic.txt\n"
    "  --delete-word N          delete reference N (counted from 0)\n"
    "  --show-word N            play reference N again as a recognition\n"
    "  --mark-borders           take the borders of the last shown reference as its marked ones\n"
    "  --help                   this text\n"
    "Exit status 1 when a command fails or is refused; its text goes to standard error,\n"
    "with the file it concerns on a line of its own. Warnings go to standard error too.\n";

void Print(const std::string& text1251) { std::cout << Cp1251ToUtf8(text1251) << '\n'; }

void PrintError(const std::string& text1251) { std::cerr << Cp1251ToUtf8(text1251) << '\n'; }

// A file's failure with the file named on a line of its own after its first
// line (before the reason, where one follows), unless the text names it
// already.
std::string NamingFile(const std::string& text, const std::string& path) {
    if (text.find(path) != std::string::npos) return text;
    const std::size_t reason = std::min(text.find('\n'), text.size());
    return text.substr(0, reason) + "\n" + path + text.substr(reason);
}

// The window's fields as terminal lines; warnings go to standard error.
class TerminalSink : public RecogniserSink {
  public:
    void ShowState(const std::string& text) override { state = text; }
    void ShowMessage(const std::string& text) override {
        message = text;
        Print("Сообщение: " + text);
    }
    void ShowWordList(const std::vector<std::string>&) override {}
    void ShowHypotheses(const std::vector<std::string>& lines) override {
        Print("Гипотезы: ");
        for (const std::string& line : lines) Print(line);
    }
    void ShowStatistics(const std::vector<std::string>& lines) override {
        for (const std::string& line : lines) Print(line);
    }
    void DrawDiagrams() override {}
    void ShowWarning(const std::string& text) override { PrintError(text); }
    void ShowFileFailure(const std::string& text, const std::string& path) override {
        fileFailure = NamingFile(text, path);
    }

    std::string state;
    std::string message;
    // The failure of a file during the current option, the file named; the
    // window skips some of these without a message, the options never do.
    std::string fileFailure;
};

bool IsOption(const std::string& argument) { return argument.rfind("--", 0) == 0; }

// Carries out the options in order; 1 when one failed or was refused, with
// its text on standard error.
int Run(const std::vector<std::string>& args) {
    TerminalSink sink;
    auto engine = std::make_unique<Engine>(sink);
    SpeechLoader& store = engine->speechLoader;
    const auto fail = [](const std::string& text1251) {
        PrintError(text1251);
        return 1;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= args.size() || IsOption(args[i + 1]))
                throw Failure("не задано значение опции " + option);
            return args[++i];
        };
        const auto files = [&] {
            std::vector<std::string> list;
            while (i + 1 < args.size() && !IsOption(args[i + 1])) list.push_back(args[++i]);
            if (list.empty()) throw Failure("не задано значение опции " + option);
            return list;
        };
        // A reference by its number, one of the loaded ones.
        const auto slot = [&] {
            const std::string text = value();
            char* end = nullptr;
            const long n = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0') throw Failure("не число: " + text);
            if (n < 0 || n >= engine->patternCount)
                throw Failure("нет эталона с номером " + text + " (эталонов " +
                              std::to_string(engine->patternCount) + ", номера с 0)");
            return static_cast<int>(n);
        };
        // Runs a file's read or write; its failure names the file.
        const auto naming = [](const std::string& path, const auto& work) {
            try {
                work();
            } catch (const Failure& failure) {
                throw Failure(NamingFile(failure.what(), path));
            }
        };
        sink.fileFailure.clear();
        bool done = true;
        if (option == "--help") {
            std::cout << kHelp;
        } else if (option == "--settings") {
            done = engine->LoadSettingsFile(value());
        } else if (option == "--set") {
            const std::string pair = value();
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos) throw Failure("ожидается KEY=VALUE: " + pair);
            // The settings page takes the value, and a state change (to the
            // state it is in, 1) takes it over at once.
            engine->SetPageSetting(pair.substr(0, equals), pair.substr(equals + 1));
            engine->SetState(1);
        } else if (option == "--save-settings") {
            const std::string chosen = value();
            naming(SettingsFileName(chosen), [&] { engine->SaveSettingsFile(chosen); });
        } else if (option == "--patterns") {
            done = engine->LoadPatterns(files());
        } else if (option == "--recognise") {
            done = engine->RecogniseFiles(files());
        } else if (option == "--border-test") {
            done = engine->BorderTest();
        } else if (option == "--accuracy-test") {
            done = engine->AccuracyTest();
        } else if (option == "--word-list") {
            const std::string path = value();
            naming(path, [&] {
                std::string why;
                if (!store.ReadWordList(path, &why)) throw Failure(kReadFailed + ("\n" + why));
            });
        } else if (option == "--write-word-list") {
            const std::string path = value();
            naming(path, [&] { store.WriteWordList(path); });
        } else if (option == "--curdic") {
            naming(kCurdicFile, [&] { store.SaveCurrentDictionary(); });
        } else if (option == "--delete-word") {
            done = engine->DeleteWord(slot());
        } else if (option == "--show-word") {
            done = engine->ShowWord(slot());
        } else if (option == "--mark-borders") {
            done = engine->MarkBorders();
        } else {
            return fail("неизвестная опция: " + option + " (список: --help)");
        }
        if (!sink.fileFailure.empty()) return fail(sink.fileFailure);
        if (!done) return fail(sink.message);
    }
    Print("Состояние: " + sink.state);
    return 0;
}

bool DisplayPresent() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return true;
    }
    return false;
}

// The main window and its three small forms on the desktop until the main
// window closes or "Выход" is chosen. Whatever escapes start-up or the loop
// is shown in the exception box; the window's end stops listening and
// clears the patterns before the engine goes.
int RunWindow(char* program) {
    int argc = 1;
    char* argv[] = {program, nullptr};
    ui::qt::GuardedApplication qtApplication(argc, argv);
    QCoreApplication::setApplicationName("Ardel");
    ui::qt::RunGuarded([] {
        ui::Application application;
        TMainForm form(application);
        ui::qt::Desktop desktop(application,
                                {&form, &form.LoginF, &form.DForm, &form.EnterWordForm});
        ui::qt::QtMessageBoxes messageBoxes;
        ui::qt::QtModalShows modalShows(desktop);
        ui::qt::QtFileDialogs fileDialogs;
        form.messageBoxes = &messageBoxes;
        form.modalShows = &modalShows;
        form.fileDialogs = &fileDialogs;
        desktop.Run();
    });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Utf8ToCp1251(argv[i]));
    if (args.empty()) {
        if (DisplayPresent()) return RunWindow(argv[0]);
        std::cerr << "ardel: no display for the window (DISPLAY and WAYLAND_DISPLAY are unset; "
                     "QT_QPA_PLATFORM=offscreen runs it without one); the options run without "
                     "the window:\n";
        std::cerr << kHelp;
        return 1;
    }
    try {
        return Run(args);
    } catch (const Failure& failure) {
        PrintError(failure.what());
        return 1;
    }
}
