// Further panel windows on the application host, each with a label of its own.
#pragma once

#include "commands/command.h"

namespace kelvo {

CommandResult kelvo_open_window(const framework::Invoke& call);

} // namespace kelvo
