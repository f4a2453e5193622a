/*
 * Checks the store that collects posted results by key and the script that hands out replies by
 * path. The store is filled from one thread while another waits on it, and the script is drained
 * past the end of its queue. Both are also asked for keys they do not hold.
 */
#include <standin/reply_script.h>
#include <standin/results_store.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(ResultsStoreTest, WaitForReturnsOnceEnoughPostsArriveFromAnotherThread) {
    standin::ResultsStore store;
    // Declared after the store, so it is joined before the store is destroyed.
    std::jthread poster([&] {
        store.add("k", "one");
        store.add("other", "x");
        store.add("k", "two");
    });
    // The post under "other" must not count towards the two; 30s is only the upper limit of the
    // wait.
    EXPECT_EQ(store.wait_for("k", 2, 30s), (std::vector<std::string>{"one", "two"}));
}

TEST(ResultsStoreTest, WaitForGivesWhatIsThereWhenTimeRunsOut) {
    standin::ResultsStore store;
    store.add("k", "only");
    EXPECT_EQ(store.wait_for("k", 2, 20ms), (std::vector<std::string>{"only"}));
    EXPECT_TRUE(store.wait_for("never", 1, 1ms).empty());
    store.clear("k");
    EXPECT_TRUE(store.get("k").empty());
}

TEST(ReplyScriptTest, QueuedRepliesGoFirstThenTheStandingOneForever) {
    standin::ReplyScript script;
    EXPECT_FALSE(script.next("/p"));
    // Set before the pushes, yet it comes out after them: 200, 500, then 401 each time.
    script.set_standing("/p", {.status = 401});
    script.push("/p", {.status = 200});
    script.push("/p", {.status = 500});
    std::vector<int> statuses;
    for (int i = 0; i < 4; ++i)
        statuses.push_back(script.next("/p").value().status);
    EXPECT_EQ(statuses, (std::vector<int>{200, 500, 401, 401}));
    EXPECT_FALSE(script.next("/other"));
    script.clear("/p");
    EXPECT_FALSE(script.next("/p"));
}

} // namespace
