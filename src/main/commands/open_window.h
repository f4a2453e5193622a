// Further panel windows on the application host, each with a label of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/command.h"

namespace kelvo {

CommandResult kelvo_open_window(const framework::Invoke& call);

// ASCII letters, digits, "-" and "_" of the wanted label, at most 48; "kelvo-game" when none.
std::string clean_window_label(std::optional<std::string_view> wanted);
// The title given (an empty one included), else the product word in Persian script.
std::string default_window_title(const std::optional<std::string>& title);
// Names the built-in panel address, then the desktop bridge; no boot language.
std::string child_init_script();

} // namespace kelvo
