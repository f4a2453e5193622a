// Test host names through the system's own resolver: a process started for a test runs in a
// mount namespace of its own, in which the test's hosts file is bind-mounted over /etc/hosts.
// Everything that process starts (WebKit's helper processes, a second shell, speech stand-ins)
// inherits the namespace and so the same names; the machine's /etc/hosts is never touched.
//
// As root only a mount namespace is made. Any other user gets a user namespace with it, in
// which that user's own uid and gid map to themselves, so the program still runs as that user
// (this needs unprivileged user namespaces, as most distributions allow).
#pragma once

#include <filesystem>
#include <string>

namespace harness {

class PrivateHosts {
public:
    // Prepared where allocating is allowed, before fork.
    explicit PrivateHosts(const std::filesystem::path& hosts_file);

    // Makes the namespace for the calling process, which must have a single thread (a child
    // between fork and exec, or a program before it starts any thread). Only system calls, so
    // it is safe after fork. Returns 0, or the errno of the failed step, which `failed` then
    // names ("unshare", "mount --bind", ...).
    int enter(const char** failed) const noexcept;

    const std::string& hosts_file() const { return hosts_file_; }

private:
    std::string hosts_file_;
    bool as_root_;
    std::string uid_map_;
    std::string gid_map_;
};

} // namespace harness
