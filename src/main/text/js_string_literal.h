// Writes text as a double-quoted JavaScript string literal.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// The literal evaluates to exactly `text`. Quotes and backslashes get a backslash; tab, carriage
// return, line feed and NUL get their short escapes; characters that are not printable and
// combining marks are written as \u{hex}; everything else is copied as it is. Bytes that are not
// UTF-8 are written as \u{fffd}, one for each maximal ill-formed sequence.
std::string js_string_literal(std::string_view text);

} // namespace kelvo
