// Runs work on the GTK main thread from anywhere: at once when already there, otherwise queued on
// the main loop while the caller waits for the result.
#pragma once

#include <expected>
#include <functional>
#include <future>
#include <string>
#include <type_traits>

namespace framework {

// Marks the calling thread as the main thread; the application does this before its loop runs.
void mark_main_thread();
bool on_main_thread();
// After shutdown no more work is queued; waiting callers get an error instead of hanging. Runs
// the work queued before the stop; call it on the main thread once the loop has ended.
void stop_main_queue();

namespace detail {
// Queues `job` on the main loop. Returns false when the loop no longer takes work.
bool post_to_main(std::function<void()> job);
} // namespace detail

// Fire-and-forget: run `job` on the main thread (immediately when already there).
bool run_on_main_async(std::function<void()> job);

template <class F> auto run_on_main(F&& f) -> std::expected<std::invoke_result_t<F>, std::string> {
    using R = std::invoke_result_t<F>;
    if (on_main_thread()) {
        if constexpr (std::is_void_v<R>) {
            f();
            return {};
        } else {
            return f();
        }
    }
    auto promise = std::make_shared<std::promise<R>>();
    auto future = promise->get_future();
    bool queued = detail::post_to_main([promise, fn = std::forward<F>(f)]() mutable {
        if constexpr (std::is_void_v<R>) {
            fn();
            promise->set_value();
        } else {
            promise->set_value(fn());
        }
    });
    if (!queued)
        return std::unexpected(std::string("the event loop has stopped"));
    // A job dropped unrun (loop ended) breaks the promise; report that instead of throwing.
    try {
        if constexpr (std::is_void_v<R>) {
            future.get();
            return {};
        } else {
            return future.get();
        }
    } catch (const std::future_error&) {
        return std::unexpected(std::string("the event loop has stopped"));
    }
}

} // namespace framework
