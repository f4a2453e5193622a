/*
 * Collects posted bodies per key and lets a test block until enough have come in. Adding a body
 * wakes the waiters, which recheck their own key; readers receive copies taken under the mutex.
 */
#include "standin/results_store.h"

namespace standin {

void ResultsStore::add(const std::string& key, std::string body) {
    {
        std::lock_guard lock(mutex_);
        posts_[key].push_back(std::move(body));
    }
    // One condition variable serves every key, so all waiters are woken; waking just one could
    // pick a waiter for another key.
    changed_.notify_all();
}

std::vector<std::string> ResultsStore::get(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // Uses find, since operator[] would create the key and make it show up in keys().
    auto it = posts_.find(key);
    return it == posts_.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::string> ResultsStore::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [key, posts] : posts_)
        out.push_back(key);
    return out;
}

void ResultsStore::clear(const std::string& key) {
    std::lock_guard lock(mutex_);
    posts_.erase(key);
}

void ResultsStore::clear_all() {
    std::lock_guard lock(mutex_);
    posts_.clear();
}

std::vector<std::string> ResultsStore::wait_for(const std::string& key, std::size_t count,
                                                std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    auto enough = [&] {
        auto it = posts_.find(key);
        return it != posts_.end() && it->second.size() >= count;
    };
    changed_.wait_for(lock, timeout, enough);
    // Looked up again because the key may have been added or cleared during the wait.
    auto it = posts_.find(key);
    return it == posts_.end() ? std::vector<std::string>{} : it->second;
}

} // namespace standin
