// Speech through the desktop's speech tool.
#pragma once

#include "commands/command.h"

namespace kelvo {

CommandResult tts_stop(const framework::Invoke& call);
CommandResult tts_speak(const framework::Invoke& call);
CommandResult tts_available(const framework::Invoke& call);

} // namespace kelvo
