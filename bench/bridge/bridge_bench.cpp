// Page commands through the shell's bridge beside a bare WebKit echo, in three kinds of traffic:
// small calls one after another, calls carrying 1 MiB one after another, and 1,000 calls in
// flight at once.
//
//   bridge_bench [--rounds N] [--calls N] [--mib-calls N] [--flood N] [--batches N]
//                [--warmup N] [--shell PATH] [--bare PATH]
//
// One fixture page (tests/fixtures/e2e/bench/bridge.html) makes the calls and times them with
// performance.now(): in the shell's main window each call is `kelvo_app_ready` through the page
// API; in the bare program (bare_webview --echo) it is a message to a script message handler that
// answers with the message itself. Rounds alternate which program goes first. Needs a display and
// a session bus (bench/bridge/run.sh gives both) and port 443 on loopback (root or
// CAP_NET_BIND_SERVICE).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "flags.h"
#include "harness/paths.h"
#include "harness/shell_run.h"
#include "harness/test_platform.h"
#include "kelvo/build_settings.h"
#include "sample_stats.h"

#ifndef KELVO_BENCH_BARE_WEBVIEW
#define KELVO_BENCH_BARE_WEBVIEW "bare_webview"
#endif

namespace {

using namespace std::chrono_literals;

// The same name goes to the page in `&echo=` and to the bare program as `--echo`, so the page
// posts to the handler that program registered.
constexpr const char* echo_handler = "benchEcho";

// `name` does three jobs: it picks the call count in `page`, travels in the page's address and
// forms part of the report key. A new mode named neither "mib" nor "flood" gets `options.calls` as
// its count.
struct Mode {
    const char* name;  // the page's mode
    const char* title; // for the summary
    double goal;       // the shell's median within this many times the bare one's
};
constexpr Mode modes[] = {{"small", "small call, one after another", 1.1},
                          {"mib", "1 MiB payload, one after another", 1.3},
                          {"flood", "calls in flight at once", 1.5}};

struct Options {
    int rounds = 5;
    int calls = 2000;
    int mib_calls = 20;
    int flood = 1000;
    int batches = 5;
    int warmup = 200;
    std::string shell = harness::default_shell_binary().string();
    std::string bare = KELVO_BENCH_BARE_WEBVIEW;
};

// Starts from the defaults and lets the flags overwrite them. Text that is not a number becomes 0
// in `parse_flags`, so `--rounds abc` is turned down by the range check below. A warm-up of 0 is
// allowed; the other counts must be at least 1, which also gives each summary at least one value.
std::optional<Options> parse_options(int argc, char** argv) {
    Options out;
    if (!bench::parse_flags(argc, argv,
                            {{"--rounds", &out.rounds},
                             {"--calls", &out.calls},
                             {"--mib-calls", &out.mib_calls},
                             {"--flood", &out.flood},
                             {"--batches", &out.batches},
                             {"--warmup", &out.warmup},
                             {"--shell", &out.shell},
                             {"--bare", &out.bare}}))
        return std::nullopt;
    if (out.rounds < 1 || out.calls < 1 || out.mib_calls < 1 || out.flood < 1 || out.batches < 1 ||
        out.warmup < 0 || out.shell.empty())
        return std::nullopt;
    return out;
}

// What one run of one program reported for one mode.
struct Measured {
    std::string path; // how the page called
    std::vector<double> batch_means_us;
};

// Starts one program, waits for the page's report under `key`, then stops the program. `key` must
// be the one in the page's address, or the wait runs its full 180 s and ends as an error.
std::expected<Measured, std::string>
run_once(harness::TestPlatform& platform, harness::RunOptions run_options, const std::string& key) {
    auto run = harness::ShellRun::start(platform, std::move(run_options));
    if (!run)
        return std::unexpected(run.error());
    auto posts = platform.server().results().wait_for(key, 1, 180s);
    // Stopped before the report is looked at, so none of the returns below leaves the program
    // running beside the next measurement.
    run->stop();
    if (posts.empty())
        return std::unexpected("no report from the page; standard error:\n" + run->stderr_text());
    // With exceptions switched off, malformed text gives a discarded value, which is not an object
    // and so falls into the check below.
    auto report = nlohmann::json::parse(posts.front(), nullptr, false);
    if (!report.is_object())
        return std::unexpected("unreadable report: " + posts.front());
    if (report.contains("error"))
        return std::unexpected("the page failed: " + report.dump());
    Measured out;
    out.path = report.value("path", "");
    for (const auto& mean : report.at("batch_means_us"))
        out.batch_means_us.push_back(mean.get<double>());
    return out;
}

// The mean of the batch means, each batch counting equally. An empty list gives 0 rather than
// dividing zero by zero.
double average(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

int run(const Options& options) {
    auto platform = harness::TestPlatform::start();
    if (!platform) {
        std::fprintf(stderr, "bridge_bench: %s\n", platform.error().c_str());
        return 1;
    }
    // An authority file set in the build settings wins over the harness's own. Only the bare
    // program is handed this path as an argument.
    const std::string ca = kelvo::build::extra_ca_file.empty()
                               ? harness::ca_file().string()
                               : std::string(kelvo::build::extra_ca_file);
    // Both programs run under the same WebKit switches, so the rendering setup does not differ
    // between the two sides.
    const harness::Environment webkit_switches{{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
                                               {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}};
    // Builds the address that tells the page what to do. With the defaults, "mib" asks for n=20,
    // "flood" for n=1000 and "small" for n=2000. The names are compared as `string_view` because
    // `==` on two `const char*` would compare pointers.
    auto page = [&](const std::string& key, const Mode& mode) {
        const int n = std::string_view(mode.name) == "mib"     ? options.mib_calls
                      : std::string_view(mode.name) == "flood" ? options.flood
                                                               : options.calls;
        return "https://" + std::string(kelvo::build::app_host) +
               "/fixtures/e2e/bench/bridge.html?key=" + key + "&mode=" + mode.name +
               "&n=" + std::to_string(n) + "&batches=" + std::to_string(options.batches) +
               "&warmup=" + std::to_string(options.warmup) + "&echo=" + echo_handler;
    };

    std::printf("bridge: %d rounds; in each, per kind, %d warm-up calls then %d batches of %d "
                "small calls, %d calls of 1 MiB, %d calls at once\n  shell %s\n  bare  %s\n\n",
                options.rounds, options.warmup, options.batches, options.calls, options.mib_calls,
                options.flood, options.shell.c_str(), options.bare.c_str());

    const char* names[] = {"shell", "bare"};
    constexpr std::size_t mode_count = std::size(modes);
    // One mean per round, indexed by mode and then by program: 0 is the shell and 1 the bare one,
    // the same order as `names`. The summary below relies on it.
    std::vector<double> means[mode_count][2];
    for (int round = 0; round < options.rounds; ++round) {
        for (std::size_t m = 0; m < mode_count; ++m) {
            for (int k = 0; k < 2; ++k) {
                // Round 0 runs 0 then 1, round 1 runs 1 then 0, so neither program always gets the
                // first or the second place.
                const int which = (round + k) % 2;
                // Unique to each run, for example "shell-small-0", so a report from an earlier run
                // cannot satisfy this wait. The round counts from 0 here but from 1 in the printed
                // line.
                const std::string key =
                    std::string(names[which]) + "-" + modes[m].name + "-" + std::to_string(round);
                harness::RunOptions run_options;
                run_options.env = webkit_switches;
                if (which == 0) {
                    run_options.executable = options.shell;
                    run_options.args = {page(key, modes[m])};
                } else {
                    run_options.executable = options.bare;
                    run_options.args = {"--ca", ca, "--echo", echo_handler, page(key, modes[m])};
                }
                auto measured = run_once(**platform, std::move(run_options), key);
                // One failed run ends the whole benchmark, so the summary is only ever made from
                // complete rounds for both programs.
                if (!measured) {
                    std::fprintf(stderr, "bridge_bench: %s: %s\n", names[which],
                                 measured.error().c_str());
                    return 1;
                }
                std::string batches;
                for (double b : measured->batch_means_us) {
                    char part[32];
                    std::snprintf(part, sizeof part, "%s%.1f", batches.empty() ? "" : " ", b);
                    batches += part;
                }
                const double mean = average(measured->batch_means_us);
                std::printf("round %d %-5s %-5s %8.1f us per call   (batches: %s)   [%s]\n",
                            round + 1, modes[m].name, names[which], mean, batches.c_str(),
                            measured->path.c_str());
                // Shows each result as it comes, even when standard output is a pipe or a file and
                // therefore fully buffered.
                std::fflush(stdout);
                means[m][which].push_back(mean);
            }
        }
    }

    std::printf("\nmean time per call, over %d rounds\n", options.rounds);
    std::string ratios;
    for (std::size_t m = 0; m < mode_count; ++m) {
        const auto shell = bench::summarize(means[m][0]);
        const auto bare = bench::summarize(means[m][1]);
        // Medians of the per-round means: 105 us against 100 us gives 1.05, which meets the small
        // calls' goal of 1.1. A missed goal is printed but leaves the exit status at 0.
        const double ratio = shell.median / bare.median;
        std::printf("%s\n", modes[m].title);
        for (int which = 0; which < 2; ++which) {
            const auto& s = which == 0 ? shell : bare;
            std::printf("  %-6s median %8.1f us   mean %8.1f   min %8.1f   max %8.1f\n",
                        names[which], s.median, s.mean, s.min, s.max);
        }
        std::printf("  ratio of medians %.2fx, of means %.2fx   (goal: within %.1fx) %s\n", ratio,
                    shell.mean / bare.mean, modes[m].goal,
                    ratio <= modes[m].goal ? "met" : "MISSED");
        char part[96];
        std::snprintf(part, sizeof part, "%s%s %.2fx", ratios.empty() ? "" : ", ", modes[m].name,
                      ratio);
        ratios += part;
    }
    std::printf("\nratios: %s\n", ratios.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    auto options = parse_options(argc, argv);
    // Status 2 means a bad command line, while 1 from `run` means the measurement could not be
    // completed.
    if (!options) {
        std::fprintf(stderr, "usage: bridge_bench [--rounds N] [--calls N] [--mib-calls N] "
                             "[--flood N] [--batches N] [--warmup N] [--shell PATH] "
                             "[--bare PATH]\n");
        return 2;
    }
    return run(*options);
}
