#include "call_protocol.h"

#include <glib.h>

namespace framework {
namespace {

std::vector<std::uint8_t> decode_base64(const std::string& text) {
    gsize len = 0;
    guchar* raw = g_base64_decode(text.c_str(), &len);
    std::vector<std::uint8_t> out(raw, raw + len);
    g_free(raw);
    return out;
}

} // namespace

bool nesting_within(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

std::expected<Call, std::string> parse_call(std::string_view text) {
    auto malformed = [] { return std::unexpected(std::string(malformed_call)); };
    // No JSON text holds a raw NUL, and the reader would take one for the end of the text,
    // reading a call out of what is only its beginning.
    if (text.find('\0') != std::string_view::npos || !nesting_within(text, max_json_depth))
        return malformed();
    auto call = nlohmann::json::parse(text, nullptr, false);
    if (!call.is_object())
        return malformed();
    auto cmd = call.find("cmd");
    if (cmd == call.end() || !cmd->is_string())
        return malformed();
    Call out{cmd->get<std::string>(), nlohmann::json::object()};
    if (auto bytes = call.find("bytes"); bytes != call.end() && bytes->is_string())
        out.payload = decode_base64(bytes->get_ref<const std::string&>());
    else if (auto args = call.find("args"); args != call.end())
        out.payload = std::move(*args);
    return out;
}

std::string json_text(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string success_reply(std::string_view value) {
    std::string text = "{\"ok\":true,\"value\":";
    text += value;
    text += '}';
    return text;
}

std::string failure_reply(std::string_view error) {
    return "{\"ok\":false,\"error\":" + json_text(nlohmann::json(error)) + "}";
}

} // namespace framework
