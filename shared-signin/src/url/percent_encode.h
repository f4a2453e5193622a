// Percent-encoding for one query value: everything but the unreserved characters is escaped.
#pragma once

#include <string>
#include <string_view>

namespace kelvo::signin {

// Copies ASCII letters, digits and "-", ".", "_", "~"; every other byte (each byte of a
// non-ASCII character too) becomes "%" and two upper-case hexadecimal digits.
std::string percent_encode_unreserved(std::string_view text);

} // namespace kelvo::signin
