// A fixed set of worker threads taking jobs from one queue. Jobs still queued when the pool is
// destroyed are dropped; running jobs are joined.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace framework {

class ThreadPool {
public:
    ThreadPool(std::string name, std::size_t threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // False once the pool is shutting down.
    bool spawn(std::function<void()> job);
    void shutdown();

private:
    void work(std::stop_token stop);

    std::string name_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<std::function<void()>> jobs_;
    bool closed_ = false;
    std::vector<std::jthread> threads_;
};

} // namespace framework
