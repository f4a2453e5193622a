#include "url/persian_tag.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace kelvo::signin {
namespace {

// Bytes that are not UTF-8 count as non-space, so trimming stops at them.
std::string_view trim_unicode_space(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(s, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        begin = next;
    }
    int32_t end = length;
    while (end > begin) {
        int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(s, begin, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        end = previous;
    }
    return text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool is_persian_tag(std::string_view tag) {
    const std::string_view trimmed = trim_unicode_space(tag);
    const std::string_view primary = trimmed.substr(0, trimmed.find_first_of("-.@_"));
    if (primary.empty() || primary.size() > 3) {
        return false;
    }
    std::string folded(primary);
    std::ranges::transform(folded, folded.begin(), ascii_lower);
    static constexpr std::array<std::string_view, 5> persian_codes{"fa", "fas", "per", "pes",
                                                                   "prs"};
    return std::ranges::find(persian_codes, folded) != persian_codes.end();
}

} // namespace kelvo::signin
