// Runs a sign-in worker on the application's blocking pool and waits for its result. A worker
// that never completes (the pool refused it at shutdown, or it threw) gives "worker".
#pragma once

#include <exception>
#include <future>
#include <memory>
#include <utility>

#include "framework/app.h"
#include "signin/workers.h"

namespace kelvo::signin {

template <class Work> WorkerResult on_blocking_pool(framework::App& app, Work work) {
    auto promise = std::make_shared<std::promise<WorkerResult>>();
    auto future = promise->get_future();
    bool queued = app.spawn_blocking([promise, work = std::move(work)]() mutable {
        try {
            promise->set_value(work());
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    if (!queued)
        return std::unexpected(std::string("worker"));
    try {
        return future.get();
    } catch (...) {
        // A broken promise (the job was dropped unrun) or the worker's own exception.
        return std::unexpected(std::string("worker"));
    }
}

} // namespace kelvo::signin
