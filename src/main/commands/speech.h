// Speech through the desktop's speech tool, spd-say, found and started by name through PATH.
#pragma once

#include <optional>
#include <string>

#include "commands/command.h"

namespace kelvo {

// "spd-say" when `which` finds the tool on PATH, else nothing. Asks afresh every time.
std::optional<std::string> find_spd_say();

CommandResult tts_stop(const framework::Invoke& call);
// Cancels what is being spoken, then speaks up to 400 characters of `text` without waiting.
CommandResult tts_speak(const framework::Invoke& call);
// Probes once per process; later calls give the first answer.
CommandResult tts_available(const framework::Invoke& call);

} // namespace kelvo
