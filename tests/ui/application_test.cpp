#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ui/application.h"

namespace {

// Several threads post while the GUI thread keeps running what has arrived:
// every task runs once, on the GUI thread, and each thread's tasks in the
// order that thread posted them.
TEST(ApplicationPost, TasksFromSeveralThreadsRunInOrderOnTheRunningThread) {
    ui::Application application;
    std::atomic<int> wakeUps = 0;
    application.SetWakeUp([&] { ++wakeUps; });
    constexpr int kThreads = 4;
    constexpr int kTasks = 2000;
    struct Ran {
        int thread;
        int task;
        std::thread::id on;
    };
    std::vector<Ran> ran;  // only the GUI thread touches it, inside tasks
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kTasks; ++i)
                application.Post([&, t, i] { ran.push_back({t, i, std::this_thread::get_id()}); });
        });
    }
    while (ran.size() < std::size_t{kThreads * kTasks}) application.RunPosted();
    for (auto& poster : posters) poster.join();
    application.RunPosted();

    ASSERT_EQ(ran.size(), std::size_t{kThreads * kTasks});
    EXPECT_EQ(wakeUps, kThreads * kTasks);
    std::vector<int> next(kThreads, 0);
    for (const Ran& r : ran) {
        EXPECT_EQ(r.on, std::this_thread::get_id());
        ASSERT_EQ(r.task, next[r.thread]) << "thread " << r.thread;
        ++next[r.thread];
    }
}

TEST(ApplicationPost, ProcessEventsRunsTheTasksBeforeThePump) {
    ui::Application application;
    std::string log;
    application.SetEventPump([&] { log += "pump;"; });
    application.Post([&] { log += "a;"; });
    application.Post([&] { log += "b;"; });
    EXPECT_EQ(log, "");  // nothing runs until the GUI thread asks
    application.ProcessEvents();
    EXPECT_EQ(log, "a;b;pump;");
    application.ProcessEvents();
    EXPECT_EQ(log, "a;b;pump;pump;");
}

// What a task posts waits for the next call, so a task that posts itself
// again cannot hold the GUI thread.
TEST(ApplicationPost, ATaskPostedByATaskRunsAtTheNextCall) {
    ui::Application application;
    std::string log;
    application.Post([&] {
        log += "first;";
        application.Post([&] { log += "second;"; });
    });
    application.RunPosted();
    EXPECT_EQ(log, "first;");
    application.RunPosted();
    EXPECT_EQ(log, "first;second;");
}

// A task that processes events (a progress report, a modal show) runs the
// tasks after it there, each once and in order.
TEST(ApplicationPost, ATaskThatProcessesEventsRunsTheLaterOnesOnce) {
    ui::Application application;
    std::string log;
    application.Post([&] {
        log += "a;";
        application.ProcessEvents();
    });
    application.Post([&] { log += "b;"; });
    application.Post([&] { log += "c;"; });
    application.RunPosted();
    EXPECT_EQ(log, "a;b;c;");
}

// A failing task reaches the caller; the tasks after it stay queued, the
// front end is woken for them, and they run at the next call.
TEST(ApplicationPost, AFailingTaskLeavesTheLaterOnesQueued) {
    ui::Application application;
    std::string log;
    application.Post([&] { log += "a;"; });
    application.Post([] { throw std::runtime_error("broken"); });
    application.Post([&] { log += "c;"; });
    int wakeUps = 0;
    application.SetWakeUp([&] { ++wakeUps; });
    EXPECT_THROW(application.RunPosted(), std::runtime_error);
    EXPECT_EQ(log, "a;");
    EXPECT_EQ(wakeUps, 1);
    application.RunPosted();
    EXPECT_EQ(log, "a;c;");
    EXPECT_EQ(wakeUps, 1);  // nothing left to wake for
}

// The pace counts from the end of a pump: one that takes longer than the
// interval (a window system that answers late on a busy machine) leaves the
// caller its interval before the next, rather than pumping at every call.
TEST(ApplicationPump, APacedPumpWaitsItsIntervalAfterTheLastPumpEnded) {
    ui::Application application;
    const std::chrono::milliseconds interval(200);
    int pumps = 0;
    application.SetEventPump(
        [&] {
            ++pumps;
            std::this_thread::sleep_for(interval + std::chrono::milliseconds(50));
        },
        interval);
    application.ProcessEventsPaced();
    application.ProcessEventsPaced();
    EXPECT_EQ(pumps, 1);
}

}  // namespace
