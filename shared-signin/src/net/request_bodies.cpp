#include "signin/net/request_bodies.h"

#include <nlohmann/json.hpp>

namespace kelvo::signin {

namespace {

// nlohmann keeps an object's members sorted by key, byte by byte, and dump() without an indent
// writes no white space.
std::optional<std::string> compact(const nlohmann::json& value) {
    try {
        return value.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt; // invalid UTF-8 in a string
    }
}

} // namespace

std::optional<std::string> client_session_body(std::string_view ticket) {
    return compact({{"ticket", ticket}});
}

std::string ticket_body() {
    return R"({"panel":"rilo-desktop"})";
}

std::optional<std::string> refresh_body(std::string_view refresh_token) {
    return compact({{"refreshToken", refresh_token}});
}

std::optional<std::string> logout_body(std::string_view refresh_token) {
    return compact({{"everywhere", true}, {"refreshToken", refresh_token}});
}

} // namespace kelvo::signin
