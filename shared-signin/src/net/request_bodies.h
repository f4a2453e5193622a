// The JSON bodies of the four requests: compact, members in byte order of their keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::signin {

// Nothing when a value is not UTF-8 text (no JSON string can carry it as it is).
std::optional<std::string> client_session_body(std::string_view ticket);
std::string ticket_body();
std::optional<std::string> refresh_body(std::string_view refresh_token);
std::optional<std::string> logout_body(std::string_view refresh_token);

} // namespace kelvo::signin
