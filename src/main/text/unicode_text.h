// Small Unicode helpers for text that comes from the environment and the command line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "signin/url/unicode_trim.h"

namespace kelvo {

bool is_valid_utf8(std::string_view text);

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string valid_utf8_or_replaced(std::string_view text);

using signin::trim_unicode_space;

// The first `count` Unicode scalar values of `text` (all of it when shorter). The input must be
// valid UTF-8, so the cut never splits a character.
std::string_view first_scalar_values(std::string_view text, std::size_t count);

// Full Unicode lower-casing with the root locale (so "İ" becomes "i̇", not a Turkish "i").
// The input must be valid UTF-8.
std::string unicode_lower(std::string_view text);

} // namespace kelvo
