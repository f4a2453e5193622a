#include "framework/main_thread.h"

#include <atomic>
#include <glib.h>
#include <thread>

namespace framework {
namespace {

std::atomic<std::thread::id>& main_id() {
    static std::atomic<std::thread::id> id{};
    return id;
}
std::atomic<bool>& accepting() {
    static std::atomic<bool> open{true};
    return open;
}

gboolean run_job(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}
void free_job(gpointer data) { delete static_cast<std::function<void()>*>(data); }

} // namespace

void mark_main_thread() { main_id().store(std::this_thread::get_id()); }
bool on_main_thread() { return main_id().load() == std::this_thread::get_id(); }
void stop_main_queue() { accepting().store(false); }

namespace detail {
bool post_to_main(std::function<void()> job) {
    if (!accepting().load())
        return false;
    auto* heap = new std::function<void()>(std::move(job));
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_job, heap, free_job);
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
