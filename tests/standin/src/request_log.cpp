/*
 * Keeps received requests in arrival order, lets callers wait for more, and looks up request
 * headers without regard to case. Server threads append under the mutex and then wake the waiters;
 * readers get copies, so later requests do not change what a test holds.
 */
#include "standin/request_log.h"

#include <algorithm>
#include <cctype>

namespace standin {

namespace {
bool same_name(std::string_view a, std::string_view b) {
    // The unsigned char parameters keep bytes above 127 from reaching tolower as negative values,
    // which it does not accept.
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}
} // namespace

// The first match wins. An absent header and an empty one both give an empty string; has_header
// tells them apart.
std::string Request::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (same_name(key, name))
            return value;
    return {};
}

bool Request::has_header(std::string_view name) const {
    return std::ranges::any_of(headers, [&](const auto& h) { return same_name(h.first, name); });
}

void RequestLog::record(Request request) {
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }
    changed_.notify_all();
}

std::vector<Request> RequestLog::all() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<Request> RequestLog::for_path(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return matching(path);
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

std::vector<Request> RequestLog::wait_for(const std::string& path, std::size_t count,
                                          std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The predicate runs with the lock held and is checked before sleeping, so requests that
    // arrived earlier count.
    changed_.wait_for(lock, timeout, [&] {
        return std::ranges::count(requests_, path, &Request::path) >=
               static_cast<std::ptrdiff_t>(count);
    });
    return matching(path);
}

std::vector<Request> RequestLog::matching(const std::string& path) const {
    std::vector<Request> out;
    std::ranges::copy_if(requests_, std::back_inserter(out),
                         [&](const Request& r) { return r.path == path; });
    return out;
}

} // namespace standin
