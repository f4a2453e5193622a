/*
 * Takes a lock shared between processes by creating a file that must not exist yet, and gives it
 * back by removing that file. Acquiring first prepares the directory, then loops: try to create,
 * clear away a file that is too old, check the time limit, pause. The returned guard stands for
 * the file, and its held flag decides who removes it.
 */
#include "signin/store/lock.h"

#include "signin/store/own_dir.h"
#include "signin/store/unique_fd.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace kelvo::signin {

LockGuard::LockGuard(std::filesystem::path lock_path) : path_(std::move(lock_path)) {}

LockGuard::LockGuard(LockGuard&& other) noexcept
    : path_(std::move(other.path_)), held_(other.held_) {
    // Otherwise the moved-from guard's destructor would remove the file that the new guard now
    // stands for.
    other.held_ = false;
}

LockGuard& LockGuard::operator=(LockGuard&& other) noexcept {
    if (this != &other) {
        // The lock held so far is given back first, as its path is about to be overwritten.
        release();
        path_ = std::move(other.path_);
        held_ = other.held_;
        other.held_ = false;
    }
    return *this;
}

LockGuard::~LockGuard() {
    release();
}

void LockGuard::release() {
    if (!held_) {
        return;
    }
    // Cleared first, so a later call or the destructor does not remove a file that another process
    // has created since.
    held_ = false;
    (void)unlink(path_.c_str());
}

namespace {

// Wide enough for any time stamp a file system can hold, however far off.
__int128 to_ns(const timespec& t) {
    return static_cast<__int128>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Whether the lock file is older than the staleness limit by the wall clock. A time stamp in the
// future, or one that cannot be read, is fresh.
bool is_stale(const std::filesystem::path& lock_path) {
    struct stat st {};
    if (stat(lock_path.c_str(), &st) != 0) {
        return false;
    }
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
        return false;
    }
    const __int128 age_ns = to_ns(now) - to_ns(st.st_mtim);
    // Strictly older: an age of exactly 20,000,000,000 ns is still fresh.
    return age_ns > std::chrono::nanoseconds(lock_stale_after).count();
}

enum class Attempt { Taken, Exists };

std::expected<Attempt, LockError> try_create(const std::filesystem::path& lock_path) {
    int raw = -1;
    do {
        // O_EXCL makes checking and creating one atomic step, so of several processes trying at
        // once only one succeeds.
        raw = open(lock_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (raw < 0 && errno == EINTR);
    if (raw < 0) {
        if (errno == EEXIST) {
            return Attempt::Exists;
        }
        return std::unexpected(LockError::io(lock_path.string() + ": " + std::strerror(errno)));
    }
    // Closing the descriptor does not give up the lock; the file stays until it is unlinked.
    const UniqueFd fd(raw);
    // The content only tells a person who holds the lock; a short write still holds it.
    const std::string line = std::to_string(getpid()) + "\n";
    ssize_t put = -1;
    do {
        put = write(fd.get(), line.data(), line.size());
    } while (put < 0 && errno == EINTR);
    return Attempt::Taken;
}

} // namespace

std::expected<LockGuard, LockError> acquire_lock(const std::filesystem::path& dir,
                                                 std::chrono::steady_clock::duration timeout) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        return std::unexpected(LockError::io(dir.string() + ": " + error.message()));
    }
    if (auto own = restrict_own_dir(dir); !own) {
        return std::unexpected(LockError::io(own.error()));
    }
    const auto lock_path = dir / "device.lock";
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        auto attempt = try_create(lock_path);
        if (!attempt) {
            return std::unexpected(std::move(attempt.error()));
        }
        if (*attempt == Attempt::Taken) {
            return LockGuard(lock_path);
        }
        if (is_stale(lock_path) && unlink(lock_path.c_str()) == 0) {
            // Tries again at once, with no pause or time check.
            continue;
        }
        // Checked after an attempt, so the wait can overrun: with a 100 ms limit, tries fall near
        // 0, 40, 80 and 120 ms, and the last one ends it.
        if (std::chrono::steady_clock::now() - start >= timeout) {
            return std::unexpected(LockError::timeout());
        }
        std::this_thread::sleep_for(lock_retry_interval);
    }
}

} // namespace kelvo::signin
