// The gate and readiness reports of the application's own page.
#pragma once

#include "commands/command.h"

namespace kelvo {

// kelvo_gate_open and kelvo_gate_show: shows the calling main window, without focusing it.
CommandResult kelvo_gate_open(const framework::Invoke& call);
// kelvo_app_ready: tells the page whether it is the application's own page.
CommandResult kelvo_app_ready(const framework::Invoke& call);

} // namespace kelvo
