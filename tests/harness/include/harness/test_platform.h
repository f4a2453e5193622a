// One stand-in platform for a test: an in-process HTTPS stand-in on a loopback address of its own
// (port 443) and a hosts file sending every test host there. A child process started with
// `SpawnOptions::hosts_file = hosts_file()` (ShellRun does that) sees that file as /etc/hosts, so
// the system's own resolver gives it those names; this process itself does not.
#pragma once

#include "harness/child_process.h"
#include "harness/temp_dir.h"

#include <standin/server.h>

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

struct PlatformOptions {
    std::string bind_address{};        // empty: a fresh loopback address of this process
    int port = 443;                    // a shell's addresses carry no port, so 443 for shell tests
    std::filesystem::path cert_file{}; // empty: server_cert()
    std::filesystem::path key_file{};  // empty: server_key()
    std::filesystem::path fixtures_dir{}; // empty: fixtures_dir()
    bool log_requests = false;
    // Further ports of the same address (plain HTTP on 80, HTTPS on 8443, ...), same routes.
    std::vector<standin::Listener> also_listen{};
};

class TestPlatform {
public:
    static std::expected<std::unique_ptr<TestPlatform>, std::string>
    start(PlatformOptions options = {});

    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;
    ~TestPlatform();

    standin::Server& server() { return server_; }
    const std::string& address() const { return server_.address(); }
    int port() const { return server_.port(); }

    // "https://<host><path>", with ":<port>" only when the port is not 443.
    std::string url(std::string_view host, std::string_view path) const;

    // The machine's /etc/hosts with every test host at address() in front.
    const std::filesystem::path& hosts_file() const { return hosts_file_; }

private:
    TestPlatform(TempDir dir) : dir_(std::move(dir)) {}

    TempDir dir_;
    std::filesystem::path hosts_file_;
    standin::Server server_;
};

} // namespace harness
