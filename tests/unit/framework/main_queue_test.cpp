// Shutdown of the main-thread queue: whatever was queued before the stop is run, however long
// the jobs ahead of it take, and nothing is queued after it, so no waiting thread is left behind.
// One test only: the queue belongs to the process and stops once.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "framework/main_thread.h"

namespace {

using namespace std::chrono_literals;

TEST(MainQueue, StopRunsEveryQueuedJobAndRefusesLaterOnes) {
    framework::mark_main_thread();
    // A slow job first: the jobs behind it must still run, however long it takes.
    std::promise<void> slow_ran;
    ASSERT_TRUE(framework::detail::post_to_main([&] {
        std::this_thread::sleep_for(6s);
        slow_ran.set_value();
    }));
    std::vector<std::promise<int>> answers(20);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(framework::detail::post_to_main([&answers, i] { answers[i].set_value(i); }));
    // A thread waiting in run_on_main while the loop has ended gets its answer from the stop.
    std::promise<std::thread::id> ran_on;
    std::promise<void> posting;
    std::thread waiter([&] {
        posting.set_value();
        auto r = framework::run_on_main([] { return std::this_thread::get_id(); });
        if (r)
            ran_on.set_value(*r);
        else
            ran_on.set_exception(std::make_exception_ptr(std::runtime_error(r.error())));
    });
    posting.get_future().wait();

    framework::stop_main_queue();

    auto slow = slow_ran.get_future();
    EXPECT_EQ(slow.wait_for(0s), std::future_status::ready);
    for (int i = 0; i < 20; ++i) {
        auto f = answers[i].get_future();
        ASSERT_EQ(f.wait_for(0s), std::future_status::ready) << "job " << i << " was left queued";
        EXPECT_EQ(f.get(), i);
    }
    // The waiter either got in before the stop (and its job ran on this thread) or was refused.
    auto waited = ran_on.get_future();
    ASSERT_EQ(waited.wait_for(30s), std::future_status::ready) << "run_on_main never returned";
    try {
        EXPECT_EQ(waited.get(), std::this_thread::get_id());
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the event loop has stopped");
    }
    waiter.join();

    // After the stop nothing is queued, and a caller hears so at once.
    EXPECT_FALSE(framework::detail::post_to_main([] {}));
    std::thread late([] {
        auto r = framework::run_on_main([] { return 1; });
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), "the event loop has stopped");
    });
    late.join();
}

} // namespace
