#include "framework/thread_pool.h"

#include <pthread.h>

namespace framework {

ThreadPool::ThreadPool(std::string name, std::size_t threads) : name_(std::move(name)) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this](std::stop_token stop) { work(stop); });
        // Thread names are capped at 15 bytes by the kernel.
        pthread_setname_np(threads_.back().native_handle(), name_.substr(0, 15).c_str());
    }
}

ThreadPool::~ThreadPool() {
    shutdown();
}

void ThreadPool::shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return;
        closed_ = true;
        jobs_.clear();
    }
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
        }
        job();
    }
}

} // namespace framework
