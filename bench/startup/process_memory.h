// Memory of a process and every process below it, read from /proc.
#pragma once

#include <expected>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

struct ProcessMemory {
    pid_t pid = 0;
    std::string name; // /proc/<pid>/comm
    long pss_kib = 0; // proportional set size: shared pages split among their users
    long rss_kib = 0; // resident set size: shared pages counted in full
    long uss_kib = 0; // private pages only, untouched by what other processes map
};

// `root` and its descendants (by parent id, at the moment of reading), root first.
std::vector<pid_t> process_tree(pid_t root);

// Pss, Rss and private pages of one process from /proc/<pid>/smaps_rollup.
std::expected<ProcessMemory, std::string> read_memory(pid_t pid);

struct TreeMemory {
    std::vector<ProcessMemory> processes;
    long pss_kib = 0;
    long rss_kib = 0;
    long uss_kib = 0;
};

// The sum over the tree; processes that end while being read are left out.
TreeMemory tree_memory(pid_t root);

} // namespace bench
