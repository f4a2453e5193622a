// Reports that fixture pages post to the stand-in, kept per key in arrival order.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace standin {

class ResultsStore {
public:
    void add(const std::string& key, std::string body);
    std::vector<std::string> get(const std::string& key) const;
    std::vector<std::string> keys() const;
    void clear(const std::string& key);
    void clear_all();

    // Waits until `key` holds at least `count` posts or `timeout` has passed, and returns what
    // is there then (fewer than `count` on a time-out).
    std::vector<std::string> wait_for(const std::string& key, std::size_t count,
                                      std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, std::vector<std::string>> posts_;
};

} // namespace standin
