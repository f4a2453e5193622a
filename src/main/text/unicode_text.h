// Small Unicode helpers for text that comes from the environment and the command line.
#pragma once

#include <string>
#include <string_view>

#include "signin/url/unicode_trim.h"

namespace kelvo {

bool is_valid_utf8(std::string_view text);

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string valid_utf8_or_replaced(std::string_view text);

using signin::trim_unicode_space;

// Full Unicode lower-casing with the root locale (so "İ" becomes "i̇", not a Turkish "i").
// The input must be valid UTF-8.
std::string unicode_lower(std::string_view text);

} // namespace kelvo
