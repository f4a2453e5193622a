// The processes below a process, read from /proc: for tests that look at the WebKit processes a
// shell starts, and at whether they are still alive.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace harness {

struct ProcessInfo {
    pid_t pid = 0;
    std::string name; // /proc/<pid>/comm (at most 15 bytes: "WebKitNetworkPr")
    char state = '?'; // /proc/<pid>/stat: R, S, D, Z (ended, not yet reaped), ...
};

// The processes whose parent is `pid`.
std::vector<ProcessInfo> children_of(pid_t pid);
// Its children, their children, and so on.
std::vector<ProcessInfo> descendants_of(pid_t pid);
// The process now, or nothing once it is gone (reaped).
std::optional<ProcessInfo> process_info(pid_t pid);

} // namespace harness
