#include "sound/ct_thread.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

// An owner that writes down which handler saw which message, and lets the
// test wait until the worker has handled a marker.
struct Owner {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> seen;

    void Note(const std::string& what) {
        std::lock_guard lock(mutex);
        seen.push_back(what);
        changed.notify_all();
    }
    std::vector<std::string> SeenAfter(std::size_t count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return seen.size() >= count; });
        return seen;
    }
};

constexpr std::uint32_t kFirst = 1;
constexpr std::uint32_t kSecond = 2;
constexpr std::uint32_t kUnhandled = 3;

void HandleA(void* owner, ThreadMessage& message) {
    static_cast<Owner*>(owner)->Note("a" + std::to_string(message.message));
}
void HandleB(void* owner, ThreadMessage& message) {
    static_cast<Owner*>(owner)->Note("b" + std::to_string(message.message));
}

TEST(CTThreadTest, HandlesPostedMessagesInOrderAsRegistered) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> posted;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"in the order posted", {kFirst, kSecond, kFirst}, {"a1", "b2", "a1"}},
        {"a message without a handler is dropped, the next still handled",
         {kUnhandled, kSecond},
         {"b2"}},
    };
    for (const Case& c : cases) {
        Owner owner;
        CTThread<Owner> thread(&owner);
        thread.SetHandler(kFirst, &HandleA);
        thread.SetHandler(kSecond, &HandleB);
        for (std::uint32_t message : c.posted) thread.Post(message);
        EXPECT_EQ(owner.SeenAfter(c.seen.size()), c.seen) << c.what;
    }
}

TEST(CTThreadTest, ASecondHandlerUnderTheSameNumberReplacesTheFirst) {
    Owner owner;
    CTThread<Owner> thread(&owner);
    thread.SetHandler(kFirst, &HandleA);
    thread.SetHandler(kFirst, &HandleB);
    thread.Post(kFirst);
    thread.Quit();
    EXPECT_EQ(owner.seen, std::vector<std::string>{"b1"});
}

TEST(CTThreadTest, MessagesBehindTheQuitMessageAreNeverHandled) {
    Owner owner;
    {
        CTThread<Owner> thread(&owner);
        thread.SetHandler(kFirst, &HandleA);
        thread.Post(kFirst);
        thread.Post(kQuit);
        thread.Post(kFirst);
        thread.Quit();  // joins: the thread has ended
        thread.Post(kFirst);
    }
    EXPECT_EQ(owner.seen, std::vector<std::string>{"a1"});
}

}  // namespace
