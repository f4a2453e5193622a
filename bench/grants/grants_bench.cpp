// Cost of one grant check (key lookup and pattern matches) on the generated table, and proof
// that a check allocates nothing: operator new is counted around the timed loops.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "framework/grants.h"
#include "kelvo/build_settings.h"
#include "kelvo/generated_grants.h"

namespace {

// One question put to the grant table: may the window `label`, showing `address`, use `key`?
struct Scenario {
    const char* name;
    std::string key;
    std::string label;
    std::string address; // "" for a local page
    bool expected;
};

int run() {
    auto grants = framework::compile_grants(kelvo::generated::grant_table());
    if (!grants) {
        std::fprintf(stderr, "compile_grants: %s\n", grants.error().c_str());
        return 1;
    }
    // Hosts come from the build settings, so the scenarios follow whichever hosts this build was
    // made for.
    const std::string host(kelvo::build::app_host);
    const std::string domain(kelvo::build::platform_domain);
    // The refusals each differ from an admitted case in one respect: the host, the window label or
    // the key, where "kelvo_window_ctrl" has one letter more than "kelvo_window_ctl".
    const std::vector<Scenario> scenarios = {
        {"admitted: main, application host", "kelvo_window_ctl", "main",
         "https://" + host + "/app/banking?standalone=1&sv=1.0.0", true},
        {"admitted: framework key, deep subdomain", "plugin:window|title", "kelvo-battle-3",
         "https://a.b." + domain + "/x", true},
        {"admitted: local page", "tts_speak", "main", "", true},
        {"refused: foreign host", "kelvo_window_ctl", "main", "https://www.example.test/", false},
        {"refused: unlisted window", "kelvo_window_ctl", "kelvo-game", "https://" + host + "/",
         false},
        {"refused: no such key", "kelvo_window_ctrl", "main", "https://" + host + "/", false},
    };

    constexpr int rounds = 1'000'000;
    int failures = 0;
    std::printf("%-42s %10s %12s\n", "scenario", "ns/check", "allocations");
    for (const Scenario& s : scenarios) {
        // Stays empty for a local page, which is what selects `PageOrigin::local()` below.
        std::optional<weburl::Url> url;
        if (!s.address.empty()) {
            auto parsed = weburl::parse(s.address);
            if (!parsed) {
                std::fprintf(stderr, "cannot parse %s\n", s.address.c_str());
                return 1;
            }
            url = std::move(*parsed);
        }
        // Parsing and building the origin happen before the counter is read, so their allocations
        // are not charged to the check.
        const framework::PageOrigin page =
            url ? framework::PageOrigin::remote(*url) : framework::PageOrigin::local();

        unsigned long before = bench::allocation_count();
        // Adding up the answers also uses each result, so the timed calls have an effect that is
        // read after the loop.
        int admitted = 0;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i)
            admitted += framework::check(*grants, s.key, s.label, page) ? 1 : 0;
        auto elapsed = std::chrono::steady_clock::now() - start;
        unsigned long allocated = bench::allocation_count() - before;

        // Total time over the number of checks: 50,000,000 ns for the 1,000,000 rounds prints as
        // 50.0.
        double ns = std::chrono::duration<double, std::nano>(elapsed).count() / rounds;
        std::printf("%-42s %10.1f %12lu\n", s.name, ns, allocated);
        // An expected admission needs all 1,000,000 checks to admit. A single allocation in the
        // loop fails the scenario too, and a scenario failing on both grounds counts once.
        if ((admitted == rounds) != s.expected || allocated != 0)
            ++failures;
    }
    // The exit status reflects answers and allocations only; the times are printed without a
    // limit.
    if (failures) {
        std::printf("%d scenario(s) gave the wrong answer or allocated\n", failures);
        return 1;
    }
    return 0;
}

} // namespace

int main() {
    return run();
}
