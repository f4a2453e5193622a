// Helpers shared by the end-to-end tests: fixture page addresses, reports, shell runs.
#pragma once

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "harness/shell_run.h"
#include "harness/test_platform.h"
#include "kelvo/build_settings.h"

namespace e2e {

using namespace std::chrono_literals;

inline const std::string app_host{kelvo::build::app_host};
inline const std::string panel_url =
    "https://" + app_host + "/app/banking?standalone=1&sv=1.0.0.15";

std::string percent_encode(std::string_view text);

// https://<host>/fixtures/e2e/calls.html?key=<key>&calls=<calls>: the page runs the calls in
// order once loaded and posts {href, outcomes:[{cmd, ok, value|error}]} under <key>.
std::string calls_page(std::string_view host, std::string_view key, const nlohmann::json& calls);

// A fixture file's address on a host, with an optional query (without "?").
std::string fixture_url(std::string_view host, std::string_view file, std::string_view query = {});

// A fresh stand-in platform; fails the test when it cannot start.
std::unique_ptr<harness::TestPlatform> platform();

// Starts the shell (or `executable`) with `args` and extra environment.
harness::ShellRun start_shell(harness::TestPlatform& platform, std::vector<std::string> args,
                              harness::Environment env = {}, std::string executable = {});

// The posts under `key`, parsed as JSON, once `count` have arrived or the time is up.
std::vector<nlohmann::json> reports(harness::TestPlatform& platform, const std::string& key,
                                    std::size_t count = 1, std::chrono::milliseconds timeout = 30s);

// Runs a program to its end (stopped after 20 s) and gives what it wrote on standard output,
// or "" when it could not run.
std::string tool_output(const std::string& program, std::vector<std::string> args);

// The same for an X tool (xdotool, xprop), with trailing white space trimmed.
std::string x_tool(const std::string& tool, std::vector<std::string> args);

// The X window of the process `pid` whose title is exactly `title`, or "" when none appears.
std::string x_window(pid_t pid, const std::string& title);

} // namespace e2e
