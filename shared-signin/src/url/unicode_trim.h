// Trimming of text that comes from the environment: Unicode White_Space at both ends.
#pragma once

#include <string_view>

namespace kelvo::signin {

// Bytes that are not UTF-8 count as non-space, so trimming stops at them.
std::string_view trim_unicode_space(std::string_view text);

} // namespace kelvo::signin
