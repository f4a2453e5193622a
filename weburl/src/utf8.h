// UTF-8 well-formedness, checked before any parsing so later stages can trust their input.
#pragma once

#include <string_view>

namespace weburl::detail {

// True when `s` is well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool is_valid_utf8(std::string_view s);

} // namespace weburl::detail
