/*
 * Splits the forwarder's string at its first line feed into address and call text, without copying
 * either part out of the engine's bytes.
 */
#include "call_message.h"

#include <jsc/jsc.h>
#include <memory>
#include <string_view>

namespace framework {
std::optional<CallMessage> read_call_message(JSCValue* value) {
    if (!value || !jsc_value_is_string(value))
        return std::nullopt;
    // May be null: another engine version, or an exception while converting.
    std::unique_ptr<GBytes, GBytesUnref> bytes(jsc_value_to_string_as_bytes(value));
    if (!bytes)
        return std::nullopt;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    std::string_view text(data ? data : "", data ? size : 0);
    auto line_end = text.find('\n');
    if (line_end == std::string_view::npos)
        return std::nullopt;
    // Moving the pointer leaves the bytes in place, so both views stay valid as long as the result
    // lives.
    return CallMessage{std::move(bytes), text.substr(line_end + 1), text.substr(0, line_end)};
}

} // namespace framework
