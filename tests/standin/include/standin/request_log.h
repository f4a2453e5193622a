// Every request the stand-in has received, for tests that check what a client sent.
#pragma once

#include "standin/http_types.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace standin {

class RequestLog {
public:
    void record(Request request);
    std::vector<Request> all() const;
    std::vector<Request> for_path(const std::string& path) const;
    void clear();

    // Waits until at least `count` requests for `path` have arrived or `timeout` has passed,
    // and returns those that are there then.
    std::vector<Request> wait_for(const std::string& path, std::size_t count,
                                  std::chrono::milliseconds timeout) const;

private:
    std::vector<Request> matching(const std::string& path) const; // caller holds mutex_

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Request> requests_;
};

} // namespace standin
