// The one shape of a command body: it reads its arguments from the call and gives the page's
// answer, a JSON value or an error text; the dispatcher delivers it.
#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "framework/invoke.h"

namespace kelvo {

using CommandResult = std::expected<nlohmann::json, std::string>;
using CommandBody = CommandResult (*)(const framework::Invoke&);

// For bodies that are not built yet: a clear refusal, so no page mistakes them for success.
inline CommandResult not_available_yet(const framework::Invoke& call) {
    return std::unexpected(call.command() + ": not available in this build yet");
}

} // namespace kelvo
