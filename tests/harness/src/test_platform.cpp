#include "harness/test_platform.h"

#include "harness/paths.h"

#include <standin/test_hosts.h>

namespace harness {

std::expected<std::unique_ptr<TestPlatform>, std::string>
TestPlatform::start(PlatformOptions options) {
    auto dir = TempDir::make("kelvo-platform-");
    if (!dir)
        return std::unexpected(dir.error());
    std::unique_ptr<TestPlatform> platform(new TestPlatform(std::move(*dir)));
    platform->hosts_file_ = platform->dir_.path() / "hosts";

    auto started = platform->server_.start(standin::ServerOptions{
        .bind_address = options.bind_address,
        .port = options.port,
        .cert_file = options.cert_file.empty() ? server_cert() : options.cert_file,
        .key_file = options.key_file.empty() ? server_key() : options.key_file,
        .fixtures_dir = options.fixtures_dir.empty() ? fixtures_dir() : options.fixtures_dir,
        .log_requests = options.log_requests,
        .also_listen = options.also_listen,
    });
    // An early return from here on destroys the platform, so its destructor calls stop() even on a
    // server that failed to start.
    if (!started)
        return std::unexpected("stand-in platform: " + started.error());
    // Comes after the start, so that address() is asked of a running server.
    if (auto written = standin::write_hosts_file(platform->hosts_file_, platform->address());
        !written)
        return std::unexpected(written.error());
    return platform;
}

TestPlatform::~TestPlatform() {
    // Stops the server before the members, among them the temporary directory, are destroyed.
    server_.stop();
}

std::string TestPlatform::url(std::string_view host, std::string_view path) const {
    std::string out = "https://";
    out += host;
    if (port() != 443)
        out += ":" + std::to_string(port());
    out += path;
    return out;
}

} // namespace harness
