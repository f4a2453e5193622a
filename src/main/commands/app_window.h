// A second shell process on another panel address of the application host.
#pragma once

#include "commands/command.h"

namespace kelvo {

CommandResult kelvo_open_app_window(const framework::Invoke& call);

} // namespace kelvo
