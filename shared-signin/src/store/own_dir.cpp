/*
 * Decides whether a directory belongs to the current user and can narrow its permissions to the
 * owner. A directory named explicitly skips the ownership rules; any other must be a real
 * directory owned by the effective user. The narrowing variant works through an open descriptor.
 */
#include "signin/store/own_dir.h"

#include "signin/store/signin_dir.h"
#include "signin/store/unique_fd.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo::signin {

namespace {

constexpr mode_t owner_only = 0700;

// Expects lstat or fstat data; stat would follow a link and hide it.
std::expected<void, std::string> judge(const std::filesystem::path& dir, const struct stat& st) {
    if (S_ISLNK(st.st_mode)) {
        return std::unexpected(dir.string() + " is a symbolic link");
    }
    if (!S_ISDIR(st.st_mode)) {
        return std::unexpected(dir.string() + " is not a directory");
    }
    if (st.st_uid != geteuid()) {
        return std::unexpected(dir.string() + " belongs to another user");
    }
    return {};
}

std::string system_error(const std::filesystem::path& dir, int error) {
    return dir.string() + ": " + std::strerror(error);
}

} // namespace

std::expected<void, std::string> check_own_dir(const std::filesystem::path& dir) {
    if (is_explicit_signin_dir(dir)) {
        return {};
    }
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0) {
        return std::unexpected(system_error(dir, errno));
    }
    return judge(dir, st);
}

std::expected<void, std::string> restrict_own_dir(const std::filesystem::path& dir) {
    // Accepted unchecked, so it may be a symbolic link; chmod then changes the link's target.
    if (is_explicit_signin_dir(dir)) {
        (void)chmod(dir.c_str(), owner_only);
        return {};
    }
    const UniqueFd fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        // Saved because lstat below may overwrite errno.
        const int error = errno;
        struct stat st {};
        // Name a symbolic link or a file as such rather than by the open's error.
        if (lstat(dir.c_str(), &st) == 0) {
            if (auto verdict = judge(dir, st); !verdict) {
                return verdict;
            }
        }
        // Reached, for example, by the user's own directory without read permission: the verdict
        // is good, but the open failed.
        return std::unexpected(system_error(dir, error));
    }
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) {
        return std::unexpected(system_error(dir, errno));
    }
    if (auto verdict = judge(dir, st); !verdict) {
        return verdict;
    }
    (void)fchmod(fd.get(), owner_only);
    return {};
}

} // namespace kelvo::signin
