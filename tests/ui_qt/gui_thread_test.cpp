// Tasks posted from other threads run on the GUI thread while the desktop's
// event loop, or a modal one inside it, runs.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <memory>
#include <thread>

#include "qt_support.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/qt/desktop.h"
#include "ui/qt/modal.h"

namespace {

class GuiThreadTest : public ::testing::Test {
  protected:
    GuiThreadTest() { TestApplication(); }

    // From a thread of its own, once the loop runs: records the thread each
    // task runs on and hides `form` from the second task. Should the tasks
    // never run, the form is hidden after a while, so the test fails instead
    // of waiting for ever.
    void PostFromAThread(ui::Form& form) {
        QTimer::singleShot(10000, &guard, [&form] { form.Hide(); });
        QTimer::singleShot(0, [this, &form] {
            poster = std::thread([this, &form] {
                application.Post([this] { ranOn.push_back(std::this_thread::get_id()); });
                application.Post([this, &form] {
                    ranOn.push_back(std::this_thread::get_id());
                    form.Hide();
                });
            });
        });
    }

    ~GuiThreadTest() override {
        if (poster.joinable()) poster.join();
    }

    ui::Application application;
    ui::Form main{"Main", "main", 0, 0, 200, 100};
    ui::Form dialog{"Dialog", "dialog", 0, 0, 200, 100};
    std::thread poster;
    QObject guard;
    std::vector<std::thread::id> ranOn;
};

TEST_F(GuiThreadTest, PostedTasksRunOnTheGuiThreadInsideTheDesktopLoop) {
    ui::qt::Desktop desktop(application, {&main});
    main.Show();
    PostFromAThread(main);
    desktop.Run();  // returns once the posted task has hidden the main form
    EXPECT_EQ(ranOn, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
}

TEST_F(GuiThreadTest, PostedTasksRunInsideAModalShow) {
    ui::qt::Desktop desktop(application, {&main, &dialog});
    ui::qt::QtModalShows modal(desktop);
    main.Show();
    PostFromAThread(dialog);
    modal.ShowModal(dialog);  // returns once the posted task has hidden the dialog
    EXPECT_EQ(ranOn, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
}

// A call still queued when the desktop goes is dropped with it: it would
// otherwise reach an application that is gone too.
TEST_F(GuiThreadTest, NoQueuedCallOutlivesTheDesktop) {
    auto gone = std::make_unique<ui::Application>();
    bool ran = false;
    {
        ui::qt::Desktop desktop(*gone, {&main});
        std::thread([&] { gone->Post([&] { ran = true; }); }).join();
    }
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

}  // namespace
