// The two command-line sign-in modes: report or end the shared sign-in without a window.
#pragma once

#include "startup/signin_switches.h"

namespace kelvo {

// Prints one line and gives the exit status: 0, or 2 for a failed sign-out (its line then goes
// to standard error). Starts neither GTK nor WebKit, and ignores the sharing switch.
int run_signin_mode(SigninMode mode);

} // namespace kelvo
