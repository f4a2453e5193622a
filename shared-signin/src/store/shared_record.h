// The shared record: which user is signed in, and the refresh token any of the platform's desktop
// applications on this machine may use to get a session of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::signin {

struct SharedRecord {
    std::uint8_t v = 1;
    std::string user_id;
    std::string refresh_token;
    std::int64_t updated_at = 0;

    // The record for a user id (1 to 64 bytes of ASCII letters, digits, "_" and "-") and a refresh
    // token (16 to 4096 bytes of the token68 set), stamped with now_ms; nothing when either breaks
    // its rule. Neither string is trimmed.
    static std::optional<SharedRecord> make(std::string_view user_id,
                                            std::string_view refresh_token);

    // Compact JSON, keys in the order v, user_id, refresh_token, updated_at.
    std::string to_json() const;

    // Reads a stored text back: one JSON object (or the array form of the same four values)
    // between JSON white space, every key once, v an integer equal to 1, both strings valid as
    // for make, updated_at an integer (0 when absent). Anything else is no record.
    static std::optional<SharedRecord> from_json(std::string_view text);
};

bool is_valid_user_id(std::string_view user_id);
// ASCII letters and digits and + - . / = _ ~, at any position.
bool is_token68(std::string_view token);
bool is_valid_refresh_token(std::string_view token);

} // namespace kelvo::signin
