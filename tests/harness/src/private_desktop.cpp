/*
 * Brings up an X server and then a window manager on it, and hands both over as one object
 * together with their temporary directory. The order is fixed: the window manager needs the
 * display number that the server prints. Each step waits up to ten seconds for a sign of
 * readiness, and a failure returns text that names the program concerned.
 */
#include "harness/private_desktop.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace harness {

namespace {

using namespace std::chrono_literals;

// Polls every 20 ms and asks once more after the limit, so a condition that came true during the
// last sleep still counts.
bool wait_until(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ready())
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return ready();
}

} // namespace

std::expected<PrivateDesktop, std::string> PrivateDesktop::start() {
    auto dir = TempDir::make("kelvo-desktop");
    if (!dir)
        return std::unexpected(dir.error());
    const auto root = dir->path();
    // The server picks a free display itself and writes its number to our standard output.
    auto x = ChildProcess::spawn({.executable = "Xvfb",
                                  .args = {"-displayfd", "1", "-screen", "0", "1920x1080x24",
                                           "-nolisten", "tcp", "-noreset"},
                                  .output_dir = root / "x"});
    if (!x)
        return std::unexpected("Xvfb: " + x.error());
    std::string number;
    wait_until(
        [&] {
            // The newline marks a complete number: without it, a read of "1" could be the start of
            // "12".
            number = x->stdout_text();
            return !number.empty() && number.back() == '\n';
        },
        10s);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
        number.pop_back();
    if (number.empty())
        return std::unexpected("Xvfb gave no display: " + x->stderr_text());
    // With the line end trimmed, an output of "99\n" gives the display ":99".
    const std::string display = ":" + number;

    // The window manager runs the touch command once it has started, so this file's existence is
    // the readiness signal.
    const auto up = root / "wm-up";
    std::filesystem::create_directories(root / "wm/config");
    auto wm = ChildProcess::spawn({.executable = "openbox",
                                   .args = {"--startup", "touch " + up.string()},
                                   .env = {{"DISPLAY", display},
                                           {"XDG_CONFIG_HOME", (root / "wm/config").string()},
                                           {"XDG_CACHE_HOME", (root / "wm/cache").string()}},
                                   .unset_env = {"XAUTHORITY"},
                                   .output_dir = root / "wm"});
    if (!wm)
        return std::unexpected("openbox: " + wm.error());
    // The wait also ends when the process dies, which saves the full ten seconds; the second check
    // then tells a real start from an early exit.
    if (!wait_until([&] { return std::filesystem::exists(up) || !wm->running(); }, 10s) ||
        !std::filesystem::exists(up))
        return std::unexpected("openbox did not start: " + wm->stderr_text());
    return PrivateDesktop(std::move(*dir), std::move(*x), std::move(*wm), display);
}

} // namespace harness
