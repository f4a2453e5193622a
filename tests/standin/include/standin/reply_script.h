// Scripted answers per path: each request to a scripted path takes the next reply of its queue;
// when the queue is empty the path's standing reply (if one is set) answers.
#pragma once

#include "standin/http_types.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace standin {

class ReplyScript {
public:
    void push(const std::string& path, Reply reply);
    void set_standing(const std::string& path, Reply reply);
    void clear(const std::string& path);
    void clear_all();

    // The reply for the next request to `path`, or nothing when the path is not scripted.
    std::optional<Reply> next(const std::string& path);

private:
    std::mutex mutex_;
    std::map<std::string, std::deque<Reply>> queued_;
    std::map<std::string, Reply> standing_;
};

} // namespace standin
