#include "harness/process_tree.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace harness {

namespace {

struct Entry {
    ProcessInfo info;
    pid_t parent = 0;
};

std::optional<Entry> read_entry(const std::filesystem::path& dir, pid_t pid) {
    std::ifstream stat(dir / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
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
    std::ifstream comm(dir / "comm");
    std::getline(comm, entry.info.name);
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
