// WHATWG URL Standard parser and serialiser.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace weburl {

enum class ParseError {
    invalid_url,  // the basic URL parser returned failure
    invalid_host, // host parsing failed (forbidden code point, bad IPv4/IPv6, IDNA)
    invalid_utf8, // the input bytes are not UTF-8
};

std::string_view to_string(ParseError e);

// A parsed URL record. Every getter returns the value the standard's API (the URL class) would
// give, so `href()` is the serialisation and hosts are in their serialised (ASCII, lower-case)
// form.
class Url {
public:
    std::string href() const;
    std::string origin() const;   // ASCII serialisation of the origin, "null" when opaque
    std::string protocol() const; // scheme followed by ":"
    std::string_view scheme() const { return scheme_; }
    std::string username() const;
    std::string password() const;
    std::string host() const;     // host and, when set, ":" port
    std::string hostname() const; // serialised host, "" when null
    bool has_host() const { return host_.has_value(); }
    std::string port() const; // "" when null
    std::optional<uint16_t> port_number() const { return port_; }
    std::string pathname() const;
    std::string search() const; // "" or "?" query
    std::string hash() const;   // "" or "#" fragment
    bool has_opaque_path() const { return opaque_path_; }

    // Views of the same components, for callers that compare without copying. The query and
    // fragment views are without their "?" and "#", and null when the URL has none.
    std::string_view username_view() const { return username_; }
    std::string_view password_view() const { return password_; }
    std::string_view hostname_view() const { return host_ ? std::string_view(*host_) : ""; }
    std::string_view pathname_view() const { return path_; }
    std::optional<std::string_view> query_view() const;
    std::optional<std::string_view> fragment_view() const;
    bool is_special() const; // http, https, ws, wss, ftp or file

    bool operator==(const Url&) const = default;

    // The record itself. Public for the library's own matchers; code outside weburl/ reads it
    // through the getters and views above. Only the parser writes it.
    std::string scheme_;
    std::string username_;
    std::string password_;
    std::optional<std::string> host_; // serialised host
    std::optional<uint16_t> port_;    // null when absent or the scheme's default
    bool opaque_path_ = false;
    std::string path_; // the opaque path, or every segment written as "/" + segment
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

// Parses `input` against an optional `base`, as the URL constructor does.
std::expected<Url, ParseError> parse(std::string_view input, const Url* base = nullptr);

// Parses `input` against `base`, which is parsed first; fails if either fails.
std::expected<Url, ParseError> parse(std::string_view input, std::string_view base);

// Host parser on its own (for URL Pattern's hostname canonicalisation): returns the serialised
// host. `is_opaque` selects the opaque-host parser used for non-special schemes.
std::expected<std::string, ParseError> parse_host(std::string_view input, bool is_opaque = false);

} // namespace weburl
