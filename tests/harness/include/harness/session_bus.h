// A session bus of a test's own, with an unlocked keyring (the desktop Secret Service) on it or
// with none. The shared sign-in record lives at fixed keyring coordinates, so tests that write it
// and run in parallel each need a keyring of their own; a bus with no keyring on it is the
// desktop whose Secret Service is down. The bus activates nothing by itself.
//
//   auto bus = harness::SessionBus::start();
//   ASSERT_TRUE(bus) << bus.error();
//   auto run = harness::ShellRun::start(*platform, {.env = bus->environment()});
#pragma once

#include "harness/child_process.h"
#include "harness/temp_dir.h"

#include <expected>
#include <optional>
#include <string>

namespace harness {

class SessionBus {
public:
    enum class Keyring { unlocked, none };

    static std::expected<SessionBus, std::string> start(Keyring keyring = Keyring::unlocked);

    SessionBus(SessionBus&&) noexcept = default;
    SessionBus& operator=(SessionBus&&) noexcept = default;

    const std::string& address() const { return address_; }
    // DBUS_SESSION_BUS_ADDRESS for a child on this bus.
    Environment environment() const { return {{"DBUS_SESSION_BUS_ADDRESS", address_}}; }
    bool has_keyring() const { return keyring_.has_value(); }

private:
    SessionBus(TempDir dir, ChildProcess bus, std::string address)
        : dir_(std::move(dir)), bus_(std::move(bus)), address_(std::move(address)) {}

    std::expected<void, std::string> start_keyring();

    // Declared first, so removed last.
    TempDir dir_;
    ChildProcess bus_;
    std::optional<ChildProcess> keyring_;
    std::string address_;
};

} // namespace harness
