// For the start-up, window and permission end-to-end tests: shell runs whose locale and rendering
// variables are only the test's own, the X window of a run, and the WebKit processes it starts.
#pragma once

#include <expected>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "harness/child_process.h"
#include "harness/process_tree.h"
#include "harness/shell_run.h"
#include "harness/temp_dir.h"

namespace e2e::start {

// 15 characters, 29 bytes: a zero-width non-joiner between the first four letters and the two
// after them.
inline const std::string persian_title = "حساب\u200Cها و بودجه";
inline const std::string english_title = "Banking & Accounting";

// The variables the shell reads for its title, boot language and rendering; they are dropped
// from every run's environment, so a row sees exactly the values it sets.
inline std::vector<std::string> shell_read_variables() {
    return {"LANGUAGE",
            "LC_ALL",
            "LC_MESSAGES",
            "LANG",
            "WEBKIT_DISABLE_DMABUF_RENDERER",
            "WEBKIT_DISABLE_COMPOSITING_MODE"};
}

inline std::expected<harness::ShellRun, std::string>
run_shell(harness::TestPlatform& platform, std::vector<std::string> args,
          harness::Environment env = {}, std::filesystem::path executable = {}) {
    harness::RunOptions options;
    options.executable = std::move(executable);
    options.args = std::move(args);
    options.env = std::move(env);
    options.unset_env = shell_read_variables();
    return harness::ShellRun::start(platform, std::move(options));
}

// The mapped top-level window of process `pid` (the id as xdotool prints it), or "" when none
// is there within 20 s. Asked again and again rather than with xdotool's own waiting: a search
// walks every window on the display, and one that goes away meanwhile (another test's) can end
// that search with an X error.
inline std::string visible_window_of(pid_t pid) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        std::string out =
            tool_output("xdotool", {"search", "--onlyvisible", "--pid", std::to_string(pid)});
        if (auto line = out.substr(0, out.find('\n')); !line.empty())
            return line;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// One property of a window as xprop prints it without its type: `NAME = value` or
// `NAME:  not found.`, and hints over several lines.
inline std::string xprop(const std::string& window, const std::string& property) {
    return tool_output("xprop", {"-id", window, "-notype", property});
}

// The environment a process was started with (what /proc/<pid>/environ holds: later changes
// the process makes to its own environment do not show there).
inline std::map<std::string, std::string> start_environment(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    std::map<std::string, std::string> env;
    std::string entry;
    while (std::getline(in, entry, '\0')) {
        auto eq = entry.find('=');
        if (eq != std::string::npos)
            env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    return env;
}

using harness::children_of;
using harness::ProcessInfo;

} // namespace e2e::start
