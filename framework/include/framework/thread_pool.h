// Worker threads taking jobs from one queue. The pool starts with a few threads and adds one
// whenever a job arrives while every thread is busy, so jobs that wait (on the network, on a
// child process, on the main thread) never hold up the jobs queued behind them. Threads stay
// once started; `max_threads` only guards against a runaway. Jobs still queued when the pool
// shuts down are dropped; running jobs are joined.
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
    static constexpr std::size_t max_threads = 512;

    ThreadPool(std::string name, std::size_t initial_threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // False once the pool is shutting down.
    bool spawn(std::function<void()> job);
    void shutdown();

private:
    void add_thread(); // with mutex_ held
    void work(std::stop_token stop);

    std::string name_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<std::function<void()>> jobs_;
    std::size_t idle_ = 0; // threads not running a job (starting, or waiting for one)
    bool closed_ = false;
    std::vector<std::jthread> threads_;
};

} // namespace framework
