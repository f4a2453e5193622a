/*
 * Builds, writes and reads back the record of a signed-in user and a refresh token. Both ways in,
 * from fresh values and from stored text, apply the same id and token rules, so neither yields a
 * record that breaks them. Reading parses strictly, locates the values in either accepted layout,
 * converts the numbers with range checks and only then validates the strings. Bad input gives an
 * empty optional, not an exception.
 */
#include "signin/store/shared_record.h"

#include "signin/store/clock.h"

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

namespace kelvo::signin {

namespace {

using nlohmann::json;

constexpr size_t user_id_max = 64;
constexpr size_t token_min = 16;
constexpr size_t token_max = 4096;

bool is_ascii_alnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string json_string(const std::string& text) {
    // Quotes and escapes the text. With the replace handler, invalid UTF-8 becomes U+FFFD, where
    // the default handler would throw.
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<std::uint8_t> as_u8(const json& value) {
    // The parser stores non-negative integers as unsigned, so -1 and 1.0 fail the first test and
    // 256 fails the second.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() <= std::numeric_limits<std::uint8_t>::max()) {
        return static_cast<std::uint8_t>(value.get<std::uint64_t>());
    }
    return std::nullopt;
}

std::optional<std::int64_t> as_i64(const json& value) {
    if (value.is_number_unsigned()) {
        const auto magnitude = value.get<std::uint64_t>();
        // 9223372036854775808 is one too many for the signed type and is refused instead of
        // turning negative.
        if (magnitude <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(magnitude);
        }
        return std::nullopt;
    }
    // Unsigned values were dealt with above, so this is the path for negative numbers.
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    return std::nullopt;
}

// The four values as stored, before the record's own rules are applied.
struct StoredValues {
    // All four point into the parsed value, which must outlive this struct.
    const json* v = nullptr;
    const json* user_id = nullptr;
    const json* refresh_token = nullptr;
    const json* updated_at = nullptr;
};

std::optional<StoredValues> members_of(const json& value) {
    StoredValues out;
    if (value.is_array()) {
        // The time stamp may be left out: [1,"id","token"] gives a null updated_at, just as a
        // missing key does in the object form. Unknown keys in an object are ignored, but a fifth
        // array element is refused.
        if (value.size() < 3 || value.size() > 4) {
            return std::nullopt;
        }
        out = {&value[0], &value[1], &value[2], value.size() == 4 ? &value[3] : nullptr};
        return out;
    }
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto find = [&](const char* key) -> const json* {
        const auto it = value.find(key);
        return it == value.end() ? nullptr : &*it;
    };
    out = {find("v"), find("user_id"), find("refresh_token"), find("updated_at")};
    if (out.v == nullptr || out.user_id == nullptr || out.refresh_token == nullptr) {
        return std::nullopt;
    }
    return out;
}

// Parses one JSON value; a key given twice in the top-level object makes the text invalid (the
// parser itself would keep the last one silently).
std::optional<json> parse_without_duplicate_keys(std::string_view text) {
    // The parser skips a byte order mark, which is not JSON white space.
    if (text.starts_with("\xEF\xBB\xBF")) {
        return std::nullopt;
    }
    bool duplicate = false;
    // One key set for each object still open, so a size of 1 means the outermost. In
    // {"v":1,"x":{"a":1,"a":2}} the second "a" arrives at size 2 and is let through.
    std::vector<std::set<std::string>> keys_per_object;
    const json::parser_callback_t watch = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start:
            keys_per_object.emplace_back();
            break;
        case json::parse_event_t::object_end:
            keys_per_object.pop_back();
            break;
        case json::parse_event_t::key:
            if (keys_per_object.size() == 1 &&
                !keys_per_object.back().insert(parsed.get<std::string>()).second) {
                duplicate = true;
            }
            break;
        default:
            break;
        }
        // Returning true keeps the element; a duplicate is only flagged here and refused once
        // parsing is done.
        return true;
    };
    try {
        // Text left over after the first value makes the parser throw, which ends as no record.
        json value = json::parse(text.begin(), text.end(), watch, /*allow_exceptions=*/true);
        if (duplicate) {
            return std::nullopt;
        }
        return value;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

} // namespace

// The length is in bytes, and a byte outside ASCII fails the character test.
bool is_valid_user_id(std::string_view user_id) {
    return !user_id.empty() && user_id.size() <= user_id_max &&
           std::all_of(user_id.begin(), user_id.end(),
                       [](char c) { return is_ascii_alnum(c) || c == '_' || c == '-'; });
}

bool is_token68(std::string_view token) {
    constexpr std::string_view extra = "+-./=_~";
    // An empty token passes, as all_of is true for no elements; is_valid_refresh_token refuses it
    // by length.
    return std::all_of(token.begin(), token.end(), [&](char c) {
        return is_ascii_alnum(c) || extra.find(c) != std::string_view::npos;
    });
}

bool is_valid_refresh_token(std::string_view token) {
    return token.size() >= token_min && token.size() <= token_max && is_token68(token);
}

std::optional<SharedRecord> SharedRecord::make(std::string_view user_id,
                                               std::string_view refresh_token) {
    if (!is_valid_user_id(user_id) || !is_valid_refresh_token(refresh_token)) {
        return std::nullopt;
    }
    return SharedRecord{
        .v = 1,
        .user_id = std::string(user_id),
        .refresh_token = std::string(refresh_token),
        .updated_at = now_ms(),
    };
}

std::string SharedRecord::to_json() const {
    // Put together by hand because the library's default object sorts its keys, which would lose
    // the fixed order. to_string widens v to int, so it prints as the digit 1 and not as a
    // character.
    return R"({"v":)" + std::to_string(v) + R"(,"user_id":)" + json_string(user_id) +
           R"(,"refresh_token":)" + json_string(refresh_token) + R"(,"updated_at":)" +
           std::to_string(updated_at) + "}";
}

std::optional<SharedRecord> SharedRecord::from_json(std::string_view text) {
    const auto value = parse_without_duplicate_keys(text);
    if (!value) {
        return std::nullopt;
    }
    const auto members = members_of(*value);
    if (!members || !members->user_id->is_string() || !members->refresh_token->is_string()) {
        return std::nullopt;
    }
    const auto v = as_u8(*members->v);
    // Starts at 0 for an absent time stamp. One that is present but not a fitting integer, such as
    // null or "5", empties the optional, and the record is refused below.
    std::optional<std::int64_t> updated_at = 0;
    if (members->updated_at != nullptr) {
        updated_at = as_i64(*members->updated_at);
    }
    if (!v || *v != 1 || !updated_at) {
        return std::nullopt;
    }
    // References into the parsed value; the record returned at the end takes copies.
    const auto& user_id = members->user_id->get_ref<const std::string&>();
    const auto& refresh_token = members->refresh_token->get_ref<const std::string&>();
    if (!is_valid_user_id(user_id) || !is_valid_refresh_token(refresh_token)) {
        return std::nullopt;
    }
    return SharedRecord{
        .v = 1, .user_id = user_id, .refresh_token = refresh_token, .updated_at = *updated_at};
}

} // namespace kelvo::signin
