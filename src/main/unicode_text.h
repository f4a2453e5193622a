// Small Unicode helpers for text that comes from the environment and the command line.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

bool is_valid_utf8(std::string_view text);

// Strips White_Space code points at both ends; bytes that are not UTF-8 stop the trimming.
std::string_view trim_unicode_space(std::string_view text);

// Full Unicode lower-casing with the root locale (so "İ" becomes "i̇", not a Turkish "i").
// The input must be valid UTF-8.
std::string unicode_lower(std::string_view text);

} // namespace kelvo
