// The host parser: bracketed IPv6, opaque hosts of non-special schemes, domains and IPv4.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace weburl::detail {

// `input` is well-formed UTF-8. Returns the serialised host, or nothing when it is not a host.
std::optional<std::string> parse_host_serialized(std::string_view input, bool is_opaque);

} // namespace weburl::detail
