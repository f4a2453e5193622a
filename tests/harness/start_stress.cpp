// kelvo-start-stress: many shell starts in the harness's conditions (a stand-in platform and a
// private /etc/hosts for each, several at once on the test desktop), checking that no process of
// any start's tree dies: not the shell, not WebKit's network or web process. A page can still load
// after the network process has died, so every process seen once the page has loaded must still
// be there a moment later, standard error (which every process of the tree shares) must hold no
// abort or crash message, and the shell must end with SIGTERM as asked. Not part of the suite:
//   tests/harness/on-test-desktop.sh BUILD/tests/harness/kelvo-start-stress [--starts 300]
//       [--parallel 8] [--settle-ms 500] [--shell PATH]
// Prints one line per failed start and a summary; exits 1 when any start failed.
#include "harness/paths.h"
#include "harness/process_tree.h"
#include "harness/shell_run.h"
#include "harness/test_platform.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Options {
    int starts = 300;
    int parallel = 8;
    int settle_ms = 500;
    std::string shell = harness::default_shell_binary().string();
};

// What glibc, the C++ run time, the sanitizers and GLib print when a process of the tree aborts
// or crashes.
constexpr std::string_view crash_messages[] = {
    "double free",      "corruption",         "malloc(): ",  "free(): ",       "realloc(): ",
    "Aborted",          "Segmentation fault", "core dumped", "stack smashing", "terminate called",
    "AddressSanitizer", "runtime error:",     "**ERROR**",   "Bail out!",      "crashed",
};

struct Tally {
    std::mutex mutex;
    int loaded = 0;
    int failed = 0;
    std::map<std::string, int> watched; // process name -> times seen alive after the load
};

// One start; "" when every process of its tree lived and ended as asked, else what went wrong.
std::string one_start(const Options& options, Tally& tally) {
    auto platform = harness::TestPlatform::start();
    if (!platform)
        return "no platform: " + platform.error();
    auto run = harness::ShellRun::start(
        **platform, {.executable = options.shell, .env = {{"WEBSHELL_TRACE_LOADS", "1"}}});
    if (!run)
        return "no start: " + run.error();
    auto report = [&](const std::string& what) {
        std::string out = what + "\n--- requests the stand-in saw ---\n";
        for (const auto& request : (*platform)->server().requests().all())
            out += request.method + " " + request.host + " " + request.path + "\n";
        out += "--- processes below the shell ---\n";
        for (const auto& process : harness::descendants_of(run->process().pid()))
            out += process.name + " " + std::to_string(process.pid) + " " + process.state + "\n";
        return out + "--- standard error ---\n" + run->stderr_text();
    };
    if ((*platform)->server().results().wait_for("panel", 1, 60s).size() != 1)
        return report("the panel page did not load");

    const pid_t shell = run->process().pid();
    const auto at_load = harness::descendants_of(shell);
    bool network = false, web = false;
    for (const auto& process : at_load) {
        network = network || process.name.starts_with("WebKitNetwork");
        web = web || process.name.starts_with("WebKitWebProces");
    }
    if (!network || !web)
        return report("no WebKit network or web process below the shell after the load");
    std::this_thread::sleep_for(std::chrono::milliseconds(options.settle_ms));

    std::string problems;
    for (const auto& process : at_load) {
        auto now = harness::process_info(process.pid);
        if (!now || now->state == 'Z' || now->name != process.name)
            problems += process.name + " (" + std::to_string(process.pid) + ") ended early; ";
    }
    if (!run->process().running())
        problems += "the shell ended early; ";
    const auto status = run->stop(10s);
    if (!(status == harness::ExitStatus{.exited = false, .signal = SIGTERM}) && !status.ok())
        problems += "the shell ended with " + status.describe() + "; ";
    const std::string err = run->stderr_text();
    for (auto message : crash_messages)
        if (err.find(message) != std::string::npos)
            problems += "standard error says \"" + std::string(message) + "\"; ";
    if (!problems.empty())
        return report(problems);

    std::lock_guard lock(tally.mutex);
    ++tally.loaded;
    for (const auto& process : at_load)
        ++tally.watched[process.name];
    return {};
}

bool parse(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (arg == "--starts")
            out.starts = std::atoi(value);
        else if (arg == "--parallel")
            out.parallel = std::atoi(value);
        else if (arg == "--settle-ms")
            out.settle_ms = std::atoi(value);
        else if (arg == "--shell")
            out.shell = value;
        else
            return false;
    }
    return out.starts > 0 && out.parallel > 0 && out.settle_ms >= 0 && !out.shell.empty();
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs("usage: kelvo-start-stress [--starts N] [--parallel N] [--settle-ms MS] "
                   "[--shell PATH]\n",
                   stderr);
        return 2;
    }
    Tally tally;
    std::atomic<int> next{0};
    const auto began = std::chrono::steady_clock::now();
    std::vector<std::jthread> workers;
    for (int w = 0; w < options.parallel; ++w)
        workers.emplace_back([&] {
            for (int n; (n = next.fetch_add(1)) < options.starts;) {
                const std::string failure = one_start(options, tally);
                if (failure.empty())
                    continue;
                std::lock_guard lock(tally.mutex);
                ++tally.failed;
                std::printf("start %d failed: %s\n", n + 1, failure.c_str());
                std::fflush(stdout);
            }
        });
    workers.clear();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    std::printf("start-stress: %d shell starts, %d at a time, in %.0f s: %d clean, %d failed\n",
                options.starts, options.parallel, seconds, tally.loaded, tally.failed);
    std::printf("processes seen alive %d ms after their page loaded, and until the shell was "
                "stopped:\n",
                options.settle_ms);
    for (const auto& [name, count] : tally.watched)
        std::printf("  %-16s %d\n", name.c_str(), count);
    return tally.failed == 0 ? 0 : 1;
}
