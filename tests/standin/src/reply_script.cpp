/*
 * Keeps a queue of one-time replies and one lasting reply per path behind a single mutex, so tests
 * can script answers while server threads take them.
 */
#include "standin/reply_script.h"

namespace standin {

void ReplyScript::push(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    queued_[path].push_back(std::move(reply));
}

void ReplyScript::set_standing(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    standing_[path] = std::move(reply);
}

void ReplyScript::clear(const std::string& path) {
    std::lock_guard lock(mutex_);
    queued_.erase(path);
    standing_.erase(path);
}

void ReplyScript::clear_all() {
    std::lock_guard lock(mutex_);
    queued_.clear();
    standing_.clear();
}

std::optional<Reply> ReplyScript::next(const std::string& path) {
    std::lock_guard lock(mutex_);
    // A queue that has run out stays in the map, so finding the path is not enough.
    if (auto it = queued_.find(path); it != queued_.end() && !it->second.empty()) {
        Reply reply = std::move(it->second.front());
        it->second.pop_front();
        return reply;
    }
    // Returned as a copy, so it can answer again.
    if (auto it = standing_.find(path); it != standing_.end())
        return it->second;
    return std::nullopt;
}

} // namespace standin
