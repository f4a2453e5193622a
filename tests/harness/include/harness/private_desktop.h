// A virtual screen with a window manager for one test process alone. Tests that run in parallel on
// one shared screen take each other's focus, cover each other's windows (and the engine then
// slows the covered pages' timers), and a key sent to "the focused window" can reach another
// test's. Each end-to-end test process therefore gets a screen of its own.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "harness/child_process.h"
#include "harness/temp_dir.h"

namespace harness {

class PrivateDesktop {
public:
    // Starts Xvfb (1920x1080) and openbox on it; `display()` is then ":N".
    static std::expected<PrivateDesktop, std::string> start();

    const std::string& display() const { return display_; }

private:
    PrivateDesktop(TempDir dir, ChildProcess x, ChildProcess wm, std::string display)
        : dir_(std::move(dir)), x_(std::move(x)), wm_(std::move(wm)), display_(std::move(display)) {
    }
    TempDir dir_;
    ChildProcess x_;
    ChildProcess wm_;
    std::string display_;
};

} // namespace harness
