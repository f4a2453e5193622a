/*
 * Prepares a private directory for update files and opens the files in it. open_download_dir comes
 * first: its DownloadDir carries the descriptor of the checked directory, and the file functions
 * work relative to that descriptor, so replacing the path later does not redirect them.
 * create_empty_file makes a fresh file, which open_for_append and open_for_reading then expect to
 * exist. Failures come back as the system's error text.
 */
#include "commands/download_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace kelvo {

std::string system_text(int code) {
    return std::strerror(code);
}

std::string download_dir_path() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    // "/tmp//" becomes "/tmp"; the size test keeps a lone "/" from being emptied.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/kelvo-update";
}

std::expected<DownloadDir, std::string> open_download_dir() {
    std::string path = download_dir_path();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec)
        return std::unexpected(ec.message());
    // The last level is made separately so that it starts out closed to other users. An existing
    // entry is accepted here because the checks below decide about it.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return std::unexpected(system_text(errno));
    // Whatever stands there now is judged through the descriptor: a link is not followed, and the
    // owner and mode checked are those of the directory every later file is opened in.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd) {
        // A link here fails as "not a directory"; say what it is.
        const int code = errno;
        // The error code was saved above because lstat can overwrite errno.
        const bool link = code == ENOTDIR && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        return std::unexpected(system_text(link ? ELOOP : code));
    }
    if (::fstat(fd.get(), &st) != 0)
        return std::unexpected(system_text(errno));
    if (st.st_uid != ::geteuid())
        return std::unexpected(system_text(EPERM));
    // The mask includes the set-id and sticky bits, so 0755 and 02700 are both reset to 0700. This
    // comes after the owner check, so only the user's own directory is changed.
    if ((st.st_mode & 07777) != 0700 && ::fchmod(fd.get(), 0700) != 0)
        return std::unexpected(system_text(errno));
    return DownloadDir{std::move(fd), std::move(path)};
}

std::expected<void, std::string> create_empty_file(const DownloadDir& dir, std::string_view name) {
    const std::string n(name);
    // Removes an old file, or a link itself rather than its target; a name that is not there is
    // fine.
    if (::unlinkat(dir.fd.get(), n.c_str(), 0) != 0 && errno != ENOENT)
        return std::unexpected(system_text(errno));
    // O_EXCL makes this fail if something took the name again after the removal, so the file is
    // always a new one.
    UniqueFd fd(::openat(dir.fd.get(), n.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd)
        return std::unexpected(system_text(errno));
    return {};
}

namespace {

std::expected<UniqueFd, std::string> open_in(const DownloadDir& dir, std::string_view name,
                                             int flags) {
    // The name is copied into a string because a string_view need not end in the null byte that
    // openat requires.
    UniqueFd fd(::openat(dir.fd.get(), std::string(name).c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return std::unexpected(system_text(errno));
    return fd;
}

} // namespace

std::expected<UniqueFd, std::string> open_for_append(const DownloadDir& dir,
                                                     std::string_view name) {
    // Without O_CREAT a missing file is an error; O_APPEND puts each write at the current end.
    return open_in(dir, name, O_WRONLY | O_APPEND);
}

std::expected<UniqueFd, std::string> open_for_reading(const DownloadDir& dir,
                                                      std::string_view name) {
    return open_in(dir, name, O_RDONLY);
}

// Repeats until all bytes are taken, as one write may accept fewer; after an error, part of the
// data may already be in the file.
std::expected<void, std::string> write_all(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(system_text(errno));
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

} // namespace kelvo
