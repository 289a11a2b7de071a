#include "qt_support.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "ui/qt/foreign_leaks.h"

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
        // One screen of 1280 × 1024, on which the windows' stated places fit.
        // Test programs run in parallel: each writes a file of its own, which
        // the platform reads while the application is made, and removes it.
        const QString config = QString(TAMR_TEST_OUTPUT) + "/offscreen_screen_" +
                               QString::number(QCoreApplication::applicationPid()) + ".json";
        QFile file(config);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(R"({"windowFrameMargins": false, "screens": [{"name": "screen",
                "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96,
                "logicalBaseDpi": 96, "dpr": 1}]})");
            file.close();
        }
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
        gStandardHandler = qInstallMessageHandler(DropPlatformNotes);
        static int argc = 1;
        static char name[] = "ui_qt_tests";
        static char* argv[] = {name, nullptr};
        auto* made = new ui::qt::GuardedApplication(argc, argv);
        QFile::remove(config);
        QCoreApplication::setApplicationName("Tamr_Console");
        return made;
    }();
    return *application;
}

extern "C" const char* __lsan_default_suppressions() { return kForeignLeaks; }
