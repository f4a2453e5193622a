#include "call_protocol.h"

#include <glib.h>
#include <simdjson.h>

namespace framework {
namespace {

std::vector<std::uint8_t> decode_base64(const std::string& text) {
    gsize len = 0;
    guchar* raw = g_base64_decode(text.c_str(), &len);
    std::vector<std::uint8_t> out(raw, raw + len);
    g_free(raw);
    return out;
}

// The reader for calls: simdjson, fast on the large string arguments (file chunks) that the
// general reader takes several milliseconds over. Anything it refuses but for depth goes to the
// general reader, whose reading (big integers as floats, its own checks) stays the rule.
simdjson::dom::parser& fast_reader() {
    // One per thread: a parser is not shared, and keeps its buffers between calls.
    // Its buffers grow with the largest call; the depth limit stays as set here.
    thread_local simdjson::dom::parser parser = [] {
        simdjson::dom::parser p;
        // Should this fail, read_fast leaves every call to the general reader.
        if (p.allocate(64 * 1024, max_json_depth) != simdjson::SUCCESS)
            return p;
        return p;
    }();
    return parser;
}

nlohmann::json to_json(simdjson::dom::element e) {
    using simdjson::dom::element_type;
    switch (e.type()) {
    case element_type::ARRAY: {
        auto out = nlohmann::json::array();
        const simdjson::dom::array items = e.get_array().value_unsafe();
        for (simdjson::dom::element item : items)
            out.push_back(to_json(item));
        return out;
    }
    case element_type::OBJECT: {
        auto out = nlohmann::json::object();
        // A repeated key keeps its last value, as with the general reader.
        const simdjson::dom::object fields = e.get_object().value_unsafe();
        for (simdjson::dom::key_value_pair field : fields)
            out[std::string(field.key)] = to_json(field.value);
        return out;
    }
    case element_type::INT64: {
        // Non-negative integers read as unsigned, as the general reader reads them.
        const std::int64_t v = e.get_int64().value_unsafe();
        return v >= 0 ? nlohmann::json(static_cast<std::uint64_t>(v)) : nlohmann::json(v);
    }
    case element_type::UINT64:
        return e.get_uint64().value_unsafe();
    case element_type::DOUBLE:
        return e.get_double().value_unsafe();
    case element_type::STRING:
        return std::string(e.get_string().value_unsafe());
    case element_type::BOOL:
        return e.get_bool().value_unsafe();
    case element_type::NULL_VALUE:
        return nullptr;
    }
    return nullptr;
}

enum class Read { ok, too_deep, refused };

Read read_fast(std::string_view text, nlohmann::json& out) {
    if (fast_reader().max_depth() != static_cast<std::size_t>(max_json_depth))
        return Read::refused;
    simdjson::dom::element root;
    auto error = fast_reader().parse(text.data(), text.size()).get(root);
    if (error == simdjson::DEPTH_ERROR)
        return Read::too_deep;
    if (error)
        return Read::refused;
    out = to_json(root);
    return Read::ok;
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
    // No JSON text holds a raw NUL, and the general reader would take one for the end of the
    // text, reading a call out of what is only its beginning.
    if (text.find('\0') != std::string_view::npos)
        return malformed();
    nlohmann::json call;
    switch (read_fast(text, call)) {
    case Read::ok:
        break;
    case Read::too_deep:
        return malformed();
    case Read::refused:
        if (!nesting_within(text, max_json_depth))
            return malformed();
        call = nlohmann::json::parse(text, nullptr, false);
        break;
    }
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
