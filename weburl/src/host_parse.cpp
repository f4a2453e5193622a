/*
 * Turns host text into its serialised form, trying the kinds of host in a fixed order. Brackets
 * mean IPv6 for special and non-special schemes alike; then opaque hosts are merely checked and
 * encoded; what remains is decoded, mapped to ASCII and tested for being an IPv4 address. The URL
 * parser calls parse_host_serialized directly on input it has already validated, while parse_host
 * adds the UTF-8 check and maps failures to error codes.
 */
#include "host_parse.h"

#include "host_ipv4.h"
#include "host_ipv6.h"
#include "idna.h"
#include "percent_encode.h"
#include "url_chars.h"
#include "utf8.h"
#include "weburl/url.h"

namespace weburl::detail {
namespace {

// "%" is not a forbidden host code point, so existing escapes pass through unchanged. An empty
// input gives an empty host, not a failure.
std::optional<std::string> parse_opaque_host(std::string_view input) {
    for (char ch : input) {
        if (is_forbidden_host_code_point(static_cast<unsigned char>(ch))) {
            return std::nullopt;
        }
    }
    std::string out;
    out.reserve(input.size());
    percent_encode_append(out, input, EncodeSet::c0_control);
    return out;
}

} // namespace

std::optional<std::string> parse_host_serialized(std::string_view input, bool is_opaque) {
    if (!input.empty() && input.front() == '[') {
        // The size test rejects a lone "[" and keeps the subtraction below from wrapping.
        if (input.size() < 2 || input.back() != ']') {
            return std::nullopt;
        }
        const auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address) {
            return std::nullopt;
        }
        std::string out = "[";
        serialize_ipv6(*address, out);
        out.push_back(']');
        return out;
    }
    if (is_opaque) {
        return parse_opaque_host(input);
    }
    std::optional<std::string> ascii;
    if (input.find('%') == std::string_view::npos) {
        ascii = domain_to_ascii(input);
    } else {
        // Decoded bytes that are not UTF-8 would become U+FFFD, which UTS #46 disallows.
        const std::string decoded = percent_decode(input);
        if (!is_valid_utf8(decoded)) {
            return std::nullopt;
        }
        ascii = domain_to_ascii(decoded);
    }
    if (!ascii) {
        return std::nullopt;
    }
    if (ends_in_number(*ascii)) {
        const auto address = parse_ipv4(*ascii);
        if (!address) {
            return std::nullopt;
        }
        std::string out;
        serialize_ipv4(*address, out);
        return out;
    }
    return ascii;
}

} // namespace weburl::detail

namespace weburl {

std::expected<std::string, ParseError> parse_host(std::string_view input, bool is_opaque) {
    if (!detail::is_valid_utf8(input)) {
        return std::unexpected(ParseError::invalid_utf8);
    }
    auto host = detail::parse_host_serialized(input, is_opaque);
    if (!host) {
        return std::unexpected(ParseError::invalid_host);
    }
    return std::move(*host);
}

} // namespace weburl
