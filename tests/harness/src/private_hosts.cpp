#include "harness/private_hosts.h"

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <string_view>
#include <sys/mount.h>
#include <unistd.h>

namespace harness {

namespace {

// Writes `text` to a /proc file in one write, as the kernel wants for the id maps.
int write_file(const char* path, std::string_view text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const ssize_t n = ::write(fd, text.data(), text.size());
    const int error = n == static_cast<ssize_t>(text.size()) ? 0 : (n < 0 ? errno : EIO);
    ::close(fd);
    return error;
}

} // namespace

PrivateHosts::PrivateHosts(const std::filesystem::path& hosts_file)
    : hosts_file_(hosts_file.string()), as_root_(::geteuid() == 0),
      uid_map_(std::to_string(::geteuid()) + " " + std::to_string(::geteuid()) + " 1\n"),
      gid_map_(std::to_string(::getegid()) + " " + std::to_string(::getegid()) + " 1\n") {}

int PrivateHosts::enter(const char** failed) const noexcept {
    auto fail = [&](const char* step, int error) {
        *failed = step;
        return error;
    };
    if (::unshare(as_root_ ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return fail(as_root_ ? "unshare (mount namespace)" : "unshare (user and mount namespace)",
                    errno);
    if (!as_root_) {
        // A user without privileges may map only its own ids, and its groups only once
        // setgroups is ruled out.
        if (int e = write_file("/proc/self/setgroups", "deny\n"))
            return fail("write /proc/self/setgroups", e);
        if (int e = write_file("/proc/self/uid_map", uid_map_))
            return fail("write /proc/self/uid_map", e);
        if (int e = write_file("/proc/self/gid_map", gid_map_))
            return fail("write /proc/self/gid_map", e);
    }
    // Without this a mount made here would propagate back to the machine's own namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return fail("make / private", errno);
    if (::mount(hosts_file_.c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0)
        return fail("mount --bind over /etc/hosts", errno);
    return 0;
}

} // namespace harness
