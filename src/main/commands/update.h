// The application's own update: received in base64 pieces, verified, then started.
#pragma once

#include "commands/command.h"

namespace kelvo {

CommandResult kelvo_update_begin(const framework::Invoke& call);
CommandResult kelvo_update_chunk(const framework::Invoke& call);
CommandResult kelvo_update_install(const framework::Invoke& call);

} // namespace kelvo
