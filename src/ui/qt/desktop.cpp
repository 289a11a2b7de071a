#include "ui/qt/desktop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <chrono>
#include <memory>
#include <stdexcept>

#include "ui/qt/image_canvas.h"

namespace ui::qt {

namespace {

// Qt's own dialogs (file dialogs, the buttons of message boxes) speak
// Russian beside the program's texts; once for the application.
void InstallQtTranslations() {
    QCoreApplication* application = QCoreApplication::instance();
    const QString name = "qtbase_ru";
    if (application->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* translator = new QTranslator(application);
    translator->setObjectName(name);
    if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

}  // namespace

Desktop::Desktop(Application& application, const std::vector<Form*>& forms)
    : application_(application) {
    if (forms.empty()) throw std::logic_error("a desktop needs a main window");
    InstallImageCanvas();
    InstallQtTranslations();
    for (Form* form : forms) windows_.push_back(std::make_unique<FormWindow>(*form));
    // Until nothing is pending (for at most a few milliseconds when events
    // keep coming): an event from the X server becomes a window event that
    // Qt delivers only in a later pass, so that a single pass would leave a
    // close of a window, for one, to a report one or two files later.
    // Progress reports and a batch's lines pump once the batch has had 25 ms
    // to itself since the last pump ended: the windows repaint what changed
    // some 30 times a second, still more than 10 while a repaint waits up to
    // 75 ms for a busy X server, and a Stop or a close ends a batch within a
    // few of its quick steps. Each repaint costs the batch a round trip to
    // the X server with its context switches, dear on a virtual machine: at
    // every report, or every 10 ms counted from a pump's start, they cost a
    // long batch on a busy machine more than its work.
    application_.SetEventPump(PumpEventsDuringWork, std::chrono::milliseconds(25));
    // Tasks posted from any thread run on this thread, inside whatever event
    // loop runs (the desktop's or a modal one), as a queued call. The wake-up
    // owns the object the calls are queued to: removing the wake-up deletes it
    // and with it the calls still pending, so none reaches a gone desktop.
    auto target = std::make_shared<QObject>();
    application_.SetWakeUp([target, &application = application_] {
        QMetaObject::invokeMethod(
            target.get(), [&application] { application.RunPosted(); }, Qt::QueuedConnection);
    });
}

Desktop::~Desktop() {
    application_.SetWakeUp(nullptr);
    application_.SetEventPump(nullptr);
}

FormWindow* Desktop::Window(const Form& form) const {
    for (const auto& window : windows_) {
        if (&window->Model() == &form) return window.get();
    }
    return nullptr;
}

void Desktop::Run() {
    const Form& main = windows_.front()->Model();
    // Windows show without taking the keyboard; the main window takes it.
    windows_.front()->Activate();
    // The loop checks between events, so a command that asks the program to
    // end finishes first.
    while (!application_.TerminateRequested() && main.Visible()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace ui::qt
