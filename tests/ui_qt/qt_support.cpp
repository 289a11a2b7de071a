#include "qt_support.h"

#include <cstdio>

namespace {

QtMessageHandler gStandardHandler = nullptr;

// The offscreen platform says so for every window it cannot raise or size
// by hints; that is all it has to say.
void DropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith("This plugin does not support")) return;
    if (gStandardHandler) {
        gStandardHandler(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    }
}

}  // namespace

QApplication& TestApplication() {
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        gStandardHandler = qInstallMessageHandler(DropPlatformNotes);
        static int argc = 1;
        static char name[] = "ui_qt_tests";
        static char* argv[] = {name, nullptr};
        auto* made = new ui::qt::GuardedApplication(argc, argv);
        QCoreApplication::setApplicationName("Tamr_Console");
        return made;
    }();
    return *application;
}

// Fontconfig keeps a cache for the life of the process, which the leak
// checker of the sanitizer build would report at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
