// For the shared sign-in's end-to-end tests: one user's desktop of a test's own (a session bus
// with its own keyring, or none, and a sign-in directory), the steps page that signs in and calls
// commands, the shared record as the keyring holds it, and the shell's sign-in log lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "harness/session_bus.h"
#include "harness/temp_dir.h"
#include "signin/store/keyring.h"
#include "signin/store/shared_record.h"

namespace e2e::signin {

using nlohmann::json;

// The paths of the sign-in service, for counting what reached it.
inline const std::vector<std::string> service_paths = {"/api/sso/ticket", "/api/sso/client-session",
                                                       "/api/auth/refresh", "/api/auth/logout",
                                                       "/api/sso/session"};

struct Desk {
    std::unique_ptr<harness::TestPlatform> platform;
    harness::SessionBus bus;
    harness::TempDir root;
    std::filesystem::path dir; // the sign-in directory, not made yet

    standin::SigninService& service() { return platform->server().signin(); }

    // For every shell of this desk: its bus and sign-in directory, and the load trace.
    harness::Environment env(harness::Environment more = {}) const {
        harness::Environment out = bus.environment();
        out.emplace_back("KELVO_SIGNIN_DIR", dir.string());
        // Finished and failed loads on standard error, for what_happened.
        out.emplace_back("WEBSHELL_TRACE_LOADS", "1");
        out.insert(out.end(), more.begin(), more.end());
        return out;
    }

    std::size_t service_requests() const {
        std::size_t n = 0;
        for (const auto& path : service_paths)
            n += platform->server().requests().for_path(path).size();
        return n;
    }
};

// A desk with its own keyring (or none). This test process reads and writes that keyring too, so
// a process has one desk with a keyring at most.
inline Desk desk(harness::SessionBus::Keyring keyring = harness::SessionBus::Keyring::unlocked) {
    auto platform = e2e::platform();
    auto bus = harness::SessionBus::start(keyring);
    auto root = harness::TempDir::make("kelvo-desk-");
    if (!platform || !bus || !root) {
        ADD_FAILURE() << "desk: " << (bus ? "" : bus.error()) << (root ? "" : root.error());
        std::abort();
    }
    if (keyring == harness::SessionBus::Keyring::unlocked)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
    auto dir = root->path() / "signin";
    return Desk{std::move(platform), std::move(*bus), std::move(*root), std::move(dir)};
}

// The shared record in this process's keyring, or nothing (none, or not a valid record).
inline std::optional<kelvo::signin::SharedRecord> stored_record() {
    auto entry = kelvo::signin::open_entry(kelvo::signin::keyring_target());
    if (!entry)
        return std::nullopt;
    auto text = entry->get_password();
    if (!text)
        return std::nullopt;
    return kelvo::signin::SharedRecord::from_json(*text);
}

inline void store(const std::string& user_id, const std::string& refresh_token) {
    auto record = kelvo::signin::SharedRecord::make(user_id, refresh_token);
    ASSERT_TRUE(record) << "not a valid record";
    auto stored = kelvo::signin::store_record(kelvo::signin::keyring_target(), record->to_json());
    ASSERT_TRUE(stored) << stored.error();
}

// A record whose refresh token the stand-in knows, as if an app had shared its sign-in.
inline std::string store_live_record(Desk& desk, const std::string& user_id) {
    auto session = desk.service().sign_in(user_id);
    store(user_id, session.refresh_token);
    return session.refresh_token;
}

// The marker file's content, or "" when there is none.
inline std::string marker_text(const Desk& desk) {
    std::ifstream in(desk.dir / "signed-out-at");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline long long marker(const Desk& desk) {
    const std::string text = marker_text(desk);
    return text.empty() ? 0 : std::stoll(text);
}

// A lock file of another process, fresh.
inline void hold_lock(const Desk& desk) {
    std::filesystem::create_directories(desk.dir);
    std::ofstream(desk.dir / "device.lock") << "1\n";
}

inline json call(std::string cmd, json args = json::object()) {
    return {{"cmd", std::move(cmd)}, {"args", std::move(args)}};
}
inline json go(std::string key) {
    return {{"go", std::move(key)}};
}

// steps.html on `host`: signs in as `login` first when given, posts {href, panel_url, signed_in,
// user} under `key`, then runs `steps`, posting one outcome per call.
inline std::string steps_page(const std::string& key, const json& steps,
                              const std::string& login = {}, const std::string& host = app_host) {
    std::string query = "key=" + percent_encode(key);
    if (!login.empty())
        query += "&login=" + percent_encode(login);
    query += "&calls=" + percent_encode(steps.dump());
    return fixture_url(host, "signin/steps.html", query);
}

// Lets a page waiting at go(key) go on.
inline void let_go(Desk& desk, const std::string& key) {
    desk.platform->server().results().add(key, "1");
}

// How an outcome post reads: "ok <json>" or "error <text>".
inline std::string outcome_text(const json& outcome) {
    if (outcome.value("ok", false))
        return "ok " + outcome["value"].dump();
    return "error " + outcome.value("error", std::string("?"));
}

// The shell's sign-in lines, without their tag, in order.
inline std::vector<std::string> signin_lines(const harness::ShellRun& run) {
    std::vector<std::string> out;
    std::istringstream all(run.stderr_text());
    const std::string tag = "[kelvo-signin] ";
    for (std::string line; std::getline(all, line);)
        if (line.starts_with(tag))
            out.push_back(line.substr(tag.size()));
    return out;
}

// Waits until the run has written `count` sign-in lines (or 30 s have passed).
inline std::vector<std::string> wait_for_lines(harness::ShellRun& run, std::size_t count,
                                               std::chrono::milliseconds timeout = 30s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (signin_lines(run).size() < count && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(50ms);
    return signin_lines(run);
}

// For a failure message: the shell's standard error and every request the stand-in saw (paths
// only: queries may carry a ticket).
inline std::string what_happened(Desk& desk, const harness::ShellRun& run) {
    std::string out = "shell's standard error:\n" + run.stderr_text() + "requests:\n";
    for (const auto& r : desk.platform->server().requests().all())
        out += "  " + r.method + " " + r.host + " " + r.path + "\n";
    return out;
}

inline const std::string handoff_line = "start: shared session \u2192 ticket hand-off";

} // namespace e2e::signin
