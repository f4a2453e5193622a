#include "framework/thread_pool.h"

#include <pthread.h>
#include <system_error>

namespace framework {

ThreadPool::ThreadPool(std::string name, std::size_t initial_threads) : name_(std::move(name)) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < initial_threads; ++i)
        add_thread();
}

ThreadPool::~ThreadPool() {
    shutdown();
}

void ThreadPool::add_thread() {
    if (threads_.size() >= max_threads)
        return;
    try {
        threads_.emplace_back([this](std::stop_token stop) { work(stop); });
    } catch (const std::system_error&) {
        // Out of threads: the jobs wait for one of the threads there are.
        return;
    }
    ++idle_;
    // Thread names are capped at 15 bytes by the kernel.
    pthread_setname_np(threads_.back().native_handle(), name_.substr(0, 15).c_str());
}

void ThreadPool::shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return;
        closed_ = true;
        jobs_.clear();
    }
    // No thread is added once closed, so the list is stable from here on.
    for (auto& t : threads_)
        t.request_stop();
    wake_.notify_all();
    for (auto& t : threads_)
        if (t.joinable())
            t.join();
}

bool ThreadPool::spawn(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        jobs_.push_back(std::move(job));
        if (jobs_.size() > idle_)
            add_thread();
    }
    wake_.notify_one();
    return true;
}

void ThreadPool::work(std::stop_token stop) {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [this] { return !jobs_.empty(); }))
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            --idle_;
        }
        job();
        job = nullptr; // what the job captured goes before the thread counts as free
        std::lock_guard lock(mutex_);
        ++idle_;
    }
}

} // namespace framework
