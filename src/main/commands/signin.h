// The shared sign-in commands; their network and keyring work runs on blocking workers.
#pragma once

#include "commands/command.h"

namespace kelvo {

CommandResult kelvo_signin_mint(const framework::Invoke& call);
CommandResult kelvo_signin_share(const framework::Invoke& call);
CommandResult kelvo_signin_state(const framework::Invoke& call);
CommandResult kelvo_signin_forget(const framework::Invoke& call);
CommandResult kelvo_signin_forget_here(const framework::Invoke& call);

} // namespace kelvo
