// Parses a realistic list of addresses over and over and prints how many it parses per second.
//
// Usage: url_parse_bench [urltestdata.json] [seconds]. The list is the web-platform-tests inputs
// (each against its base) plus the kind of panel addresses the shell sees on every command call.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "weburl/url.h"

#ifndef WEBURL_WPT_DEFAULT_DATA
// Used when the build sets no path; being relative, it is looked up in the working directory.
#define WEBURL_WPT_DEFAULT_DATA "urltestdata.json"
#endif

namespace {

// One address to parse. The base is parsed while loading, so the timed loop pays only for the
// input; no base means the input is parsed on its own.
struct Case {
    std::string input;
    std::optional<weburl::Url> base;
};

// The first entry is also the one that main times alone at the end, so changing the order changes
// what that second figure measures.
const char* const kPanelAddresses[] = {
    "https://app.kelvo.test/app/banking?standalone=1&sv=1.0.0.15",
    "https://app.kelvo.test/app/banking?standalone=1&sv=1.0.0.15#/accounts/42",
    "https://app.kelvo.test/app/banking/transfers/new?from=1&to=2&amount=150000",
    "https://app.kelvo.test/launcher",
    "https://play.kelvo.test/app/battle/room/8f14e45f-ceea-467f-a0b6-4a1b2c3d4e5f?lang=fa",
    "https://app.kelvo.test:8443/api/sso/session?ticket=AbC123_xyz-987&next=%2Fapp%2Fbanking",
    "https://APP.Kelvo.TEST/app/./banking/../banking/?standalone=1",
    "https://cdn.example.test/assets/app.3f2a1b.js",
    "http://app.kelvo.test/app/banking",
    "kelvo-app://localhost/index.html",
    "about:blank",
};

// Builds the list with the panel addresses first, then the cases from the file. A file that can't
// be used costs only its own cases, with a note on standard error.
std::vector<Case> load_cases(const std::string& path) {
    std::vector<Case> cases;
    for (const char* address : kPanelAddresses) {
        // The panel addresses are what the shell parses most, so they weigh more in the mix.
        for (int i = 0; i < 20; ++i) {
            cases.push_back({address, std::nullopt});
        }
    }
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    // A missing file leaves text empty, which parses to a discarded value rather than throwing,
    // and so ends in the message below.
    const auto data = nlohmann::json::parse(text, nullptr, false);
    if (!data.is_array()) {
        std::fprintf(stderr, "cannot read %s; using the panel addresses only\n", path.c_str());
        return cases;
    }
    for (const auto& test : data) {
        // The test data mixes plain strings, used as remarks, with the test objects.
        if (!test.is_object()) {
            continue;
        }
        Case c{test.at("input").get<std::string>(), std::nullopt};
        // A null base means the input stands alone. A base that doesn't parse drops the whole
        // case, since the input can't be tried as intended.
        if (test.at("base").is_string()) {
            auto base = weburl::parse(test.at("base").get<std::string>());
            if (!base) {
                continue;
            }
            c.base = std::move(*base);
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

} // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : WEBURL_WPT_DEFAULT_DATA;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 2.0;
    const std::vector<Case> cases = load_cases(path);

    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const auto deadline = start + std::chrono::duration<double>(seconds);
    size_t parsed = 0;
    size_t succeeded = 0;
    size_t checksum = 0; // keeps the work from being optimised away
    // The clock is read once per pass over the list, which keeps its cost out of the single
    // parses. The last pass runs past the deadline, so the rate divides by the elapsed time and
    // not by the seconds asked for.
    while (clock::now() < deadline) {
        for (const Case& c : cases) {
            // Inputs that fail to parse are part of the work as well: they count in parsed but not
            // in succeeded.
            const auto url = weburl::parse(c.input, c.base ? &*c.base : nullptr);
            if (url) {
                ++succeeded;
                checksum += url->pathname_view().size();
            }
        }
        parsed += cases.size();
    }
    const double elapsed = std::chrono::duration<double>(clock::now() - start).count();
    // The 11 panel addresses take 220 places, so a list of 1000 holds 780 cases from the file.
    std::printf("%zu addresses in the list (%zu distinct inputs from the data file)\n",
                cases.size(), cases.size() - std::size(kPanelAddresses) * 20);
    std::printf("%zu parses (%zu succeeded, checksum %zu) in %.2f s\n", parsed, succeeded, checksum,
                elapsed);
    std::printf("%.0f addresses per second\n", static_cast<double>(parsed) / elapsed);

    // The panel address alone: the case the shell meets on every command call.
    size_t panel = 0;
    const auto panel_start = clock::now();
    const auto panel_deadline = panel_start + std::chrono::duration<double>(seconds / 2);
    while (clock::now() < panel_deadline) {
        // Parsing one address is short next to reading the clock, so the clock is read once per
        // 1000 parses.
        for (int i = 0; i < 1000; ++i) {
            if (const auto url = weburl::parse(kPanelAddresses[0])) {
                checksum += url->pathname_view().size();
            }
        }
        panel += 1000;
    }
    const double panel_elapsed = std::chrono::duration<double>(clock::now() - panel_start).count();
    // The checksum runs on from the first loop; printing it makes the results of both loops count
    // as used.
    std::printf("%.0f panel addresses per second (checksum %zu)\n",
                static_cast<double>(panel) / panel_elapsed, checksum);
    return 0;
}
