// The bridge's call protocol, free of the engine: a page's call arrives as JSON text
// {"cmd": name, "args": value} or {"cmd": name, "bytes": base64}, and every answer goes back as
// {"ok":true,"value":…} or {"ok":false,"error":"…"} text, which the page API reads.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "framework/invoke.h"

namespace framework {

// JSON nested deeper than this is refused unread: copying or printing a parsed value recurses
// once per level, and a page could otherwise exhaust the main thread's stack.
inline constexpr int max_json_depth = 128;

inline constexpr std::string_view malformed_call = "malformed command call";

// Whether no array or object in `text` is nested deeper than `limit` (brackets inside strings
// do not count).
bool nesting_within(std::string_view text, int limit);

struct Call {
    std::string command;
    Payload payload; // "bytes" (a base64 string) wins over "args"; neither gives {}
};

// The call in `text`, or `malformed_call` when it is not one.
std::expected<Call, std::string> parse_call(std::string_view text);

// The answer's text: `value` is JSON text already; `error` a message of any bytes (what is not
// UTF-8 is replaced).
std::string success_reply(std::string_view value);
std::string failure_reply(std::string_view error);

// A value as JSON text for success_reply; what is not UTF-8 in its strings is replaced.
std::string json_text(const nlohmann::json& value);

} // namespace framework
