// Domain to ASCII: UTS #46 processing through ICU, then the forbidden-domain-code-point check.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace weburl::detail {

// `domain` is well-formed UTF-8. Returns the lower-case ASCII domain, or nothing on failure.
std::optional<std::string> domain_to_ascii(std::string_view domain);

} // namespace weburl::detail
