// Start-up time and memory of the shell beside a bare WebKitGTK program showing the same page.
//
//   startup_bench [--rounds N] [--warmup N] [--settle-ms MS] [--shell PATH] [--bare PATH]
//
// Both programs load the stand-in's panel page from an in-process stand-in platform, each in a
// fresh home, taking turns at going first. Start time runs from just before the program is
// started to its first finished load of the panel page; memory is the sum over the program and
// every process it started, read `--settle-ms` after that load. Needs a display and a session bus
// (bench/startup/run.sh gives both) and port 443 on loopback (root or CAP_NET_BIND_SERVICE).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "flags.h"
#include "harness/paths.h"
#include "harness/shell_run.h"
#include "harness/test_platform.h"
#include "kelvo/build_settings.h"
#include "process_memory.h"
#include "sample_stats.h"
#include "startup/panel_url.h"
#include "stderr_watch.h"

#ifndef KELVO_BENCH_BARE_WEBVIEW
#define KELVO_BENCH_BARE_WEBVIEW "bare_webview"
#endif

namespace {

using namespace std::chrono_literals;

constexpr double start_goal_ratio = 1.05;
constexpr double memory_goal_mb = 10.0;

struct Options {
    int rounds = 10;
    int warmup = 1;
    int settle_ms = 1000;
    std::string shell = harness::default_shell_binary().string();
    std::string bare = KELVO_BENCH_BARE_WEBVIEW;
};

struct Program {
    const char* name;
    harness::RunOptions run;
    std::string needle; // the line the program writes once the panel page has loaded
};

using Clock = std::chrono::steady_clock;

// When the stand-in first received the panel page's request in the current run.
struct PageRequested {
    std::atomic<Clock::rep> at{0}; // 0: not yet
};

struct Sample {
    double start_ms = 0;
    double requested_ms = 0; // start to the panel page's request reaching the stand-in
    bench::TreeMemory memory;
};

struct Series {
    std::vector<double> start_ms;
    std::vector<double> requested_ms;
    std::vector<double> pss_mb;
    std::vector<double> rss_mb;
    std::vector<double> uss_mb;
};

std::optional<Options> parse_options(int argc, char** argv) {
    Options out;
    if (!bench::parse_flags(argc, argv,
                            {{"--rounds", &out.rounds},
                             {"--warmup", &out.warmup},
                             {"--settle-ms", &out.settle_ms},
                             {"--shell", &out.shell},
                             {"--bare", &out.bare}}))
        return std::nullopt;
    if (out.rounds < 1 || out.warmup < 0 || out.settle_ms < 0 || out.shell.empty())
        return std::nullopt;
    return out;
}

// Megabytes of 10^6 bytes, the unit of the goal; /proc counts in KiB.
double mb(long kib) {
    return static_cast<double>(kib) * 1024.0 / 1e6;
}

std::expected<Sample, std::string> run_once(const harness::TestPlatform& platform,
                                            const Program& program, int settle_ms,
                                            PageRequested& requested) {
    requested.at.store(0);
    const auto started = Clock::now();
    auto run = harness::ShellRun::start(platform, program.run);
    if (!run)
        return std::unexpected(run.error());
    auto loaded = bench::wait_for_stderr(run->process(), program.needle, 60s);
    if (!loaded) {
        run->stop();
        return std::unexpected(loaded.error());
    }
    Sample sample;
    sample.start_ms = std::chrono::duration<double, std::milli>(*loaded - started).count();
    if (const Clock::rep at = requested.at.load(); at != 0) {
        const Clock::time_point asked{Clock::duration{at}};
        sample.requested_ms = std::chrono::duration<double, std::milli>(asked - started).count();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settle_ms));
    sample.memory = bench::tree_memory(run->process().pid());
    run->stop();
    return sample;
}

std::string describe_tree(const bench::TreeMemory& memory) {
    std::string out;
    for (const auto& p : memory.processes) {
        char part[96];
        std::snprintf(part, sizeof part, "%s%s %.1f", out.empty() ? "" : ", ", p.name.c_str(),
                      mb(p.pss_kib));
        out += part;
    }
    return out;
}

void print_summary(const char* what, const char* unit, const bench::Summary& s) {
    std::printf("  %-6s median %8.1f %s   mean %8.1f   min %8.1f   max %8.1f\n", what, s.median,
                unit, s.mean, s.min, s.max);
}

int run(const Options& options) {
    auto platform = harness::TestPlatform::start();
    if (!platform) {
        std::fprintf(stderr, "startup_bench: %s\n", platform.error().c_str());
        return 1;
    }
    const std::string panel = kelvo::panel_url();
    // The panel page is served from here rather than by the stand-in's own route, only so the
    // moment of its request splits the start into the programs' own start-up and the page load.
    std::ifstream page_file(harness::fixtures_dir() / "panel.html", std::ios::binary);
    std::string page((std::istreambuf_iterator<char>(page_file)), std::istreambuf_iterator<char>());
    if (page.empty()) {
        std::fprintf(stderr, "startup_bench: cannot read the panel fixture\n");
        return 1;
    }
    auto requested = std::make_shared<PageRequested>();
    (*platform)->server().route("GET", "/app/banking", [page, requested](const standin::Request&) {
        Clock::rep none = 0;
        requested->at.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
        return standin::Reply{.body = page, .content_type = "text/html; charset=utf-8"};
    });
    const std::string ca = kelvo::build::extra_ca_file.empty()
                               ? harness::ca_file().string()
                               : std::string(kelvo::build::extra_ca_file);
    // The shell turns these two WebKit switches on for itself when they are unset; the bare
    // program gets them too, so both draw the same way.
    const harness::Environment webkit_switches{{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
                                               {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}};

    // The shell's trace leaves out the address's query.
    Program shell{"shell", {}, "webshell: main loaded " + panel.substr(0, panel.find('?')) + "\n"};
    shell.run.executable = options.shell;
    shell.run.env = webkit_switches;
    shell.run.env.emplace_back("WEBSHELL_TRACE_LOADS", "1");
    Program bare{"bare", {}, "bare: loaded " + panel + "\n"};
    bare.run.executable = options.bare;
    bare.run.args = {"--ca", ca, panel};
    bare.run.env = webkit_switches;
    Program* programs[] = {&shell, &bare};

    std::printf("startup: %s\n  shell %s\n  bare  %s\n", panel.c_str(), options.shell.c_str(),
                options.bare.c_str());
    std::printf("%d warm-up round(s), %d measured rounds, memory read %d ms after the load\n\n",
                options.warmup, options.rounds, options.settle_ms);

    Series series[2];
    for (int round = -options.warmup; round < options.rounds; ++round) {
        const bool measured = round >= 0;
        // Alternating who goes first cancels what one run leaves behind for the next.
        const int first = (round + options.warmup) % 2;
        for (int k = 0; k < 2; ++k) {
            const int which = (first + k) % 2;
            auto sample = run_once(**platform, *programs[which], options.settle_ms, *requested);
            if (!sample) {
                std::fprintf(stderr, "startup_bench: %s: %s\n", programs[which]->name,
                             sample.error().c_str());
                return 1;
            }
            std::printf("%-9s %-5s start %7.1f ms (page asked %6.1f)   PSS %6.1f MB   "
                        "USS %6.1f MB   RSS %6.1f MB   [PSS: %s]\n",
                        measured ? ("round " + std::to_string(round + 1)).c_str() : "warm-up",
                        programs[which]->name, sample->start_ms, sample->requested_ms,
                        mb(sample->memory.pss_kib), mb(sample->memory.uss_kib),
                        mb(sample->memory.rss_kib), describe_tree(sample->memory).c_str());
            std::fflush(stdout);
            if (measured) {
                series[which].start_ms.push_back(sample->start_ms);
                series[which].requested_ms.push_back(sample->requested_ms);
                series[which].pss_mb.push_back(mb(sample->memory.pss_kib));
                series[which].rss_mb.push_back(mb(sample->memory.rss_kib));
                series[which].uss_mb.push_back(mb(sample->memory.uss_kib));
            }
        }
    }

    const auto shell_start = bench::summarize(series[0].start_ms);
    const auto bare_start = bench::summarize(series[1].start_ms);
    const auto shell_pss = bench::summarize(series[0].pss_mb);
    const auto bare_pss = bench::summarize(series[1].pss_mb);
    const auto shell_rss = bench::summarize(series[0].rss_mb);
    const auto bare_rss = bench::summarize(series[1].rss_mb);
    const auto shell_uss = bench::summarize(series[0].uss_mb);
    const auto bare_uss = bench::summarize(series[1].uss_mb);
    const auto shell_asked = bench::summarize(series[0].requested_ms);
    const auto bare_asked = bench::summarize(series[1].requested_ms);
    const double ratio = shell_start.median / bare_start.median;
    const double pss_diff = shell_pss.median - bare_pss.median;

    std::printf("\nstart to first load-finished of the panel page (%d rounds)\n", options.rounds);
    print_summary("shell", "ms", shell_start);
    print_summary("bare", "ms", bare_start);
    std::printf("  ratio of medians %.3fx, of means %.3fx   (goal: within %.2fx) %s\n", ratio,
                shell_start.mean / bare_start.mean, start_goal_ratio,
                ratio <= start_goal_ratio ? "met" : "MISSED");
    std::printf("of which: start to the panel page's request at the stand-in\n");
    print_summary("shell", "ms", shell_asked);
    print_summary("bare", "ms", bare_asked);
    std::printf("  from that request to load-finished (difference of the medians): shell %.1f ms, "
                "bare %.1f ms\n",
                shell_start.median - shell_asked.median, bare_start.median - bare_asked.median);
    std::printf("\nmemory of the process tree, PSS\n");
    print_summary("shell", "MB", shell_pss);
    print_summary("bare", "MB", bare_pss);
    std::printf("  difference of medians %+.1f MB   (goal: within +%.0f MB) %s\n", pss_diff,
                memory_goal_mb, pss_diff <= memory_goal_mb ? "met" : "MISSED");
    // PSS shares library pages with every process that maps them, other WebKit programs on the
    // machine included, so it drops while such programs run; these two do not.
    std::printf("memory of the process tree, USS (private pages only)\n");
    print_summary("shell", "MB", shell_uss);
    print_summary("bare", "MB", bare_uss);
    std::printf("  difference of medians %+.1f MB\n", shell_uss.median - bare_uss.median);
    std::printf("memory of the process tree, RSS summed (shared pages counted in each process)\n");
    print_summary("shell", "MB", shell_rss);
    print_summary("bare", "MB", bare_rss);
    std::printf("  difference of medians %+.1f MB\n", shell_rss.median - bare_rss.median);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    auto options = parse_options(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: startup_bench [--rounds N] [--warmup N] [--settle-ms MS] "
                             "[--shell PATH] [--bare PATH]\n");
        return 2;
    }
    return run(*options);
}
