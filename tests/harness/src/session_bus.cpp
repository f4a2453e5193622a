/*
 * Runs a private D-Bus session bus and, on request, a keyring daemon that serves the secrets
 * interface on it. The bus comes first, because its printed address is what the keyring and the
 * probes connect to. Everything lives under one temporary directory, with separate folders for the
 * bus, the keyring's data and the output of each program. Errors travel back as text, mostly with
 * the daemon's standard error attached.
 */
#include "harness/session_bus.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace harness {

namespace {

using namespace std::chrono_literals;

// A session bus that listens in `dir` and has no service directories, so nothing is started
// on demand: the keyring is there only when the harness starts it.
std::string bus_config(const std::filesystem::path& dir) {
    return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=)" +
           dir.string() + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
}

// Whether `name` has an owner on the bus at `address`.
bool name_has_owner(const std::string& address, const std::filesystem::path& out,
                    const std::string& name) {
    // Asks the bus itself through dbus-send. A probe that cannot start, times out or exits with an
    // error counts as "no owner", so the caller's loop simply tries again.
    auto probe = ChildProcess::spawn({
        .executable = "dbus-send",
        .args = {"--bus=" + address, "--print-reply", "--dest=org.freedesktop.DBus",
                 "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name},
        .output_dir = out,
    });
    if (!probe)
        return false;
    auto status = probe->wait(10s);
    return status && status->ok() && probe->stdout_text().find("boolean true") != std::string::npos;
}

} // namespace

std::expected<SessionBus, std::string> SessionBus::start(Keyring keyring) {
    auto dir = TempDir::make("kelvo-bus-");
    if (!dir)
        return std::unexpected(dir.error());
    const auto root = dir->path();
    std::error_code ec;
    std::filesystem::create_directories(root / "bus", ec);
    {
        // The inner block closes the stream, and so flushes it, before dbus-daemon is started and
        // reads the file.
        std::ofstream config(root / "bus.conf");
        config << bus_config(root / "bus");
        if (!config)
            return std::unexpected("cannot write " + (root / "bus.conf").string());
    }
    auto bus = ChildProcess::spawn({
        .executable = "dbus-daemon",
        .args = {"--nofork", "--print-address=1", "--config-file=" + (root / "bus.conf").string()},
        .output_dir = root / "bus",
    });
    if (!bus)
        return std::unexpected("dbus-daemon: " + bus.error());
    // The address goes to descriptor 1 because of --print-address=1; its newline shows that the
    // whole line has arrived and that the daemon is listening.
    if (!bus->wait_for_stdout("\n", 10s))
        return std::unexpected("dbus-daemon printed no address: " + bus->stderr_text());
    std::string address = bus->stdout_text();
    // The wait above guarantees a newline, so find cannot return npos here.
    // "unix:path=/x,guid=1\n" becomes "unix:path=/x,guid=1".
    address.resize(address.find('\n'));

    // Built before the keyring starts, since start_keyring works on the session's own directory
    // and address.
    SessionBus session(std::move(*dir), std::move(*bus), std::move(address));
    if (keyring == Keyring::unlocked)
        if (auto started = session.start_keyring(); !started)
            return std::unexpected(started.error());
    return session;
}

std::expected<void, std::string> SessionBus::start_keyring() {
    const auto root = dir_.path() / "keyring";
    std::error_code ec;
    // "data" and "runtime" are handed to the daemon through its environment; "out" takes the
    // daemon's output and "probe" that of the dbus-send calls, so the two do not mix.
    for (const char* sub : {"data", "runtime", "out", "probe"})
        std::filesystem::create_directories(root / sub, ec);
    ::chmod((root / "runtime").c_str(), 0700);
    // In a home of its own, so nothing of the real user's keyrings is touched; the password
    // on standard input makes and unlocks the login keyring, which becomes the default.
    auto daemon = ChildProcess::spawn({
        .executable = "sh",
        .args = {"-c", "printf test | exec gnome-keyring-daemon --foreground --unlock "
                       "--components=secrets"},
        .env = {{"DBUS_SESSION_BUS_ADDRESS", address_},
                {"HOME", root.string()},
                {"XDG_DATA_HOME", (root / "data").string()},
                {"XDG_RUNTIME_DIR", (root / "runtime").string()}},
        .output_dir = root / "out",
    });
    if (!daemon)
        return std::unexpected("gnome-keyring-daemon: " + daemon.error());
    // Stored in the member before the wait, so the session owns the daemon on the failure path
    // too.
    keyring_.emplace(std::move(*daemon));
    const auto end = std::chrono::steady_clock::now() + 20s;
    // A running process is not enough: clients can reach the keyring only once it owns this name.
    // The 20 s limit is looked at between probes, and one probe may itself take up to 10 s.
    while (!name_has_owner(address_, root / "probe", "org.freedesktop.secrets")) {
        if (!keyring_->running() || std::chrono::steady_clock::now() > end)
            return std::unexpected("the keyring never appeared on the bus: " +
                                   keyring_->stderr_text());
        std::this_thread::sleep_for(50ms);
    }
    return {};
}

} // namespace harness
