// What a shared sign-in adds to start-up: the shell started with a shared record (lock, refresh,
// ticket, then the hand-off address, which redirects to the panel page) beside the same shell
// started without one, taking turns, against an in-process stand-in platform.
//
//   signin_start_bench [--rounds N] [--warmup N] [--shell PATH]
//
// Start time runs from just before the shell is started to its first finished load of the panel
// page. Prints both, the milliseconds the hand-off adds (difference of the medians, goal under
// 50 ms on loopback) and how many connections the hand-off's two requests took (goal: one). The
// keyring is one of the benchmark's own, on a session bus it starts; it needs a display and port
// 443 on loopback (bench/startup/run.sh --program gives a display).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "flags.h"
#include "harness/paths.h"
#include "harness/session_bus.h"
#include "harness/shell_run.h"
#include "harness/test_platform.h"
#include "sample_stats.h"
#include "signin/store/keyring.h"
#include "signin/store/shared_record.h"
#include "startup/panel_url.h"
#include "stderr_watch.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double added_goal_ms = 50.0;

struct Options {
    int rounds = 10;
    int warmup = 1;
    std::string shell = harness::default_shell_binary().string();
};

std::optional<Options> parse_options(int argc, char** argv) {
    Options out;
    if (!bench::parse_flags(
            argc, argv,
            {{"--rounds", &out.rounds}, {"--warmup", &out.warmup}, {"--shell", &out.shell}}))
        return std::nullopt;
    if (out.rounds < 1 || out.warmup < 0)
        return std::nullopt;
    return out;
}

// Leaves the keyring with a record the stand-in knows, or with none.
std::expected<void, std::string> prepare(standin::Server& server, bool shared) {
    const auto target = kelvo::signin::keyring_target();
    if (!shared)
        return kelvo::signin::delete_record(target);
    auto session = server.signin().sign_in("bench-user");
    auto record = kelvo::signin::SharedRecord::make("bench-user", session.refresh_token);
    if (!record)
        return std::unexpected(std::string("the stand-in's token makes no record"));
    return kelvo::signin::store_record(target, record->to_json());
}

struct Sample {
    double start_ms = 0;
    double line_ms = 0;          // start to the hand-off's line: the shell's own sign-in work
    std::size_t connections = 0; // of the refresh and ticket requests
};

std::expected<Sample, std::string> run_once(harness::TestPlatform& platform,
                                            const harness::RunOptions& options,
                                            const std::string& needle, bool shared) {
    if (auto ready = prepare(platform.server(), shared); !ready)
        return std::unexpected("keyring: " + ready.error());
    platform.server().requests().clear();
    const auto started = Clock::now();
    auto run = harness::ShellRun::start(platform, options);
    if (!run)
        return std::unexpected(run.error());
    auto line = bench::wait_for_stderr(run->process(), "[kelvo-signin] start: ", 60s);
    auto loaded = bench::wait_for_stderr(run->process(), needle, 60s);
    if (!loaded) {
        run->stop();
        return std::unexpected(loaded.error());
    }
    const bool handed_off =
        run->stderr_text().find("start: shared session \u2192 ticket hand-off") !=
        std::string::npos;
    run->stop();
    if (handed_off != shared)
        return std::unexpected(std::string(shared ? "no hand-off with a shared record"
                                                  : "a hand-off without a shared record"));
    Sample sample;
    sample.start_ms = std::chrono::duration<double, std::milli>(*loaded - started).count();
    if (line)
        sample.line_ms = std::chrono::duration<double, std::milli>(*line - started).count();
    std::set<std::string> peers;
    for (const char* path : {standin::refresh_path, standin::ticket_path})
        for (const auto& r : platform.server().requests().for_path(path))
            peers.insert(r.peer);
    sample.connections = peers.size();
    return sample;
}

void print_summary(const char* what, const bench::Summary& s) {
    std::printf("  %-8s median %8.1f ms   mean %8.1f   min %8.1f   max %8.1f\n", what, s.median,
                s.mean, s.min, s.max);
}

int run(const Options& options) {
    auto bus = harness::SessionBus::start();
    if (!bus) {
        std::fprintf(stderr, "signin_start_bench: %s\n", bus.error().c_str());
        return 1;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
    auto platform = harness::TestPlatform::start();
    if (!platform) {
        std::fprintf(stderr, "signin_start_bench: %s\n", platform.error().c_str());
        return 1;
    }
    const std::string panel = kelvo::panel_url();
    harness::RunOptions shell;
    shell.executable = options.shell;
    shell.env = bus->environment();
    shell.env.emplace_back("WEBSHELL_TRACE_LOADS", "1");
    // The load trace names an address without its query.
    const std::string needle = "webshell: main loaded " + panel.substr(0, panel.find('?')) + "\n";

    std::printf("signin start: %s\n  shell %s\n%d warm-up round(s), %d measured rounds\n\n",
                panel.c_str(), options.shell.c_str(), options.warmup, options.rounds);
    std::vector<double> with, without, with_line, without_line;
    std::size_t most_connections = 0;
    for (int round = -options.warmup; round < options.rounds; ++round) {
        const bool first_shared = (round + options.warmup) % 2 == 0;
        for (bool shared : {first_shared, !first_shared}) {
            auto sample = run_once(**platform, shell, needle, shared);
            if (!sample) {
                std::fprintf(stderr, "signin_start_bench: %s\n", sample.error().c_str());
                return 1;
            }
            std::printf("%-9s %-8s start %7.1f ms (sign-in line at %6.1f)",
                        round < 0 ? "warm-up" : "measured", shared ? "shared" : "own",
                        sample->start_ms, sample->line_ms);
            if (shared)
                std::printf("   hand-off requests over %zu connection(s)", sample->connections);
            std::printf("\n");
            std::fflush(stdout);
            if (round < 0)
                continue;
            (shared ? with : without).push_back(sample->start_ms);
            (shared ? with_line : without_line).push_back(sample->line_ms);
            if (shared && sample->connections > most_connections)
                most_connections = sample->connections;
        }
    }
    const auto shared = bench::summarize(with);
    const auto own = bench::summarize(without);
    const double added = shared.median - own.median;
    std::printf("\nstart to first load-finished of the panel page (%d rounds)\n", options.rounds);
    print_summary("shared", shared);
    print_summary("own", own);
    std::printf(
        "  added by the hand-off: %+.1f ms (ratio of medians %.3fx)   (goal: under %.0f ms) "
        "%s\n",
        added, shared.median / own.median, added_goal_ms, added < added_goal_ms ? "met" : "MISSED");
    const double line_added =
        bench::summarize(with_line).median - bench::summarize(without_line).median;
    std::printf("  of which before the window exists (the sign-in line): %+.1f ms; after it (the "
                "hand-off page and its redirect): %+.1f ms\n",
                line_added, added - line_added);
    std::printf("  connections for refresh and ticket: at most %zu per start   (goal: 1) %s\n",
                most_connections, most_connections == 1 ? "met" : "MISSED");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    auto options = parse_options(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: signin_start_bench [--rounds N] [--warmup N] [--shell PATH]\n");
        return 2;
    }
    return run(*options);
}
