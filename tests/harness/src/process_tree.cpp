#include "harness/process_tree.h"

#include <charconv>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace harness {

namespace {

struct Entry {
    ProcessInfo info;
    pid_t parent = 0;
};

// A small /proc file, read with plain read(2): a process can end while its files are read, and
// the read then fails (ESRCH), which a std::ifstream would throw for.
std::string read_proc_file(const std::filesystem::path& file) {
    std::string out;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
}

std::optional<Entry> read_entry(const std::filesystem::path& dir, pid_t pid) {
    const std::string text = read_proc_file(dir / "stat");
    // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream rest(text.substr(close + 1));
    Entry entry;
    entry.info.pid = pid;
    rest >> entry.info.state >> entry.parent;
    if (!rest)
        return std::nullopt;
    const std::string comm = read_proc_file(dir / "comm");
    entry.info.name = comm.substr(0, comm.find('\n'));
    return entry;
}

std::vector<Entry> all_processes() {
    std::vector<Entry> out;
    std::error_code ec;
    for (const auto& dir : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = dir.path().filename().string();
        pid_t pid = 0;
        auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (error != std::errc{} || end != name.data() + name.size())
            continue;
        if (auto entry = read_entry(dir.path(), pid))
            out.push_back(std::move(*entry));
    }
    return out;
}

} // namespace

std::vector<ProcessInfo> children_of(pid_t pid) {
    std::vector<ProcessInfo> out;
    for (auto& entry : all_processes())
        if (entry.parent == pid)
            out.push_back(std::move(entry.info));
    return out;
}

std::vector<ProcessInfo> descendants_of(pid_t pid) {
    const auto all = all_processes();
    std::vector<ProcessInfo> out;
    std::vector<pid_t> parents{pid};
    // Breadth first; a pid is reached once, since each process has one parent.
    for (std::size_t next = 0; next < parents.size(); ++next)
        for (const auto& entry : all)
            if (entry.parent == parents[next]) {
                out.push_back(entry.info);
                parents.push_back(entry.info.pid);
            }
    return out;
}

std::optional<ProcessInfo> process_info(pid_t pid) {
    auto entry = read_entry("/proc/" + std::to_string(pid), pid);
    if (!entry)
        return std::nullopt;
    return entry->info;
}

} // namespace harness
