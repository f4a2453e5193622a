// Control of the calling window: size, frame, maximize, full screen, close, raise.
#pragma once

#include "commands/command.h"

namespace kelvo {

CommandResult kelvo_window_ctl(const framework::Invoke& call);

} // namespace kelvo
