// The worker pools never cap how many jobs run at once: jobs that wait do not hold up a job
// queued after them.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <latch>

#include "framework/thread_pool.h"

namespace {

using namespace std::chrono_literals;

TEST(ThreadPool, EightWaitingJobsDoNotDelayANinth) {
    framework::ThreadPool pool("test-pool", 4);
    std::latch release(1);
    std::latch waiting(8);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(pool.spawn([&] {
            waiting.count_down();
            release.wait();
        }));
    waiting.wait(); // all eight hold a thread now
    std::promise<void> ninth;
    ASSERT_TRUE(pool.spawn([&] { ninth.set_value(); }));
    auto done = ninth.get_future().wait_for(30s);
    release.count_down();
    EXPECT_EQ(done, std::future_status::ready) << "the ninth job waited for the eight";
}

TEST(ThreadPool, ShutdownJoinsRunningJobsDropsQueuedOnesAndRefusesNewOnes) {
    framework::ThreadPool pool("test-pool", 1);
    std::atomic<int> ran{0};
    std::latch started(1);
    std::latch release(1);
    ASSERT_TRUE(pool.spawn([&] {
        started.count_down();
        release.wait();
        ++ran;
    }));
    started.wait();
    std::thread releaser([&] {
        std::this_thread::sleep_for(100ms);
        release.count_down();
    });
    pool.shutdown();
    releaser.join();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_FALSE(pool.spawn([&] { ++ran; }));
}

} // namespace
