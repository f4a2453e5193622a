// Page-to-disk throughput of the update pieces beside a bare decode-and-append loop.
//
//   update_chunk_bench [--pieces N] [--piece BYTES] [--rounds N] [--shell PATH]
//
// The page (tests/fixtures/e2e/bench/update_chunks.html) encodes N pieces of BYTES bytes as
// base64 once, then each round begins a download and sends every piece through
// kelvo_update_chunk, one call after another, timing only the calls. The bare loop in this
// process does what the command does with each piece, no page and no bridge: decode the same
// amount of base64 with the shell's decoder, open the file for appending, write, close. Both
// print MB/s (10^6 bytes of file per second) and the ratio of the medians; the bare loop also
// counts its allocations per piece (the decoder allocates its output once).
// Needs a display and a session bus (bench/update/run.sh gives both) and port 443 on loopback.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "allocation_count.h"
#include "commands/download_dir.h"
#include "flags.h"
#include "harness/paths.h"
#include "harness/shell_run.h"
#include "harness/temp_dir.h"
#include "harness/test_platform.h"
#include "kelvo/build_settings.h"
#include "text/lenient_base64.h"

namespace {

using namespace std::chrono_literals;

struct Options {
    int pieces = 50;
    // 1 MiB, so the default round is 50 * 1048576 bytes, about 52.4 MB.
    int piece = 1 << 20;
    int rounds = 3;
    std::string shell = harness::default_shell_binary().string();
};

// No value means a flag that didn't parse or a count out of range; main answers both with the
// usage text and exit code 2.
std::optional<Options> parse_options(int argc, char** argv) {
    Options out;
    if (!bench::parse_flags(argc, argv,
                            {{"--pieces", &out.pieces},
                             {"--piece", &out.piece},
                             {"--rounds", &out.rounds},
                             {"--shell", &out.shell}}))
        return std::nullopt;
    // At least one piece keeps the division in allocations_per_piece away from zero, and at least
    // one round gives median() something to work on.
    if (out.pieces < 1 || out.piece < 1 || out.rounds < 1)
        return std::nullopt;
    return out;
}

// v must not be empty: with n at 0 the index n / 2 - 1 would wrap around. It is a copy, so the
// caller's rounds keep their order for printing.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const auto n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// 52428800 bytes in 500 ms is 52.4288 / 0.5, about 104.9 MB/s.
double mb_per_s(double bytes, double ms) {
    return bytes / 1e6 / (ms / 1000.0);
}

// Packs three bytes into 24 bits and writes them as four characters of six bits, with '=' for
// missing bytes. The single byte "A" (65) becomes 65 << 16, whose top two groups are both 16,
// giving "QQ==".
std::string encode_base64(const std::string& bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // The exact output length, rounded up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8
    // characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to unsigned char comes first because a negative char would otherwise set bits
        // above the 24 in use.
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[v & 63] : '=';
    }
    return out;
}

struct Bare {
    std::vector<double> round_ms;
    double allocations_per_piece = 0;
};

// All pieces are generated and encoded before the first round, so the clock covers only decoding,
// opening, writing and closing. Any failure drops the rounds already timed and returns the error.
std::expected<Bare, std::string> bare_loop(const Options& options) {
    auto dir = harness::TempDir::make("update-bench-");
    if (!dir)
        return std::unexpected(dir.error());
    // The fixed seed gives the same bytes on each run, which keeps runs comparable.
    std::mt19937 noise(11);
    std::vector<std::string> pieces;
    for (int p = 0; p < options.pieces; ++p) {
        std::string bytes(static_cast<std::size_t>(options.piece), '\0');
        for (auto& b : bytes)
            b = static_cast<char>(noise());
        pieces.push_back(encode_base64(bytes));
    }
    const std::string file = (dir->path() / "bench.deb").string();
    Bare out;
    for (int r = 0; r < options.rounds; ++r) {
        // Creates or empties the file outside the timed part, so each round appends from length 0
        // and the loop below can open it without O_CREAT.
        kelvo::UniqueFd made(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (!made)
            return std::unexpected("cannot create " + file);
        made.reset();
        const std::size_t allocations = bench::allocation_count();
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& piece : pieces) {
            auto bytes = kelvo::decode_lenient_base64(piece);
            if (!bytes)
                return std::unexpected("the decoder refused its own alphabet");
            // Opened afresh for each piece, as that cost belongs to the measurement. O_APPEND puts
            // the piece at the end of the file although a new descriptor starts at offset 0.
            kelvo::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
            if (!fd || !kelvo::write_all(fd.get(), bytes->data(), bytes->size()))
                return std::unexpected("cannot append to " + file);
        }
        const auto t1 = std::chrono::steady_clock::now();
        // Overwritten each round, so the last round's figure is the one reported. It is worked out
        // before the push_back below, whose growth of round_ms would otherwise be counted too.
        out.allocations_per_piece = static_cast<double>(bench::allocation_count() - allocations) /
                                    static_cast<double>(pieces.size());
        out.round_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return out;
}

std::expected<std::vector<double>, std::string> shell_rounds(const Options& options) {
    auto platform = harness::TestPlatform::start();
    if (!platform)
        return std::unexpected(platform.error());
    const std::string page = "https://" + std::string(kelvo::build::app_host) +
                             "/fixtures/e2e/bench/update_chunks.html?key=chunks&pieces=" +
                             std::to_string(options.pieces) +
                             "&piece=" + std::to_string(options.piece) +
                             "&rounds=" + std::to_string(options.rounds);
    harness::RunOptions run_options;
    run_options.executable = options.shell;
    run_options.args = {page};
    run_options.env = {{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
                       {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}};
    auto run = harness::ShellRun::start(**platform, std::move(run_options));
    if (!run)
        return std::unexpected(run.error());
    // Waits for one report, at most 300 seconds for all rounds together. The shell is stopped
    // before the result is looked at, so every return below leaves it stopped.
    auto posts = (*platform)->server().results().wait_for("chunks", 1, 300s);
    run->stop();
    if (posts.empty())
        return std::unexpected("no report from the page; standard error:\n" + run->stderr_text());
    // The false turns parse exceptions off: malformed text becomes a discarded value, which is not
    // an object, so the check below reports it with the raw text.
    auto report = nlohmann::json::parse(posts.front(), nullptr, false);
    if (!report.is_object() || report.contains("error") || !report.contains("round_ms"))
        return std::unexpected("the page failed: " + posts.front());
    // The cast comes before the multiplication, which would overflow an int for large runs: 5000
    // pieces of 1 MiB are 5242880000 bytes.
    const auto expected = static_cast<std::uint64_t>(options.pieces) * options.piece;
    // A missing count reads as 0 and can't match, since expected is at least 1. Without this check
    // a round that lost pieces would pass for a fast one.
    if (report.value("received", std::uint64_t{0}) != expected)
        return std::unexpected("the shell counted " + report["received"].dump() + " bytes, not " +
                               std::to_string(expected));
    return report["round_ms"].get<std::vector<double>>();
}

} // namespace

int main(int argc, char** argv) {
    auto options = parse_options(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: update_chunk_bench [--pieces N] [--piece BYTES] [--rounds N] "
                             "[--shell PATH]\n");
        return 2;
    }
    // File bytes, not base64 characters, which are about a third more; both rates are worked out
    // from this same number.
    const double bytes = static_cast<double>(options->pieces) * options->piece;
    std::printf("update pieces: %d rounds of %d pieces of %d bytes (%.1f MB a round)\n",
                options->rounds, options->pieces, options->piece, bytes / 1e6);
    // The bare loop goes first and needs no display or port, so a failure here ends the run before
    // the shell is started.
    auto bare = bare_loop(*options);
    if (!bare) {
        std::fprintf(stderr, "update_chunk_bench: bare loop: %s\n", bare.error().c_str());
        return 1;
    }
    auto shell = shell_rounds(*options);
    if (!shell) {
        std::fprintf(stderr, "update_chunk_bench: shell: %s\n", shell.error().c_str());
        return 1;
    }
    // Prints the rate of each round and returns the rate of the median time, which for an even
    // number of rounds is not the median of the rates: 100 MB in 100 ms and in 300 ms gives 500
    // MB/s from the 200 ms median, not 667.
    auto show = [&](const char* name, const std::vector<double>& ms) {
        std::printf("  %-36s", name);
        for (double m : ms)
            std::printf(" %8.1f MB/s", mb_per_s(bytes, m));
        std::printf("   median %8.1f MB/s\n", mb_per_s(bytes, median(ms)));
        return mb_per_s(bytes, median(ms));
    };
    const double page_rate = show("page -> kelvo_update_chunk -> disk", *shell);
    const double bare_rate = show("bare decode-and-append loop", bare->round_ms);
    std::printf("  allocations per piece in the bare loop: %.2f\n", bare->allocations_per_piece);
    // Below 1 the page is the slower one: 80 MB/s against 100 MB/s prints 0.800.
    std::printf("  ratio page / bare: %.3f\n", page_rate / bare_rate);
    return 0;
}
