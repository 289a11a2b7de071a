// Tamr_Console: the command-language workbench.

#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>

#include "console/terminal_console.h"
#include "diagrams/dia_form.h"
#include "dispatch/workbench.h"
#include "speech/voice_file_data.h"
#include "speechbase/dictation_forms.h"
#include "ui/qt/desktop.h"
#include "ui/qt/exception_box.h"
#include "ui/qt/file_dialogs.h"
#include "ui/qt/image_canvas.h"
#include "ui/qt/modal.h"

namespace {

int Usage() {
    std::cerr << "usage: tamr-console [--terminal]\n";
    return 2;
}

bool DisplayPresent() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return true;
    }
    return false;
}

// Command lines piped or redirected in from a file are read as on a
// terminal even where a display is there, since the windows would never read
// them. A device such as /dev/null, which a desktop launcher may give, is not.
bool InputPipedIn() {
    struct stat input {};
    return fstat(STDIN_FILENO, &input) == 0 && (S_ISFIFO(input.st_mode) || S_ISREG(input.st_mode));
}

// Pictures (the diagrams) are drawn on QImage as on the desktop; their text
// needs fonts, so the first picture starts a Qt application on the
// offscreen platform.
void InstallOffscreenCanvas() {
    ui::SetCanvasFactory([](int width, int height) {
        // Lives to the end of the process, past the pictures.
        static QGuiApplication* application = [] {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "tamr-console";
            static char* argv[] = {name, nullptr};
            return new QGuiApplication(argc, argv);
        }();
        (void)application;
        return std::make_unique<ui::qt::ImageCanvas>(width, height);
    });
}

// The console memo is the terminal; the other windows exist as models.
int RunOnTerminal() {
    InstallOffscreenCanvas();
    // The terminal front end is the only user of the standard streams: they
    // keep their own buffers.
    std::ios::sync_with_stdio(false);
    Workbench workbench;
    TerminalConsole terminal(workbench.workspace, std::cin, std::cout, isatty(STDIN_FILENO) != 0,
                             isatty(STDOUT_FILENO) != 0);
    workbench.Start();
    terminal.Run();
    return 0;
}

// The windows on the desktop until the console window closes or the program
// is asked to end. Whatever escapes start-up or the loop is shown in the
// exception box, and the program still ends normally.
int RunOnDesktop(int argc, char** argv) {
    ui::qt::GuardedApplication application(argc, argv);
    QCoreApplication::setApplicationName("Tamr_Console");
    // Qt has taken the arguments it knows.
    if (argc > 1) return Usage();
    try {
        Workbench workbench;
        Workspace& workspace = workbench.workspace;
        ui::qt::QtFileDialogs fileDialogs;
        workspace.fileDialogs = &fileDialogs;
        // In the order the program creates its windows; the console window
        // is the main window.
        ui::qt::Desktop desktop(
            workspace.application,
            {&workspace.console, &workspace.fileListForm, &workspace.wordForm, &workspace.textForm,
             &workspace.progress, &workspace.helpForm, &workspace.commands,
             workspace.diaForm.get(), workspace.voiceFileData.get(), &workspace.treeForm,
             workspace.dictorForm.get(), workspace.dicForm.get()});
        ui::qt::QtMessageBoxes messageBoxes;
        ui::qt::QtModalShows modalShows(desktop);
        workspace.messageBoxes = &messageBoxes;
        workspace.modalShows = &modalShows;
        workbench.Start();
        desktop.Run();
    } catch (const std::exception& failure) {
        ui::qt::ShowExceptionBox(failure.what());
    } catch (...) {
        ui::qt::ShowExceptionBox({});
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool terminal = false;
    for (int i = 1; i < argc; ++i) terminal = terminal || std::strcmp(argv[i], "--terminal") == 0;
    if (terminal) return argc == 2 ? RunOnTerminal() : Usage();
    if (!DisplayPresent() || InputPipedIn()) {
        if (argc > 1) return Usage();
        return RunOnTerminal();
    }
    return RunOnDesktop(argc, argv);
}
