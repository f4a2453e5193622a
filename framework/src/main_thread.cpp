#include "framework/main_thread.h"

#include <atomic>
#include <glib.h>
#include <mutex>
#include <thread>

namespace framework {
namespace {

std::atomic<std::thread::id>& main_id() {
    static std::atomic<std::thread::id> id{};
    return id;
}
// Whether the main loop still takes work. Guarded by one mutex with the posting itself, so no
// job can slip in after the queue has stopped and then wait for a loop that never runs it.
struct Queue {
    std::mutex mutex;
    bool open = true;
    std::atomic<int> pending{0}; // jobs posted and not yet run or dropped
};
Queue& queue() {
    static Queue q;
    return q;
}

gboolean run_job(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}
void free_job(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
    queue().pending.fetch_sub(1);
}

} // namespace

void mark_main_thread() {
    main_id().store(std::this_thread::get_id());
}
bool on_main_thread() {
    return main_id().load() == std::this_thread::get_id();
}
void stop_main_queue() {
    {
        std::lock_guard lock(queue().mutex);
        queue().open = false;
    }
    // Run what was queued before the stop, so every thread waiting for an answer gets one. The
    // deadline only guards against a job that never returns.
    auto deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    while (queue().pending.load() > 0 && g_get_monotonic_time() < deadline) {
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(1000);
    }
}

namespace detail {
bool post_to_main(std::function<void()> job) {
    std::lock_guard lock(queue().mutex);
    if (!queue().open)
        return false;
    auto* heap = new std::function<void()>(std::move(job));
    queue().pending.fetch_add(1);
    // Always a queued source: invoking on the context would run the job on this thread whenever
    // the main thread happens not to hold the context, as during start-up or shutdown.
    g_idle_add_full(G_PRIORITY_DEFAULT, run_job, heap, free_job);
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
