// The sign-out watcher: when any desktop application of the platform signs the user out, the
// marker file grows, and this application drops its own web session (clears its main window's
// website data and loads its start address again, where the platform asks for a sign-in).
#pragma once

#include <chrono>
#include <expected>
#include <string>

#include "framework/window.h"

namespace kelvo::signin {

inline constexpr std::chrono::milliseconds watch_interval{1500};

// One look at the marker: acts when it is newer than LAST_SIGNED_OUT_AT. True to keep watching:
// the navigation was accepted, or (nothing to do) the window still answers.
bool check_signed_out_elsewhere(const framework::Window& main, const std::string& start_address);

// The watcher thread's body: a tick every 1.5 s, the first after 1.5 s, until a tick says stop.
void signout_watch_loop(framework::Window main, std::string start_address);

// Attaches the focus hook (a tick each time the main window gains the focus) and starts the
// detached watcher thread, each with its own copy of the start address.
std::expected<void, std::string> start_signout_watch(const framework::Window& main,
                                                     const std::string& start_address);

} // namespace kelvo::signin
