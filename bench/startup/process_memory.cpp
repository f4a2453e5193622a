/*
 * Finds a process's descendants through /proc and adds up their memory. process_tree turns one
 * pass over /proc into a parent-to-children map and walks it from the root; tree_memory then calls
 * read_memory for each pid found and sums the results. The scan and the reads happen at different
 * moments, so a pid in the list may be gone when its turn comes, which shows up as a failed read
 * and is skipped.
 */
#include "process_memory.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>

namespace bench {

namespace {

// The parent id from /proc/<pid>/stat; the name field may hold spaces and parentheses, so the
// fields are read after its last ')'.
pid_t parent_of(const std::filesystem::path& stat_file) {
    // For "7 (a) b) S 1 ..." the last ')' leaves " S 1 ...", so state takes "S" and parent takes
    // 1. Text that can't be read that far gives -1 or 0, and process_tree drops both.
    std::ifstream in(stat_file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 1));
    std::string state;
    pid_t parent = -1;
    fields >> state >> parent;
    return parent;
}

// The number after key in a line such as "Pss:   1234 kB", here 1234: strtol skips the blanks and
// stops at the unit. The colon belongs in the key, or "Pss" would also match "Pss_Anon:". -1 means
// another field, so 0 stays a valid reading.
long kib_field(const std::string& line, std::string_view key) {
    if (!line.starts_with(key))
        return -1;
    return std::strtol(line.c_str() + key.size(), nullptr, 10);
}

} // namespace

std::vector<pid_t> process_tree(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    std::error_code ec;
    // With ec passed, a /proc that can't be opened gives an empty range instead of an exception,
    // and the result is the root alone.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0])))
            continue;
        const pid_t parent = parent_of(entry.path() / "stat");
        if (parent > 0)
            children.emplace(parent, static_cast<pid_t>(std::stol(name)));
    }
    std::vector<pid_t> tree{root};
    // Breadth first, over a vector that grows during the loop: push_back may move the elements, so
    // the walk uses an index and reads size() afresh on each pass.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        auto [first, last] = children.equal_range(tree[i]);
        for (auto it = first; it != last; ++it)
            tree.push_back(it->second);
    }
    return tree;
}

std::expected<ProcessMemory, std::string> read_memory(pid_t pid) {
    const std::filesystem::path dir = "/proc/" + std::to_string(pid);
    std::ifstream rollup(dir / "smaps_rollup");
    if (!rollup)
        return std::unexpected("cannot read " + (dir / "smaps_rollup").string());
    ProcessMemory out;
    out.pid = pid;
    std::ifstream comm(dir / "comm");
    std::getline(comm, out.name);
    for (std::string line; std::getline(rollup, line);) {
        // Each test needs >= 0, not > 0, so that a field reading 0 still ends the chain. The two
        // private fields add up: 300 clean and 500 dirty give a uss_kib of 800.
        if (long pss = kib_field(line, "Pss:"); pss >= 0)
            out.pss_kib = pss;
        else if (long rss = kib_field(line, "Rss:"); rss >= 0)
            out.rss_kib = rss;
        else if (long clean = kib_field(line, "Private_Clean:"); clean >= 0)
            out.uss_kib += clean;
        else if (long dirty = kib_field(line, "Private_Dirty:"); dirty >= 0)
            out.uss_kib += dirty;
    }
    return out;
}

TreeMemory tree_memory(pid_t root) {
    TreeMemory out;
    for (pid_t pid : process_tree(root)) {
        auto memory = read_memory(pid);
        if (!memory)
            continue;
        out.pss_kib += memory->pss_kib;
        out.rss_kib += memory->rss_kib;
        out.uss_kib += memory->uss_kib;
        out.processes.push_back(std::move(*memory));
    }
    return out;
}

} // namespace bench
