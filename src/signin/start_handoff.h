// The start-up hand-off: when another desktop application of the platform has signed the user
// in, the main window first loads a hand-off address of the sign-in service that carries a
// one-time ticket, so the panel opens signed in.
#pragma once

#include <string>

namespace kelvo::signin {

// Runs on the main thread before the main window exists. Gives the hand-off address, or the
// start address unchanged when sharing is off or any step fails. Writes exactly one line.
std::string prepare_start_handoff(const std::string& start_address);

} // namespace kelvo::signin
