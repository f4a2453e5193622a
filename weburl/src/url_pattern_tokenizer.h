// Splits a URL pattern string into the tokens its two parsers consume.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace weburl::pattern {

enum class TokenType {
    open,           // "{"
    close,          // "}"
    regexp,         // "(...)", value without the parentheses
    name,           // ":name", value without the colon
    character,      // any other code point
    escaped_char,   // "\x", value is the escaped code point
    other_modifier, // "?" or "+"
    asterisk,       // "*"
    end,            // after the last code point
    invalid_char,   // only under the lenient policy: text that the strict policy refuses
};

// The constructor-string parser tolerates text that a component parser will refuse later, so it
// tokenizes leniently; component patterns are tokenized strictly.
enum class TokenizePolicy { strict, lenient };

struct Token {
    TokenType type;
    size_t index;           // byte offset of the token in the input
    std::string_view value; // view into the input
};

// `input` must be valid UTF-8.
std::expected<std::vector<Token>, std::string> tokenize(std::string_view input,
                                                        TokenizePolicy policy);

// Whether `cp` may appear in a group name (at its start when `first`).
bool is_valid_name_code_point(char32_t cp, bool first);

} // namespace weburl::pattern
