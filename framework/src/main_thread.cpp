#include "framework/main_thread.h"

#include <atomic>
#include <deque>
#include <glib.h>
#include <mutex>
#include <thread>

namespace framework {
namespace {

std::atomic<std::thread::id>& main_id() {
    static std::atomic<std::thread::id> id{};
    return id;
}

// Jobs for the main thread, in the order they were posted. One idle source drains them, so a
// burst of answers costs one wake-up of the loop rather than one source each. The mutex also
// guards `open`, so no job can slip in after the queue has stopped and then wait for a loop
// that never runs it.
struct Queue {
    std::mutex mutex;
    bool open = true;
    bool scheduled = false; // an idle source will drain `jobs`
    std::deque<std::function<void()>> jobs;
};
Queue& queue() {
    static Queue q;
    return q;
}

// Runs the jobs queued when it starts; jobs they post wait for the next dispatch, so window
// events still get their turn while a page floods the bridge.
gboolean drain(gpointer) {
    auto& q = queue();
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(q.mutex);
        batch.swap(q.jobs);
    }
    for (auto& job : batch)
        job();
    std::lock_guard lock(q.mutex);
    if (!q.jobs.empty())
        return G_SOURCE_CONTINUE;
    q.scheduled = false;
    return G_SOURCE_REMOVE;
}

} // namespace

void mark_main_thread() {
    main_id().store(std::this_thread::get_id());
}
bool on_main_thread() {
    return main_id().load() == std::this_thread::get_id();
}

void stop_main_queue() {
    auto& q = queue();
    std::deque<std::function<void()>> left;
    {
        std::lock_guard lock(q.mutex);
        q.open = false;
        left.swap(q.jobs);
    }
    // Everything posted before the stop runs, so every thread waiting for an answer gets one;
    // nothing can be posted any more, so this ends.
    for (auto& job : left)
        job();
}

namespace detail {
bool post_to_main(std::function<void()> job) {
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    if (!q.open)
        return false;
    q.jobs.push_back(std::move(job));
    if (!q.scheduled) {
        q.scheduled = true;
        // Always a queued source: invoking on the context would run the job on this thread
        // whenever the main thread happens not to hold the context, as during start-up.
        g_idle_add_full(G_PRIORITY_DEFAULT, drain, nullptr, nullptr);
    }
    return true;
}
} // namespace detail

bool run_on_main_async(std::function<void()> job) {
    if (on_main_thread()) {
        job();
        return true;
    }
    return detail::post_to_main(std::move(job));
}

} // namespace framework
