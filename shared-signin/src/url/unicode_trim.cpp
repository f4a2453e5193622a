/*
 * Narrows a view from both ends, one code point at a time, using ICU; the result points into the
 * caller's text and copies nothing.
 */
#include "signin/url/unicode_trim.h"

#include <cstdint>
#include <limits>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace kelvo::signin {

std::string_view trim_unicode_space(std::string_view text) {
    // The ICU macros here work with 32-bit signed offsets, so longer text is returned untrimmed.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return text;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        begin = next;
    }
    int32_t end = length;
    // Stopping at begin keeps text made only of white space from being trimmed twice; it gives an
    // empty view.
    while (end > begin) {
        int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        end = previous;
    }
    return text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

} // namespace kelvo::signin
