// The desktop module of tamr-console (desktop_module.h).

#include "desktop_module.h"

#include <QGuiApplication>
#include <exception>
#include <iostream>

#include "diagrams/dia_form.h"
#include "dispatch/workbench.h"
#include "speech/voice_file_data.h"
#include "speechbase/dictation_forms.h"
#include "ui/qt/desktop.h"
#include "ui/qt/exception_box.h"
#include "ui/qt/file_dialogs.h"
#include "ui/qt/image_canvas.h"
#include "ui/qt/modal.h"

// Whatever escapes start-up or the loop is shown in the exception box, and
// the program still ends normally.
int TamrRunDesktop(int argc, char** argv) {
    ui::qt::GuardedApplication application(argc, argv);
    QCoreApplication::setApplicationName("Tamr_Console");
    // Qt has taken the arguments it knows.
    if (argc > 1) {
        std::cerr << kUsage;
        return 2;
    }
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
             &workspace.progress, &workspace.helpForm, &workspace.commands, workspace.diaForm.get(),
             workspace.voiceFileData.get(), &workspace.treeForm, workspace.dictorForm.get(),
             workspace.dicForm.get()});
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

ui::Canvas* TamrOffscreenCanvas(int width, int height) {
    // Lives to the end of the process, past the pictures.
    static QGuiApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tamr-console";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)application;
    return new ui::qt::ImageCanvas(width, height);
}
