// ASCII classes and the special-scheme table shared by the URL parser files.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace weburl::detail {

constexpr bool is_ascii_digit(int c) {
    return c >= '0' && c <= '9';
}
constexpr bool is_ascii_alpha(int c) {
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
constexpr bool is_ascii_alnum(int c) {
    return is_ascii_digit(c) || is_ascii_alpha(c);
}
constexpr bool is_ascii_hex(int c) {
    return is_ascii_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
constexpr int hex_value(int c) {
    return is_ascii_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}
constexpr char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool ascii_iequals(std::string_view a, std::string_view b);

// The standard's forbidden host code points (ASCII only; the parser checks bytes).
constexpr bool is_forbidden_host_code_point(unsigned char c) {
    switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
        return true;
    default:
        return false;
    }
}

// Forbidden domain code points: the host ones, C0 controls, "%" and DEL; for a domain that has
// been through ToASCII, anything outside ASCII is refused as well.
constexpr bool is_forbidden_domain_code_point(unsigned char c) {
    return c <= 0x20 || c >= 0x7F || c == '%' || is_forbidden_host_code_point(c);
}

enum class SchemeKind : uint8_t { not_special, http, https, ws, wss, ftp, file };

SchemeKind scheme_kind(std::string_view scheme);
std::optional<uint16_t> default_port(SchemeKind kind);

} // namespace weburl::detail
