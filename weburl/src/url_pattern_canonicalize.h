// Canonical forms of the literal text in each component of a URL pattern, so that pattern text
// compares byte for byte with the components of a parsed address.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace weburl::pattern {

using Canonical = std::expected<std::string, std::string>;

bool is_special_scheme(std::string_view scheme);
// "80", "443", "21" for the special schemes that have a default port; "" otherwise.
std::string_view default_port(std::string_view scheme);

Canonical canonicalize_protocol(std::string_view value);
Canonical canonicalize_username(std::string_view value);
Canonical canonicalize_password(std::string_view value);
// `special`: whether the pattern's scheme is a special one (then hosts are domains, put through
// IDNA); otherwise the opaque-host rules apply.
Canonical canonicalize_hostname(std::string_view value, bool special);
Canonical canonicalize_ipv6_hostname(std::string_view value);
// `scheme` is the pattern's literal scheme when it has one; its default port becomes "".
Canonical canonicalize_port(std::string_view value, std::string_view scheme);
Canonical canonicalize_pathname(std::string_view value);
Canonical canonicalize_opaque_pathname(std::string_view value);
Canonical canonicalize_search(std::string_view value, bool special);
Canonical canonicalize_hash(std::string_view value);

} // namespace weburl::pattern
