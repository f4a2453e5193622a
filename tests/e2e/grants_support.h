// Helpers of the grant, spoofing and framework-command tests: the 112 granted command keys,
// pages that run probe steps (tests/fixtures/e2e/grants/probe.js), and the test shell's switches.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"
#include "expected_keys.h"
#include "harness/paths.h"

namespace grants_e2e {

using nlohmann::json;

// Every key the application's capability grants: its twenty own commands and the framework's
// default sets, by group (the same list the grant table's unit test holds it to).
inline std::vector<std::string> granted_keys() {
    std::vector<std::string> keys(grants_test::application_commands.begin(),
                                  grants_test::application_commands.end());
    for (const auto& group : grants_test::framework_defaults)
        for (auto command : group.commands)
            keys.push_back(grants_test::framework_key(group.name, command));
    return keys;
}

inline std::string acl_refusal(const std::string& cmd) {
    return "Command " + cmd + " not allowed by ACL";
}

inline json call(const std::string& cmd, json args = json::object()) {
    return {{"cmd", cmd}, {"args", std::move(args)}};
}

inline json listen(const std::string& event) {
    return {{"listen", event}};
}

// A page on `host` that runs `steps` once loaded and posts {href, has_api, outcomes} under `key`.
// The steps travel in the fragment, so a long list never makes the address too long to serve.
inline std::string steps_page(std::string_view host, std::string_view key, const json& steps) {
    return e2e::fixture_url(host, "grants/steps.html", "key=" + e2e::percent_encode(key)) +
           "#steps=" + e2e::percent_encode(steps.dump());
}

// KELVO_TEST_WINDOWS for the test shell: "label url;label url".
inline std::string test_windows(const std::vector<std::pair<std::string, std::string>>& windows) {
    std::string out;
    for (const auto& [label, url] : windows) {
        if (!out.empty())
            out += ';';
        out += label + " " + url;
    }
    return out;
}

inline std::string probe_script() {
    std::ifstream in(harness::fixtures_dir() / "e2e/grants/probe.js");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// KELVO_TEST_EVAL for the test shell: in window `label`, once a document for which `condition`
// (a script expression) holds has loaded, runs `steps` there and posts under `key` to the
// application host.
inline std::string evaluate_steps(const std::string& label, const std::string& condition,
                                  const std::string& key, const json& steps) {
    return label + " " + probe_script() + "\nif (" + condition + ") grantsProbe.report(" +
           json("https://" + e2e::app_host).dump() + ", " + json(key).dump() + ", " + steps.dump() +
           ");";
}

// The outcome of the first step named `cmd` in a probe report, or null.
inline json outcome(const json& report, const std::string& cmd) {
    if (report.contains("outcomes"))
        for (const auto& o : report["outcomes"])
            if (o.value("cmd", "") == cmd)
                return o;
    return nullptr;
}

// Every request the stand-in received, one line each, for the message of a failed expectation.
inline std::string requests_text(harness::TestPlatform& platform) {
    std::string out = "requests:\n";
    for (const auto& r : platform.server().requests().all())
        out += "  " + r.method + " " + r.host + " " + r.target.substr(0, 100) + "\n";
    return out;
}

inline harness::ShellRun start_test_shell(harness::TestPlatform& platform,
                                          std::vector<std::string> args,
                                          harness::Environment env = {}) {
    // Loads and console messages on standard error, which a failing test prints.
    env.emplace_back("WEBSHELL_TRACE_LOADS", "1");
    env.emplace_back("KELVO_TEST_CONSOLE", "1");
    return e2e::start_shell(platform, std::move(args), std::move(env), KELVO_TEST_SHELL);
}

} // namespace grants_e2e
