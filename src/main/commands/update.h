// The application's own update: received in base64 pieces, verified, then started.
#pragma once

#include "commands/command.h"

namespace framework {
class App;
}

namespace kelvo {

CommandResult kelvo_update_begin(const framework::Invoke& call);
CommandResult kelvo_update_chunk(const framework::Invoke& call);
CommandResult kelvo_update_install(const framework::Invoke& call);

// Thread body once an installer runs: 0.9 s for the page to get its answer, then the
// application ends with status 0 (at once, if its event loop is already gone).
void exit_after_installer(framework::App app);

} // namespace kelvo
