#pragma once

#include "framework/invoke.h"

namespace kelvo {

// kelvo_gate_open and kelvo_gate_show: shows the calling main window, without focusing it.
void kelvo_gate_open(const framework::Invoke& call);
// kelvo_app_ready: tells the page whether it is the application's own page.
void kelvo_app_ready(const framework::Invoke& call);

} // namespace kelvo
