// The cross-process lock "device.lock" in the sign-in directory: its existence is the lock.
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>

namespace kelvo::signin {

// A taken lock. Release gives it back at most once; destroying a guard that still holds the lock
// releases it, so every path out of the operation that took it gives it back.
class LockGuard {
public:
    explicit LockGuard(std::filesystem::path lock_path);
    LockGuard(LockGuard&& other) noexcept;
    LockGuard& operator=(LockGuard&& other) noexcept;
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;
    ~LockGuard();

    // Removes the lock file if this guard still holds it (a failed removal is ignored: the file
    // turns stale and the next taker removes it).
    void release();

    const std::filesystem::path& path() const { return path_; }
    bool held() const { return held_; }

private:
    std::filesystem::path path_;
    bool held_ = true;
};

struct LockError {
    enum class Kind {
        Io,      // the directory or the lock file could not be made; text says why
        Timeout, // another holder kept a fresh lock for the whole time limit
    };
    Kind kind;
    std::string text;

    static LockError io(std::string text) { return {Kind::Io, std::move(text)}; }
    static LockError timeout() { return {Kind::Timeout, {}}; }
};

// How long a lock file may exist before any process that wants the lock removes it.
inline constexpr std::chrono::seconds lock_stale_after{20};
// The pause between two attempts.
inline constexpr std::chrono::milliseconds lock_retry_interval{40};

// Creates dir (owner only), then takes dir/"device.lock", retrying every 40 ms and removing a
// lock file older than 20 s, until timeout has passed on the monotonic clock. A zero timeout
// still makes one attempt. Refuses, as Io, a dir that is a symbolic link or belongs to another
// user, unless KELVO_SIGNIN_DIR names it.
std::expected<LockGuard, LockError> acquire_lock(const std::filesystem::path& dir,
                                                 std::chrono::steady_clock::duration timeout);

} // namespace kelvo::signin
