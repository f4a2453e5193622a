// Time per UrlPattern::test call for the grant patterns against parsed panel addresses, and the
// number of heap allocations those calls make (which must be zero).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "weburl/glob.h"
#include "weburl/url.h"
#include "weburl/url_pattern.h"

namespace {

// The time is an average per call, while allocations and matched are totals over the whole timed
// loop.
struct Result {
    double ns_per_call;
    size_t allocations;
    size_t matched;
};

// Runs the callable for a tenth of the iterations untimed, then times the full count. Adding each
// outcome to matched, which is returned, keeps the calls' results in use.
template <class F> Result measure(size_t iterations, F&& call) {
    size_t matched = 0;
    for (size_t i = 0; i < iterations / 10; ++i) { // warm-up
        matched += call() ? 1 : 0;
    }
    // Reset so that the total covers timed calls only, not the warm-up.
    matched = 0;
    // The counter is read outside the two clock readings, so reading it adds nothing to the time,
    // and warm-up allocations fall before the first reading.
    const size_t before = bench::allocation_count();
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < iterations; ++i) {
        matched += call() ? 1 : 0;
    }
    const auto end = std::chrono::steady_clock::now();
    const size_t after = bench::allocation_count();
    const double ns = std::chrono::duration<double, std::nano>(end - start).count();
    return {ns / static_cast<double>(iterations), after - before, matched};
}

} // namespace

int main(int argc, char** argv) {
    // With the default, each pattern and address pair gets 200,000 warm-up calls and 2,000,000
    // timed ones.
    const size_t iterations = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2'000'000;
    const char* patterns[] = {"https://app.kelvo.ir", "https://play.kelvo.ir",
                              "https://*.kelvo.ir"};
    const char* addresses[] = {
        "https://app.kelvo.ir/app/banking?standalone=1&sv=1.0.0",
        "https://play.kelvo.ir/app/battle/3?standalone=1#lobby",
        "https://a.very.deep.sub.domain.kelvo.ir/",
        "https://app.kelvo.ir:8443/app/banking",
        "http://app.kelvo.ir/app/banking",
        "https://kelvo.ir.evil.example/app/banking",
    };
    // Keeps the order of patterns, since the loops below use one index for both the compiled
    // pattern and its printed text.
    std::vector<weburl::UrlPattern> compiled;
    for (const char* p : patterns) {
        auto pattern = weburl::UrlPattern::create(p);
        if (!pattern) {
            std::fprintf(stderr, "%s\n", pattern.error().c_str());
            return 1;
        }
        compiled.push_back(std::move(*pattern));
    }
    bool all_zero = true;
    std::printf("%-22s %-56s %10s %8s %6s\n", "pattern", "address", "ns/call", "allocs", "match");
    for (const char* a : addresses) {
        // Parsed once, outside measure, so the parser's time and allocations stay out of the
        // figures for test.
        auto url = weburl::parse(a);
        if (!url) {
            std::fprintf(stderr, "cannot parse %s\n", a);
            return 1;
        }
        for (size_t i = 0; i < compiled.size(); ++i) {
            const weburl::UrlPattern& pattern = compiled[i];
            const weburl::Url& parsed = *url;
            Result r = measure(iterations, [&] { return pattern.test(parsed); });
            // One allocation anywhere in a timed loop clears the flag for the rest of the run. The
            // match column is only printed and does not affect the exit status.
            all_zero = all_zero && r.allocations == 0;
            std::printf("%-22s %-56s %10.1f %8zu %6s\n", patterns[i], a, r.ns_per_call,
                        r.allocations, r.matched > 0 ? "yes" : "no");
        }
    }

    // For comparison: parsing the address on every call (allocations expected here).
    {
        // Index 2 is the wildcard pattern. This result is left out of all_zero, because parsing
        // may allocate.
        const weburl::UrlPattern& pattern = compiled[2];
        std::string_view href = addresses[0];
        Result r = measure(iterations / 10, [&] { return pattern.test(href); });
        std::printf("\ntest(href), parse included: %.1f ns/call, %.2f allocations/call\n",
                    r.ns_per_call, static_cast<double>(r.allocations) / (iterations / 10.0));
    }

    // Start-up cost: the grants parse each origin pattern 112 times.
    {
        const size_t creations = 20'000;
        const auto start = std::chrono::steady_clock::now();
        size_t ok = 0;
        for (size_t i = 0; i < creations; ++i) {
            // Cycles through the three patterns: 20,000 creations give the first two 6,667 turns
            // each and the third 6,666.
            ok += weburl::UrlPattern::create(patterns[i % 3]).has_value() ? 1 : 0;
        }
        const auto end = std::chrono::steady_clock::now();
        const double us = std::chrono::duration<double, std::micro>(end - start).count();
        std::printf("create: %.2f us per pattern (%zu of %zu parsed)\n\n",
                    us / static_cast<double>(creations), ok, creations);
    }

    // The window-label globs of the grants.
    const weburl::Glob globs[] = {weburl::Glob("main"), weburl::Glob("kelvo-battle-*"),
                                  weburl::Glob("private-*")};
    // The labels stop the search at different depths: "main" at the first glob, "kelvo-battle-12"
    // at the second, while "kelvo-game" fits none and tries all three.
    for (const char* label : {"main", "kelvo-battle-12", "kelvo-game"}) {
        Result r = measure(iterations, [&] {
            for (const weburl::Glob& g : globs) {
                if (g.matches(label)) {
                    return true;
                }
            }
            return false;
        });
        all_zero = all_zero && r.allocations == 0;
        std::printf("glob set vs %-16s %6.1f ns/call, %zu allocations\n", label, r.ns_per_call,
                    r.allocations);
    }

    std::printf("\n%s\n", all_zero ? "zero allocations in every matching call"
                                   : "ALLOCATIONS SEEN in matching calls");
    // A non-zero status lets a script detect allocations without reading the output.
    return all_zero ? 0 : 1;
}
