// For the bridge's end-to-end tests: a stand-in with the further ports they need, the addresses
// of the bridge fixture pages (tests/fixtures/e2e/bridge/) and how their reports read.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "e2e_support.h"

namespace e2e::bridge {

inline constexpr int plain_http_port = 80;
inline constexpr int other_https_port = 8443;

// A stand-in that also answers plain HTTP on port 80 and HTTPS on port 8443 of its address.
inline std::unique_ptr<harness::TestPlatform> platform_with_more_ports() {
    harness::PlatformOptions options;
    options.also_listen = {{.port = plain_http_port, .tls = false},
                           {.port = other_https_port, .tls = true}};
    auto p = harness::TestPlatform::start(std::move(options));
    if (!p) {
        ADD_FAILURE() << "stand-in platform: " << p.error();
        return nullptr;
    }
    return std::move(*p);
}

// calls_counted.html on `scheme`://`authority`: runs `calls` in order (with `go`, only after the
// test's go-ahead) and posts {href, outcomes:[{cmd, ok, value|error, replies}]} under `key`.
inline std::string counted_page(std::string_view scheme, std::string_view authority,
                                std::string_view key, const nlohmann::json& calls,
                                std::string_view extra_query = {}) {
    std::string url = std::string(scheme) + "://" + std::string(authority) +
                      "/fixtures/e2e/bridge/calls_counted.html?key=" + percent_encode(key) +
                      "&calls=" + percent_encode(calls.dump());
    if (!extra_query.empty())
        url += "&" + std::string(extra_query);
    return url;
}

inline std::string counted_page(std::string_view host, std::string_view key,
                                const nlohmann::json& calls, std::string_view extra_query = {}) {
    return counted_page("https", host, key, calls, extra_query);
}

// goto.html on the application host: the window moves on to `to` at once.
inline std::string via_goto(std::string_view to) {
    return fixture_url(app_host, "bridge/goto.html", "to=" + percent_encode(to));
}

// For a failure message: what the shell printed and every request the stand-in saw.
inline std::string what_happened(harness::TestPlatform& platform, harness::ShellRun& run) {
    std::string out = "stand-in at " + platform.address() + ":" + std::to_string(platform.port()) +
                      "\nshell's standard error:\n" + run.stderr_text() + "requests:\n";
    for (const auto& r : platform.server().requests().all())
        out += "  " + r.method + " " + r.host + " " + r.target.substr(0, 100) + "\n";
    return out;
}

inline nlohmann::json call(std::string_view cmd, nlohmann::json args = nlohmann::json::object()) {
    return {{"cmd", cmd}, {"args", std::move(args)}};
}

// One outcome as a line: "ok <value as JSON>" or "error <message>".
inline std::string outcome_text(const nlohmann::json& outcome) {
    if (outcome.value("ok", false))
        return "ok " + outcome["value"].dump();
    return "error " + outcome.value("error", std::string("(no error text)"));
}

} // namespace e2e::bridge
