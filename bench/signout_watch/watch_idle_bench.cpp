// What the sign-out watcher costs: the CPU time of an idle shell (the shell process alone, user
// and system) over a stretch of seconds, with sharing on (the watcher looks at the marker every
// 1.5 s) beside the same shell with sharing off (no watcher), in one run.
//
//   watch_idle_bench [--seconds 60] [--shell PATH]
//
// Both shells show the stand-in's panel page and are measured over the same stretch, once their
// page has loaded. Needs a display, a session bus and port 443 on loopback (bench/startup/run.sh
// --program gives the first two).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "flags.h"
#include "harness/paths.h"
#include "harness/shell_run.h"
#include "harness/test_platform.h"
#include "startup/panel_url.h"
#include "stderr_watch.h"

namespace {

using namespace std::chrono_literals;

// User plus system time of one process, in milliseconds, from /proc/<pid>/stat.
std::optional<double> cpu_ms(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15)
            stime = std::atoll(field.c_str());
    }
    return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char** argv) {
    int seconds = 60;
    std::string shell = harness::default_shell_binary().string();
    if (!bench::parse_flags(argc, argv, {{"--seconds", &seconds}, {"--shell", &shell}})) {
        std::fprintf(stderr, "usage: watch_idle_bench [--seconds N] [--shell PATH]\n");
        return 2;
    }
    auto platform = harness::TestPlatform::start();
    if (!platform) {
        std::fprintf(stderr, "watch_idle_bench: %s\n", platform.error().c_str());
        return 1;
    }
    // The load trace names an address without its query.
    const std::string panel = kelvo::panel_url();
    const std::string needle = "webshell: main loaded " + panel.substr(0, panel.find('?')) + "\n";
    auto start = [&](const char* sharing) {
        harness::RunOptions options;
        options.executable = shell;
        options.env = {{"WEBSHELL_TRACE_LOADS", "1"}, {"KELVO_SHARED_SIGNIN", sharing}};
        return harness::ShellRun::start(**platform, options);
    };
    auto watching = start("1");
    auto plain = start("0");
    if (!watching || !plain) {
        std::fprintf(stderr, "watch_idle_bench: cannot start the shells\n");
        return 1;
    }
    for (auto* run : {&*watching, &*plain})
        if (auto loaded = bench::wait_for_stderr(run->process(), needle, 60s); !loaded) {
            std::fprintf(stderr, "watch_idle_bench: %s\n", loaded.error().c_str());
            return 1;
        }
    std::this_thread::sleep_for(2s); // the page's own work after its load
    const auto w0 = cpu_ms(watching->process().pid());
    const auto p0 = cpu_ms(plain->process().pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto w1 = cpu_ms(watching->process().pid());
    const auto p1 = cpu_ms(plain->process().pid());
    if (!w0 || !p0 || !w1 || !p1) {
        std::fprintf(stderr, "watch_idle_bench: cannot read the shells' CPU time\n");
        return 1;
    }
    const double with_watcher = *w1 - *w0;
    const double without = *p1 - *p0;
    std::printf("CPU time of an idle shell over %d s (shell process, user + system)\n", seconds);
    std::printf("  sharing on, watcher every 1.5 s  %8.1f ms\n", with_watcher);
    std::printf("  sharing off, no watcher          %8.1f ms\n", without);
    std::printf("  the watcher adds %+.1f ms, %.1f us per tick over %d ticks; ratio %.2fx\n",
                with_watcher - without, (with_watcher - without) * 1000.0 / (seconds / 1.5),
                static_cast<int>(seconds / 1.5), without > 0 ? with_watcher / without : 0.0);
    return 0;
}
