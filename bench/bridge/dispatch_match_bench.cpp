// Cost of matching a command name in the dispatcher, and proof that matching allocates nothing:
// every global operator new of the process is counted around the timed loops.
//
//   dispatch_match_bench [lookups per name]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "allocation_count.h"
#include "commands/dispatcher.h"

namespace {

// Names it must leave to the framework: near misses of every kind and names of other programs.
const char* const misses[] = {
    "",
    "kelvo_app_read",
    "kelvo_app_readyy",
    "Kelvo_app_ready",
    "KELVO_APP_READY",
    "kelvo_gate_opem",
    "tts_speak ",
    " tts_stop",
    "rilo_devtools",
    "rilo_private_window",
    "rilo_set_options",
    "plugin:window|title",
    "kelvo_signin_forget_there",
    "kelvo_signin_forget_here_and_now_and_then",
};

struct Name {
    std::string text; // owned here, so lookups see a view of storage that is not a literal
    bool expected;
};

// Keeps the compiler from dropping a result it can see is unused.
inline void keep(const void* p) {
    asm volatile("" : : "g"(p) : "memory");
}

struct Result {
    double ns_per_lookup;
    unsigned long allocations;
    bool correct;
};

Result measure(const Name& name, long lookups) {
    const std::string_view view = name.text;
    const kelvo::CommandEntry* found = kelvo::find_command(view);
    const bool correct = (found != nullptr) == name.expected && (!found || found->name == view);
    for (long i = 0; i < lookups / 10; ++i) // warm-up
        keep(kelvo::find_command(view));
    const unsigned long before = bench::allocation_count();
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < lookups; ++i)
        keep(kelvo::find_command(view));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const unsigned long allocated = bench::allocation_count() - before;
    const double ns = std::chrono::duration<double, std::nano>(elapsed).count();
    return {ns / static_cast<double>(lookups), allocated, correct};
}

} // namespace

int main(int argc, char** argv) {
    const long lookups = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2'000'000;
    if (lookups < 10) {
        std::fprintf(stderr, "usage: dispatch_match_bench [lookups per name, at least 10]\n");
        return 2;
    }
    std::vector<Name> names;
    const auto known = kelvo::command_table();
    for (const auto& entry : known)
        names.push_back({std::string(entry.name), true});
    for (const char* n : misses)
        names.push_back({n, false});

    std::printf("%-44s %6s %10s %12s\n", "name", "found", "ns/lookup", "allocations");
    int failures = 0;
    double hit_ns = 0;
    double miss_ns = 0;
    for (const Name& name : names) {
        const Result r = measure(name, lookups);
        const std::string shown = "\"" + name.text + "\"";
        std::printf("%-44s %6s %10.2f %12lu%s\n", shown.c_str(), name.expected ? "yes" : "no",
                    r.ns_per_lookup, r.allocations, r.correct ? "" : "   WRONG ANSWER");
        (name.expected ? hit_ns : miss_ns) += r.ns_per_lookup;
        if (!r.correct || r.allocations != 0)
            ++failures;
    }
    std::printf(
        "\nmean over the %zu commands: %.2f ns/lookup; over the %zu misses: %.2f ns/lookup\n",
        known.size(), hit_ns / static_cast<double>(known.size()), std::size(misses),
        miss_ns / static_cast<double>(std::size(misses)));
    if (failures) {
        std::printf("%d name(s) matched wrongly or allocated\n", failures);
        return 1;
    }
    std::printf("zero allocations in %ld lookups of each of %zu names\n", lookups, names.size());
    return 0;
}
