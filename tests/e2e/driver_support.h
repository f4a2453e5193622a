// Steering a fixture page step by step from a test: tests/fixtures/e2e/driver.html runs each
// command or expression the test sends and reports its outcome, so one shell start serves many
// rows in order.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "e2e_support.h"

namespace e2e {

class Driver {
public:
    Driver(harness::TestPlatform& platform, std::string key)
        : platform_(platform), key_(std::move(key)) {}

    // The driver page's address on `host` for this key.
    std::string url(std::string_view host = app_host) const {
        return fixture_url(host, "driver.html", "key=" + key_);
    }

    // {ok, value} or {ok:false, error}; {ok:false, error:"no answer"} when none came in time.
    nlohmann::json call(const std::string& cmd, nlohmann::json args = nlohmann::json::object()) {
        return step({{"cmd", cmd}, {"args", std::move(args)}});
    }
    nlohmann::json eval(const std::string& expression,
                        std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        return step({{"eval", expression}}, timeout);
    }

    // Waits for the page to load and answer a first step.
    bool ready(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        return eval("1", timeout).value("ok", false);
    }

private:
    nlohmann::json step(const nlohmann::json& body,
                        std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        platform_.server().results().add(key_ + "-do", body.dump());
        ++sent_;
        auto got = reports(platform_, key_, sent_, timeout);
        if (got.size() < sent_)
            return {{"ok", false}, {"error", "no answer"}};
        return got[sent_ - 1];
    }

    harness::TestPlatform& platform_;
    std::string key_;
    std::size_t sent_ = 0;
};

} // namespace e2e
