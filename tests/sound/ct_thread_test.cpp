#include "sound/ct_thread.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// An owner that writes down which handler saw which message.
struct Owner {
    std::mutex mutex;
    std::vector<std::string> seen;

    void Note(const std::string& what) {
        std::lock_guard lock(mutex);
        seen.push_back(what);
    }
};

void HandleA(void* owner, ThreadMessage& message) {
    std::string note = "a";
    note += std::to_string(message.message);
    static_cast<Owner*>(owner)->Note(note);
}
void HandleB(void* owner, ThreadMessage& message) {
    std::string note = "b";
    note += std::to_string(message.message);
    static_cast<Owner*>(owner)->Note(note);
}

using Handler = CTThread<Owner>::Handler;

// Each case registers its handlers, posts its messages and destroys the
// thread, which handles everything posted before it ends.
TEST(CTThreadTest, HandlesWhatWasPostedAsRegistered) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint32_t, Handler>> handlers;
        std::vector<std::uint32_t> posted;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"in the order posted", {{1, &HandleA}, {2, &HandleB}}, {1, 2, 1}, {"a1", "b2", "a1"}},
        {"a message without a handler is dropped, the next still handled",
         {{2, &HandleB}},
         {3, 2},
         {"b2"}},
        {"a second handler under the same number replaces the first",
         {{1, &HandleA}, {1, &HandleB}},
         {1},
         {"b1"}},
        {"messages behind the quit message are never handled",
         {{1, &HandleA}},
         {1, kQuit, 1, 1},
         {"a1"}},
        {"destroyed while it waits for a message", {{1, &HandleA}}, {}, {}},
    };
    for (const Case& c : cases) {
        Owner owner;
        {
            CTThread<Owner> thread(&owner);
            for (const auto& [message, handler] : c.handlers) thread.SetHandler(message, handler);
            for (std::uint32_t message : c.posted) thread.Post(message);
        }
        EXPECT_EQ(owner.seen, c.seen) << c.what;
    }
}

}  // namespace
