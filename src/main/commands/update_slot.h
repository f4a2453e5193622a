// The one download in progress, shared by the three update commands.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "commands/download_dir.h"

namespace kelvo {

struct UpdateDownload {
    // The installer file being written; absent until the first successful begin.
    std::optional<std::string> path;
    std::uint64_t total = 0; // as the page announced it; 0: unknown
    std::uint64_t received = 0;
    // Where the file is, as the directory that was checked and the file's name in it.
    std::shared_ptr<const DownloadDir> dir;
    std::string name;
    // The publisher's signature of the file, as the page handed it over.
    std::optional<std::string> signature;
};

// Registered as managed state at set-up. A failure while the lock is held (an exception out of
// the work) leaves the download in an unknown state, so from then on every use answers
// "state poisoned".
class UpdateSlot {
public:
    // Runs `work` on the download under the lock and gives its result, which must be a
    // std::expected with a string error.
    template <class F> auto with(F&& work) -> std::invoke_result_t<F, UpdateDownload&> {
        std::lock_guard lock(mutex_);
        if (poisoned_)
            return std::unexpected(std::string("state poisoned"));
        try {
            return std::forward<F>(work)(download_);
        } catch (...) {
            poisoned_ = true;
            throw;
        }
    }

private:
    std::mutex mutex_;
    bool poisoned_ = false;
    UpdateDownload download_;
};

} // namespace kelvo
