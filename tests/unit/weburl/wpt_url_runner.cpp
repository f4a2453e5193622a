// Runs a web-platform-tests URL data file (urltestdata.json format) through weburl::parse.
//
// Usage: weburl_wpt_runner [path]. Prints every failing case and ends with "N passed, N failed";
// the exit status is non-zero when any case fails.

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "weburl/url.h"

#ifndef WEBURL_WPT_DEFAULT_DATA
#define WEBURL_WPT_DEFAULT_DATA "urltestdata.json"
#endif

namespace {

// Cases that fail only because the installed ICU implements an older Unicode/IDNA version than
// the one the data was written for: each entry is the case's input and why it fails. With ICU 72
// and the current data file there are none; add an entry only after checking the reason.
struct KnownFailure {
    std::string_view input;
    std::string_view reason;
};
constexpr std::array<KnownFailure, 0> kKnownFailures{};

const KnownFailure* known_failure(std::string_view input) {
    for (const auto& k : kKnownFailures) {
        if (k.input == input) {
            return &k;
        }
    }
    return nullptr;
}

std::string json_quoted(std::string_view s) {
    return nlohmann::json(std::string(s)).dump();
}

// Returns an empty string when the case passes, else what went wrong.
std::string run_case(const nlohmann::json& test) {
    const std::string input = test.at("input").get<std::string>();
    const auto& base = test.at("base");
    const auto result =
        base.is_null() ? weburl::parse(input) : weburl::parse(input, base.get<std::string>());
    const bool expect_failure = test.value("failure", false);
    if (expect_failure) {
        return result ? "expected failure, got " + json_quoted(result->href()) : std::string();
    }
    if (!result) {
        return "unexpected failure: " + std::string(weburl::to_string(result.error()));
    }
    const weburl::Url& url = *result;
    struct Field {
        const char* name;
        std::string actual;
    };
    const Field fields[] = {
        {"href", url.href()},         {"protocol", url.protocol()}, {"username", url.username()},
        {"password", url.password()}, {"host", url.host()},         {"hostname", url.hostname()},
        {"port", url.port()},         {"pathname", url.pathname()}, {"search", url.search()},
        {"hash", url.hash()},         {"origin", url.origin()},
    };
    std::string problems;
    for (const auto& field : fields) {
        if (!test.contains(field.name)) {
            continue;
        }
        const std::string expected = test.at(field.name).get<std::string>();
        if (expected != field.actual) {
            problems += std::string(problems.empty() ? "" : "; ") + field.name + ": expected " +
                        json_quoted(expected) + ", got " + json_quoted(field.actual);
        }
    }
    return problems;
}

} // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : WEBURL_WPT_DEFAULT_DATA;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return 2;
    }
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (data.is_discarded() || !data.is_array()) {
        std::fprintf(stderr, "%s is not a JSON array\n", path.c_str());
        return 2;
    }
    int passed = 0;
    int failed = 0;
    int known = 0;
    for (const auto& test : data) {
        if (!test.is_object()) {
            continue; // comments
        }
        const std::string problem = run_case(test);
        if (problem.empty()) {
            ++passed;
            continue;
        }
        const std::string input = test.at("input").get<std::string>();
        const std::string base =
            test.at("base").is_null() ? "null" : json_quoted(test.at("base").get<std::string>());
        if (const KnownFailure* k = known_failure(input)) {
            ++known;
            std::printf("KNOWN  %s base %s: %s (%.*s)\n", json_quoted(input).c_str(), base.c_str(),
                        problem.c_str(), static_cast<int>(k->reason.size()), k->reason.data());
            continue;
        }
        ++failed;
        std::printf("FAIL   %s base %s: %s\n", json_quoted(input).c_str(), base.c_str(),
                    problem.c_str());
    }
    if (known > 0) {
        std::printf("%d known failures from the installed ICU version\n", known);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
